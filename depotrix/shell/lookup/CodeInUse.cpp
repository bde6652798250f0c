/*
 * Finds where a code is still referenced. The shipped table catalogue names the tables that have a
 * given column, and tables missing from this database are dropped. codeInUseRefusal probes each
 * remaining table with a one-row query until one holds the code, and turns that first hit into the
 * message for the user.
 */
#include "depotrix/shell/lookup/CodeInUse.h"

#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "common/Database.h"

namespace {

// The tables holding `column`; none for a column no catalogued table has.
QList<const CatalogueTable *> tablesWithColumn(Database &db, const QString &column)
{
    QList<const CatalogueTable *> tables;
    for (const CatalogueTable &table : TableCatalogue::shipped().tables())
        if (table.column(column) && db.tableExists(table.name))
            tables << &table;
    return tables;
}

} // namespace

QStringList tablesUsingCodes(Database &db, const QStringList &columns)
{
    QStringList names;
    for (const QString &column : columns)
        for (const CatalogueTable *table : tablesWithColumn(db, column))
            if (!names.contains(table->name))
                names << table->name;
    return names;
}

QString codeInUseRefusal(Database &db, const QStringList &columns, const QString &code, const QString &term,
                         CodeEdit edit)
{
    const SqlDialect &d = db.dialect();
    for (const QString &column : columns)
        for (const CatalogueTable *table : tablesWithColumn(db, column)) {
            const QVariant used = db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                                                    .arg(d.quoteIdentifier(table->name), d.quoteIdentifier(column))
                                                + d.limitClause(1),
                                            {code});
            // scalar gives an invalid value when the probe returns no row.
            if (!used.isValid())
                continue;
            // Falls back to the table name when the catalogue gives no display name.
            const QString where = table->displayName.isEmpty() ? table->name : table->displayName;
            return QStringLiteral("该[%1]在[%2]中已使用，%3")
                .arg(term, where,
                     edit == CodeEdit::Delete ? QStringLiteral("不能删除！") : QStringLiteral("不能修改编码！"));
        }
    return {};
}
