#pragma once

#include "depotrix/documents/KindTraits.h"

#include <QDate>
#include <QString>

class CachedDataSet;
class IniFile;

// What a new purchase order (request) starts with beyond the shared defaults: the delivery place,
// contact and phone remembered in Default.ini [DHD] ([SGD]) DHDD, LXR, LXDH, not terminated, and for
// an order the delivery date 30 days after the server date. The remembered values follow the header
// of every successful save and go back to the file when the form closes.
class OrderHeaderDefaults {
public:
    OrderHeaderDefaults(const KindTraits &traits, IniFile &settings, QDate serverDate);

    void fillNew(CachedDataSet &header) const;
    void rememberFrom(const CachedDataSet &header);
    void write() const;

    QString deliveryPlace() const { return m_values[0]; }
    QString contact() const { return m_values[1]; }
    QString phone() const { return m_values[2]; }

private:
    QString m_section;
    IniFile &m_settings;
    QDate m_serverDate;
    QString m_values[3];
};
