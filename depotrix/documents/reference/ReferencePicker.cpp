/*
 * Keeps the picker's search state. The constructor fixes the source kind and its columns and
 * starts on today with the given partner. search and searchNumber reload the cached rows through
 * run, which checks the See right and shows every returned column under its caption, read-only.
 * numberAt reads the number that was chosen, and close stores the state of the partner box.
 */
#include "depotrix/documents/reference/ReferencePicker.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "common/IniFile.h"

namespace {

const QString kPublic = QStringLiteral("Public");
const QString kLimitKey = QStringLiteral("LIMIT_WLDW");

} // namespace

ReferencePicker::ReferencePicker(Database &db, const LoginState &state, IniFile &settings, MessageSink &messages,
                                 DocumentKind source, const QString &partnerCode)
    : m_db(db), m_state(state), m_settings(settings), m_messages(messages), m_source(kindTraits(source)),
      m_columns(referenceColumnsOf(source))
{
    // The server's date is used, and the local date only when the login holds no valid one; both
    // ends of the range start on that day.
    const QDate today = state.serverDate.isValid() ? state.serverDate : QDate::currentDate();
    m_search.from = m_search.to = today;
    m_search.partnerCode = partnerCode.trimmed();
    // The stored state of the box counts only when a partner was given; without one the limit
    // stays off and close writes nothing.
    m_search.limitToPartner = hasPartner() && settings.readBool(kPublic, kLimitKey, false);
}

QString ReferencePicker::caption() const
{
    return QStringLiteral("参考单据 - ") + m_source.title;
}

void ReferencePicker::setDays(const QDate &from, const QDate &to)
{
    m_search.from = from;
    m_search.to = to;
}

bool ReferencePicker::search()
{
    m_search.numberPrefix.clear();
    return run();
}

bool ReferencePicker::searchNumber(const QString &prefix)
{
    m_search.numberPrefix = prefix.trimmed();
    // A prefix that is blank after trimming runs no query and returns false, and the rows from the
    // previous search stay.
    return !m_search.numberPrefix.isEmpty() && run();
}

bool ReferencePicker::run()
{
    // The rows are cleared before the rights check, so a refused search leaves the picker empty.
    m_rows.clearRows();
    if (lacksDocRight(m_state, m_source.code, QStringLiteral("See"), m_messages))
        return false;
    return guarded(m_messages, QStringLiteral("查询"), [&] {
        const SqlStatement statement = referenceQuery(m_db.dialect(), m_source, m_columns, m_search, m_state);
        m_rows.load(m_db, statement.sql, statement.params);
        for (const ReferenceColumn &column : m_columns) {
            const int index = m_rows.fieldIndex(column.field);
            if (index < 0)
                continue;
            DataField field = m_rows.field(index);
            field.label = column.caption;
            field.readOnly = true;
            m_rows.updateField(index, field);
        }
    });
}

QString ReferencePicker::numberAt(int row) const
{
    // Any row outside the loaded rows, a negative one included, gives the null string.
    return row >= 0 && row < m_rows.rowCount() ? m_rows.text(row, col::ID).trimmed() : QString();
}

void ReferencePicker::close()
{
    if (hasPartner())
        guarded(m_messages, QStringLiteral("保存设置"),
                [&] { m_settings.writeBool(kPublic, kLimitKey, m_search.limitToPartner); });
}
