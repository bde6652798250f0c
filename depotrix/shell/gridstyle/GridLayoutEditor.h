#pragma once

#include "depotrix/shell/data/CachedDataSet.h"

#include <QString>

class Database;
class GridColumns;
class MessageSink;
struct OperatorRights;

// What the "表栏设置" dialog does, without the dialog: the operator's own captions, widths and
// visibility of a grid's columns (GG_TB_GS, one row per column, found by XH = column index) and its
// frozen column count (GG_TB_LS). Rows are made on opening and stored only by save().
class GridLayoutEditor {
public:
    GridLayoutEditor(GridColumns &grid, Database &db, const OperatorRights &state, QString key, QString extra = {});

    // Loads the stored rows; an operator without rows gets one per column that is not kept out of
    // the layout (FieldTag::NotInLayout), as the grid shows it now. Stored rows take the columns' current widths.
    void open();

    CachedDataSet &rows() { return m_rows; }
    int lockedColumns() const;
    void setLockedColumns(int count);

    // Both need the special right SetupBL (asked once per editor). save() writes both tables in one
    // transaction and says "保存成功！" or "保存失败！原因：..."; clear() drops every column row (the
    // next save deletes them).
    bool save(MessageSink &messages);
    bool clear(MessageSink &messages);

    // Closing: refused with "显示列不能少于n！" while the frozen count is not below the number of
    // columns shown. Otherwise the grid takes the frozen count, the own captions and (with the right)
    // the widths and visibility of the rows, each row on the column of its XH; cost columns stay
    // hidden from an operator without the cost right. Returns whether the dialog may close.
    bool close(MessageSink &messages);

    // Whether the row's column is a cost column that this operator may not show.
    bool isLockedHidden(int row) const;

private:
    bool hasRight(MessageSink *messages);
    void keepCostRowsHidden(int first, int last);
    void applyToGrid(bool withLayout);

    GridColumns &m_grid;
    Database &m_db;
    const OperatorRights &m_state;
    QString m_key;
    QString m_extra;
    CachedDataSet m_rows;
    CachedDataSet m_locked;
    bool m_granted = false;
};
