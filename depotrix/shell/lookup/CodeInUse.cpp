#include "depotrix/shell/lookup/CodeInUse.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

std::optional<QString> tableUsingCode(Database &db, const QString &column, const QString &code)
{
    const SqlDialect &d = db.dialect();
    const QString quotedColumn = d.quoteIdentifier(column);
    QSqlQuery tables = db.exec(
        QStringLiteral("SELECT M.TableName, MIN(Z.ID), MIN(Z.DisplayName) FROM GG_TB_MX M "
                       "LEFT JOIN GG_TB_ZB Z ON Z.TableName = M.TableName WHERE M.MC = ? GROUP BY M.TableName "
                       "ORDER BY CASE WHEN MIN(Z.ID) IS NULL THEN 1 ELSE 0 END, MIN(Z.ID), M.TableName"),
        {column});
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        // A catalogued table that this account set never created holds nothing.
        if (!db.tableExists(table))
            continue;
        const QVariant used = db.scalar(QStringLiteral("SELECT 1 FROM ") + d.quoteIdentifier(table)
                                            + QStringLiteral(" WHERE ") + quotedColumn + QStringLiteral(" = ?")
                                            + d.limitClause(1),
                                        {code});
        if (used.isValid())
            return tables.value(2).isNull() ? table : tables.value(2).toString();
    }
    return std::nullopt;
}

bool isCodeInUse(Database &db, MessageSink &messages, const QString &column, const QString &code, const QString &term)
{
    const std::optional<QString> displayName = tableUsingCode(db, column, code);
    if (!displayName)
        return false;
    messages.warn(QStringLiteral("该[%1]在[%2]中已使用，不能删除！").arg(term, *displayName), kNoticeCaption);
    return true;
}
