/*
 * Reads and loads an operator's stored grid layout by operator code and grid key. frozenColumns
 * and storedColumns answer read-only queries for applying a layout. loadColumnRows and
 * loadFrozenRow fill cached datasets and point them at their tables, so that a later apply writes
 * the edited rows back.
 */
#include "depotrix/shell/gridstyle/GridLayoutStore.h"

#include "common/Database.h"
#include "common/StoredFlag.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

namespace GridLayoutStore {

int frozenColumns(Database &db, const QString &userCode, const QString &key)
{
    // With no row, the scalar is invalid and toInt turns it into 0.
    return db.scalar(QStringLiteral("SELECT LS FROM GG_TB_LS WHERE CZYBM = ? AND BBName = ?"), {userCode, key}).toInt();
}

QHash<int, StoredColumn> storedColumns(Database &db, const QString &userCode, const QString &key)
{
    QHash<int, StoredColumn> columns;
    if (key.isEmpty())
        return columns;
    QSqlQuery q = db.exec(QStringLiteral("SELECT XH, DisplayName_New, DisplayWidth, AllowDisplay FROM GG_TB_GS "
                                         "WHERE CZYBM = ? AND BBName = ? ORDER BY XH"),
                          {userCode, key});
    // Rows come ordered by XH. QHash::insert replaces, so for a repeated XH the last row read
    // wins.
    while (q.next())
        columns.insert(q.value(0).toInt(), {q.value(1).toString().trimmed(), q.value(2).toInt(), isFlagOn(q.value(3))});
    return columns;
}

void loadColumnRows(Database &db, CachedDataSet &rows, const QString &userCode, const QString &key)
{
    rows.load(db,
              QStringLiteral("SELECT CZYBM, BBName, XH, DisplayName_Old, DisplayName_New, DisplayWidth, AllowDisplay "
                             "FROM GG_TB_GS WHERE CZYBM = ? AND BBName = ? ORDER BY XH"),
              {userCode, key});
    // Column rows are written back to GG_TB_GS by operator, key and XH together.
    rows.setUpdateTable(tbl::GG_TB_GS, {col::CZYBM, col::BBName, col::XH});
}

void loadFrozenRow(Database &db, CachedDataSet &row, const QString &userCode, const QString &key)
{
    row.load(db, QStringLiteral("SELECT CZYBM, BBName, LS FROM GG_TB_LS WHERE CZYBM = ? AND BBName = ?"),
             {userCode, key});
    // The frozen row is written back by operator and key alone, which gives one row per grid.
    row.setUpdateTable(tbl::GG_TB_LS, {col::CZYBM, col::BBName});
}

} // namespace GridLayoutStore
