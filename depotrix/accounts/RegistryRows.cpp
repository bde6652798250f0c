/*
 * Fills a CachedDataSet with the account-set registry table GG_ZT for the dialog grid, turns a
 * grid row back into an AccountSet and rewrites the numbering and default flag. load defines the
 * grid fields once, then selects the stored columns plus computed 'T'/'F' flag columns for the
 * database type and the default set. The raw columns stay loaded but hidden, because rowAt reads
 * them. renumber and makeOnlyDefault each change GG_ZT inside one transaction.
 */
#include "depotrix/accounts/RegistryRows.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

namespace RegistryRows {

namespace {

void defineFields(CachedDataSet &rows)
{
    // The field kind and title apply to all columns, and every title can be edited unless changed
    // afterwards.
    auto field = [&rows](const QString &name, FieldKind kind, const QString &label, int width, bool stored = true) {
        DataField f;
        f.name = name;
        f.kind = kind;
        f.label = label;
        f.displayWidth = width;
        f.stored = stored;
        f.editableTitle = true;
        return rows.addField(f);
    };
    // XH is shown but cannot be edited, nor can its title.
    const int xh = field(col::XH, FieldKind::Integer, QStringLiteral("序号"), 40);
    DataField number = rows.field(xh);
    number.readOnly = true;
    number.editableTitle = false;
    rows.updateField(xh, number);
    field(col::MC, FieldKind::Text, QStringLiteral("帐套名称"), 150);
    const int rq = field(col::RQ, FieldKind::DateTime, QStringLiteral("建帐日期"), 90);
    DataField created = rows.field(rq);
    created.displayFormat = QStringLiteral("yyyy/MM/dd");
    rows.updateField(rq, created);
    // The flag columns are computed by the query, so they are marked not stored.
    field(kSqliteFlag, FieldKind::Flag, QStringLiteral("数据库类型|SQLite"), 70, false);
    field(kServerFlag, FieldKind::Flag, QStringLiteral("数据库类型|PostgreSQL"), 80, false);
    field(QStringLiteral("TimeOut"), FieldKind::Integer, QStringLiteral("链接超时(秒)"), 80);
    field(kDefaultFlag, FieldKind::Flag, QStringLiteral("黙认帐套"), 60, false);
    field(QStringLiteral("Detail"), FieldKind::Text, QStringLiteral("说明"), 200);
}

} // namespace

void load(Database &registry, CachedDataSet &rows)
{
    // Fields are defined only for an empty data set, so a reload keeps the columns already set up.
    if (rows.fieldCount() == 0)
        defineFields(rows);
    // "Default" is an SQL keyword, so the registry's dialect quotes it.
    const QString def = registry.dialect().quoteIdentifier(QStringLiteral("Default"));
    // DBType 1 gives 'T' in the PostgreSQL column; any other value gives 'T' in the SQLite column.
    // Only Default = 1 shows as the default set.
    rows.load(registry,
              QStringLiteral("SELECT XH, MC, RQ, CASE WHEN DBType = 1 THEN 'F' ELSE 'T' END AS %1, "
                             "CASE WHEN DBType = 1 THEN 'T' ELSE 'F' END AS %2, TimeOut, "
                             "CASE WHEN %4 = 1 THEN 'T' ELSE 'F' END AS %3, Detail, DBType, %4, DBName1, DBName2, "
                             "ServerName, UserID, UserPass FROM GG_ZT ORDER BY XH")
                  .arg(kSqliteFlag, kServerFlag, kDefaultFlag, def));
    // Changes are written back to GG_ZT, keyed on XH and MC.
    rows.setUpdateTable(QStringLiteral("GG_ZT"), {col::XH, col::MC});
    for (const char *hidden : {"DBType", "Default", "DBName1", "DBName2", "ServerName", "UserID", "UserPass"}) {
        const int index = rows.fieldIndex(QString::fromLatin1(hidden));
        DataField f = rows.field(index);
        f.visible = false;
        rows.updateField(index, f);
    }
}

AccountSet rowAt(const CachedDataSet &rows, int row)
{
    AccountSet set;
    // An index outside the rows gives a default AccountSet instead of failing.
    if (row < 0 || row >= rows.rowCount())
        return set;
    set.xh = rows.value(row, col::XH).toInt();
    set.name = rows.text(row, col::MC);
    set.created = rows.value(row, col::RQ).toDateTime();
    set.dbType = rows.value(row, QStringLiteral("DBType")).toInt();
    set.fileName = rows.text(row, QStringLiteral("DBName1"));
    set.serverDatabase = rows.text(row, QStringLiteral("DBName2"));
    set.serverName = rows.text(row, QStringLiteral("ServerName"));
    set.userId = rows.text(row, QStringLiteral("UserID"));
    set.userPass = rows.text(row, QStringLiteral("UserPass"));
    set.timeout = rows.value(row, QStringLiteral("TimeOut")).toInt();
    set.isDefault = rows.value(row, QStringLiteral("Default")).toInt() == 1;
    set.detail = rows.text(row, QStringLiteral("Detail"));
    return set;
}

void renumber(Database &registry)
{
    // The registry is always an SQLite file; rowid breaks ties between equal numbers.
    Transaction transaction(registry);
    // Each row's XH becomes the count of rows that sort at or before it. Rows without a number
    // come first and rowid orders equal numbers. Example: XH 5, 5, 9 on rowids 1, 2, 3 becomes 1,
    // 2, 3.
    registry.exec(QStringLiteral("UPDATE GG_ZT SET XH = (SELECT COUNT(*) FROM GG_ZT b WHERE "
                                 "(b.XH IS NULL AND GG_ZT.XH IS NOT NULL) OR b.XH < GG_ZT.XH "
                                 "OR (b.XH IS GG_ZT.XH AND b.rowid <= GG_ZT.rowid))"));
    transaction.commit();
}

void makeOnlyDefault(Database &registry, const QString &name)
{
    const QString column = registry.dialect().quoteIdentifier(QStringLiteral("Default"));
    Transaction transaction(registry);
    // Every row with that name becomes default, and all others are cleared. A row with a NULL name
    // is caught by the IS NULL test, since MC <> ? yields NULL for it.
    registry.exec(QStringLiteral("UPDATE GG_ZT SET %1 = 1 WHERE MC = ?").arg(column), {name});
    registry.exec(QStringLiteral("UPDATE GG_ZT SET %1 = 0 WHERE MC <> ? OR MC IS NULL").arg(column), {name});
    transaction.commit();
}

} // namespace RegistryRows
