#pragma once

#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/reference/ReferenceQuery.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include <QDate>
#include <QString>

class Database;
class IniFile;
class MessageSink;
struct LoginState;

// The reference picker without its widgets: the documents of one kind a document may copy from,
// searched by days (and the caller's partner while the box is ticked) or by a number prefix, and the
// number chosen. The box's state is remembered in [Public] LIMIT_WLDW when the picker had a partner.
class ReferencePicker {
public:
    ReferencePicker(Database &db, const LoginState &state, IniFile &settings, MessageSink &messages,
                    DocumentKind source, const QString &partnerCode);

    QString caption() const;
    const QList<ReferenceColumn> &columns() const { return m_columns; }
    CachedDataSet &rows() { return m_rows; }
    bool hasPartner() const { return !m_search.partnerCode.isEmpty(); }
    bool limitsToPartner() const { return m_search.limitToPartner; }
    void setLimitToPartner(bool on) { m_search.limitToPartner = on && hasPartner(); }
    QDate from() const { return m_search.from; }
    QDate to() const { return m_search.to; }
    void setDays(const QDate &from, const QDate &to);

    // 汇总: the audited documents of the days; false (told to the user) when refused or failed.
    bool search();
    // The documents whose number starts with `prefix`, of any day and partner.
    bool searchNumber(const QString &prefix);
    // The number on `row`, empty for no row.
    QString numberAt(int row) const;
    // Remembers the box's state for the next picker with a partner.
    void close();

private:
    bool run();

    Database &m_db;
    const LoginState &m_state;
    IniFile &m_settings;
    MessageSink &m_messages;
    const KindTraits &m_source;
    QList<ReferenceColumn> m_columns;
    ReferenceSearch m_search;
    CachedDataSet m_rows;
};
