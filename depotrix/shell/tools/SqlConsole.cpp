/*
 * Runs one line typed into the console. classifyConsoleInput sorts it as nothing, an expression, a
 * statement or a query. Expressions are tried first by the local calculator, and only what it
 * cannot read, or any SQL, goes on to the administrator check and sqlRefusal. Statements report
 * elapsed whole seconds, queries become a text table through queryResultText, and a leftover
 * expression is run as a select showing its first value. Exceptions raised while running are
 * caught in run and turned into the console's error text.
 */
#include "depotrix/shell/tools/SqlConsole.h"

#include "depotrix/shell/session/OperatorRights.h"
#include "depotrix/shell/tools/ConsoleInput.h"
#include "depotrix/shell/tools/ConsoleText.h"
#include "depotrix/shell/tools/ExpressionEvaluator.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QElapsedTimer>
#include <QSqlRecord>

namespace {

const QString kBadCommand = QStringLiteral("命令有误！");

// Null cells show empty, and date-time and date values use the program's own date texts instead of
// QVariant's default string form.
QString cellText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return dateTimeText(value.toDateTime());
    if (value.metaType().id() == QMetaType::QDate)
        return dateText(value.toDate());
    return value.toString();
}

// Truncates, so a run of 1999 ms reports 1 second and anything under a second reports 0.
qint64 wholeSeconds(const QElapsedTimer &timer)
{
    return timer.elapsed() / 1000;
}

} // namespace

QString SqlConsole::run(const QString &input)
{
    const QString text = input.trimmed();
    const ConsoleInputKind kind = classifyConsoleInput(text);
    if (kind == ConsoleInputKind::Nothing)
        return {};
    // A readable expression is answered before the rights check, so any operator can calculate.
    // One the calculator rejects falls through to SQL only for the administrator; anyone else gets
    // kBadCommand.
    if (kind == ConsoleInputKind::Expression) {
        if (const std::optional<Decimal> value = evaluateExpression(text))
            return text + u'=' + value->toString();
        if (!m_state.isAdministrator())
            return kBadCommand;
    } else if (!m_state.isAdministrator()) {
        return QStringLiteral("您不是[系统管理员]，不能执行此项操作！");
    }

    // sqlRefusal checks the text that will actually run, so the one-statement rule also covers
    // expressions once the select prefix is added.
    const QString sql = kind == ConsoleInputKind::Expression ? QStringLiteral("select ") + text : text;
    if (const QString refusal = sqlRefusal(sql); !refusal.isEmpty())
        return refusal;
    try {
        switch (kind) {
        case ConsoleInputKind::Statement:
            return runStatement(sql);
        case ConsoleInputKind::Query:
            return runQuery(sql);
        // Only Expression reaches here, because Nothing returned earlier.
        default:
            return runSelectedExpression(text);
        }
    } catch (const std::exception &e) {
        return kBadCommand + u'\n' + errorText(e);
    }
}

QString SqlConsole::runStatement(const QString &sql)
{
    QElapsedTimer timer;
    timer.start();
    m_db.exec(sql);
    return QStringLiteral("操作成功(耗时%1秒)！").arg(wholeSeconds(timer));
}

QString SqlConsole::runQuery(const QString &sql)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query = m_db.exec(sql);
    const QSqlRecord record = query.record();
    QStringList captions;
    // The captions come from the record before any row is read, so a query with no rows still
    // shows its column headings.
    for (int c = 0; c < record.count(); ++c)
        captions.append(record.fieldName(c));
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        for (int c = 0; c < record.count(); ++c)
            row.append(cellText(query.value(c)));
        rows.append(row);
    }
    return queryResultText(captions, rows, wholeSeconds(timer));
}

QString SqlConsole::runSelectedExpression(const QString &expression)
{
    QSqlQuery query = m_db.exec(QStringLiteral("select ") + expression);
    // Only the first column of the first row is shown, and a select that returns no row counts as
    // a bad command.
    if (!query.next())
        return kBadCommand;
    return expression + u'=' + cellText(query.value(0));
}

QString SqlConsole::sqlRefusal(const QString &sql)
{
    if (holdsSeveralStatements(sql))
        return QStringLiteral("一次只能执行一条语句！");
    // On PostgreSQL the login is checked on every run. Other engines face only the one-statement
    // rule.
    if (m_db.engine() == Engine::PostgreSQL) {
        // Starts true so that a failed query or an empty answer refuses. Only an is_superuser
        // value of exactly "off" lets the SQL run.
        bool superuser = true;
        QString login;
        try {
            QSqlQuery query = m_db.exec(QStringLiteral("SELECT current_user, current_setting('is_superuser')"));
            if (query.next()) {
                login = query.value(0).toString();
                superuser = query.value(1).toString() != u"off";
            }
        } catch (const std::exception &) {
            // When the server cannot tell, nothing runs.
        }
        if (superuser)
            return QStringLiteral("当前数据库登录[%1]是超级用户，不能在迷你分析器中执行SQL语句！\n"
                                  "请用普通数据库登录连接帐套。")
                .arg(login);
    }
    return {};
}
