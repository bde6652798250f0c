#pragma once

class CachedDataSet;

// The columns of a grid as the layout rules see them: what the layout editor reads and sets, so the
// rules work on any grid (the program's DataGrid, a test's stand-in) without a widget.
class GridColumns {
public:
    virtual CachedDataSet *dataSet() const = 0;
    virtual int columnWidth(int column) const = 0;
    virtual void setColumnWidth(int column, int width) = 0;
    virtual bool isColumnHidden(int column) const = 0;
    virtual int frozenColumnCount() const = 0;
    virtual void setFrozenColumnCount(int count) = 0;
    // The width a column has when neither its field nor a layout gives one.
    virtual int defaultColumnWidth() const = 0;

protected:
    ~GridColumns() = default;
};
