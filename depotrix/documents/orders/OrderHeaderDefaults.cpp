/*
 * Keeps three remembered header values per document kind in the settings file, under the kind's
 * code as section. The constructor reads them. fillNew writes them to row 0 of a new header, along
 * with ZZ = "F" and a JHRQ 30 days past the server date. rememberFrom takes them back from a
 * header, and write stores them. Between rememberFrom and write the values live only in memory, so
 * the file changes only when write runs.
 */
#include "depotrix/documents/orders/OrderHeaderDefaults.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include "common/IniFile.h"

#include <QDateTime>

namespace {

constexpr int kDeliveryDays = 30;
const char *const kRemembered[] = {col::DHDD, col::LXR, col::LXDH};

} // namespace

OrderHeaderDefaults::OrderHeaderDefaults(const KindTraits &traits, IniFile &settings, QDate serverDate)
    : m_section(traits.code), m_settings(settings),
      m_serverDate(serverDate.isValid() ? serverDate : QDate::currentDate())
{
    for (int i = 0; i < 3; ++i)
        m_values[i] = m_settings.readString(m_section, QString::fromLatin1(kRemembered[i]));
}

void OrderHeaderDefaults::fillNew(CachedDataSet &header) const
{
    if (header.rowCount() == 0)
        return;
    for (int i = 0; i < 3; ++i)
        header.setValue(0, QString::fromLatin1(kRemembered[i]), m_values[i]);
    header.setValue(0, col::ZZ, QStringLiteral("F"));
    // Only headers that have JHRQ get a date. With a server date of 1 March, that is 31 March at
    // midnight.
    if (header.hasField(col::JHRQ))
        header.setValue(0, col::JHRQ, QDateTime(m_serverDate.addDays(kDeliveryDays), QTime(0, 0)));
}

void OrderHeaderDefaults::rememberFrom(const CachedDataSet &header)
{
    if (header.rowCount() == 0)
        return;
    for (int i = 0; i < 3; ++i)
        m_values[i] = header.text(0, QString::fromLatin1(kRemembered[i]));
}

void OrderHeaderDefaults::write() const
{
    for (int i = 0; i < 3; ++i)
        m_settings.writeString(m_section, QString::fromLatin1(kRemembered[i]), m_values[i]);
}
