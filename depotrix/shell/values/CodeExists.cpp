/*
 * Checks whether a catalogue table already holds a row with a given code and warns the user when
 * it does.
 */
#include "depotrix/shell/values/CodeExists.h"

#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

bool codeExists(Database &db, const QString &table, const QString &code, MessageSink &messages)
{
    const CatalogueTable *known = TableCatalogue::shipped().table(table);
    // The table name goes into the SQL text rather than a bound parameter, so only a catalogued,
    // in-use plain identifier is accepted.
    if (!known || !known->inUse || !SqlDialect::isPlainIdentifier(known->name))
        throw DbError(QStringLiteral("数据表[%1]不存在！").arg(table));
    const QVariant found = db.scalar(QStringLiteral("SELECT 1 FROM ") + db.dialect().quoteIdentifier(known->name)
                                         + QStringLiteral(" WHERE BM = ?") + db.dialect().limitClause(1),
                                     {code});
    // An invalid result means the query found no row.
    if (!found.isValid())
        return false;
    messages.show({QStringLiteral("该编码已存在!"), kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk});
    return true;
}
