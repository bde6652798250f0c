#pragma once

#include <QHash>
#include <QString>

class CachedDataSet;
class Database;

// An operator's stored layout of one grid (`key`, the form's name for it): one GG_TB_GS row per
// column, found by XH = column index, and the frozen column count in GG_TB_LS.
namespace GridLayoutStore {

struct StoredColumn {
    QString caption; // the operator's own caption; empty keeps the grid's
    int width = 0;   // 0 keeps the grid's
    bool display = true;
};

// The stored frozen count; 0 when none is stored.
int frozenColumns(Database &db, const QString &userCode, const QString &key);
// The stored column rows by column index; none for an empty key.
QHash<int, StoredColumn> storedColumns(Database &db, const QString &userCode, const QString &key);

// For editing: loads the column rows (CZYBM, BBName, XH, DisplayName_Old, DisplayName_New,
// DisplayWidth, AllowDisplay, by XH) and the frozen-count row (CZYBM, BBName, LS) into datasets that
// write back to their tables.
void loadColumnRows(Database &db, CachedDataSet &rows, const QString &userCode, const QString &key);
void loadFrozenRow(Database &db, CachedDataSet &row, const QString &userCode, const QString &key);

} // namespace GridLayoutStore
