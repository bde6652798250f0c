/*
 * Loads the GG_LOG entries of a date range into a read-only cached dataset, and can empty the log.
 * query stores the period before loading, so clearAll can read it again and from() and to() can
 * report it. The free functions build the print request and the Excel title from the window
 * caption and the server date.
 */
#include "depotrix/shell/tools/SystemLog.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/SqlValues.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/values/Periods.h"

SystemLog::SystemLog(Database &db, MessageSink &messages, QObject *parent)
    : CachedDataSet(parent), m_db(db), m_messages(messages)
{
    setReadOnly(true);
    // A '|' in a label makes a two-row title, so the first two columns share an "员工" row.
    // SystemLogFilterModel removes the '|' outside the grid.
    addField({.name = col::BM, .label = QStringLiteral("员工|编码"), .size = 4});
    addField({.name = col::MC, .label = QStringLiteral("员工|名称"), .size = 10});
    addField({.name = col::LOGIN_TIME,
              .kind = FieldKind::DateTime,
              .label = QStringLiteral("登录时间"),
              .displayFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss")});
    addField({.name = col::CONTENT, .label = QStringLiteral("操作内容"), .size = 30});
    addField({.name = col::COMPUTER_NAME, .label = QStringLiteral("计算机名称"), .size = 30});
    addField({.name = col::COMPUTER_IP, .label = QStringLiteral("计算机IP"), .size = 20});
}

bool SystemLog::query(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    // The bounds are bound as parameters, not spliced into the text. With from equal to to,
    // exactly one whole day is read.
    m_open = guarded(m_messages, QStringLiteral("汇总"), [this] {
        load(m_db,
             QStringLiteral("SELECT BM, MC, LOGIN_TIME, CONTENT, COMPUTER_NAME, COMPUTER_IP FROM GG_LOG "
                            "WHERE LOGIN_TIME BETWEEN ? AND ? ORDER BY LOGIN_TIME DESC"),
             {dateText(m_from) + QStringLiteral(" 00:00:00"), dateText(m_to) + QStringLiteral(" 23:59:59")});
    });
    // On failure the rows of any earlier query are dropped, so the list never shows a period other
    // than m_from and m_to.
    if (!m_open)
        clearRows();
    return m_open;
}

bool SystemLog::clearAll()
{
    if (!m_messages.confirm(QStringLiteral("您确信要清空日志吗?\r\r日志被清空后将不能再恢复！")))
        return false;
    if (!guarded(m_messages, QStringLiteral("清空"), [this] { m_db.execute(QStringLiteral("DELETE FROM GG_LOG")); }))
        return false;
    // m_from is valid only after a query. Clearing before any query therefore skips the reload;
    // otherwise the same period is read again.
    if (m_from.isValid())
        query(m_from, m_to);
    return true;
}

TablePrintRequest systemLogPrintRequest(const QString &caption, const QDate &serverDate, const QDate &from,
                                        const QDate &to)
{
    TablePrintRequest request;
    request.title = caption + u'-' + dateToYyyymmdd(serverDate);
    request.pageHeader = QStringLiteral("日期范围:") + dateText(from) + QStringLiteral("至") + dateText(to);
    request.pageFooter = QStringLiteral("制表日期：") + dateText(serverDate);
    request.paperNumber = 9;
    return request;
}

ExcelTitle systemLogExcelTitle(const QString &caption, const QDate &serverDate)
{
    return {caption + u'-' + dateToYyyymmdd(serverDate), QStringLiteral("黑体"), 18};
}
