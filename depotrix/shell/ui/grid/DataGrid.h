#pragma once

#include "depotrix/shell/gridstyle/GridColumns.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class CachedDataSet;
class GridFooter;
class GridHeader;
class GridTableView;
class QModelIndex;
class SteppingTableView;
class QTableView;

// The grid of every form: a QTableView on a CachedDataSet, with
// - one column per field; a field's `visible` hides its column, `editableTitle` draws the title blue,
//   `readOnly` stops editing, `displayWidth` sets the width (else the loaded rows' contents do),
//   "A|B" labels give two-row titles;
// - frozen columns: the first N columns stay in place when the rest scrolls sideways;
// - an optional footer row with sums of numeric columns and a record count;
// - sorting by a click on a title: ascending, then descending, then ascending again.
class DataGrid : public QWidget, public GridColumns {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setDataSet(CachedDataSet *dataSet);
    CachedDataSet *dataSet() const override { return m_dataSet; }
    // The scrolling view: current cell, selection, editing, key handling.
    QTableView *view() const;
    // The overlay showing the frozen columns (hidden while there are none).
    QTableView *frozenView() const;

    void setFrozenColumnCount(int count) override;
    int frozenColumnCount() const override { return m_frozen; }

    int columnWidth(int column) const override;
    void setColumnWidth(int column, int width) override;
    bool isColumnHidden(int column) const override;
    int defaultColumnWidth() const override;

    // Wide enough for every shown column (at most nine tenths of the screen), so a window sized
    // from its contents opens showing the grid's columns.
    QSize sizeHint() const override;

    // One footer row: each numeric field whose name occurs in `sumFields` (so "ZJE" sums JE) shows
    // its sum; the column of `countField` shows "合计(记录:n)".
    void setupFooter(const QString &countField, const QString &sumFields);
    // The footer text of a column ("" when it has none, or when its sum is beyond what a Decimal holds).
    QString footerText(int column) const;
    // Where the footer cell of a column is drawn, in grid coordinates (empty when hidden).
    QRect footerCellRect(int column) const;
    QWidget *footer() const;

    // The title-click toggle: the column sorted ascending now sorts descending, any other
    // (or a descending one) ascending. Columns whose field is not stored are not sorted.
    void sortByColumnTitle(int column);
    void setSortsByTitle(bool on) { m_sortsByTitle = on; }
    int sortArrowColumn() const { return m_sortColumn; }
    Qt::SortOrder sortArrowOrder() const { return m_sortOrder; }

    // Sets read-only of every blue-titled (editable) column; documents lock this way once audited.
    void setEditableColumnsReadOnly(bool readOnly);

    // Applies the fields' visibility and widths to the columns again (done on every field change).
    void syncColumns();
    // Widens each shown column without a width of its own to its title and the rows it holds (a bar
    // code, a partner's name, a date), up to forty characters; done whenever rows are loaded.
    void fitColumnsToContents();
    // A grid whose rows are only read (a report) widens the columns that have a width of their own
    // too: the width is where such a column starts, and a date or a number shows whole.
    void setFitsGivenWidths(bool on) { m_fitsGivenWidths = on; }

signals:
    void titleClicked(int column);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeFrozenView();
    void updateFrozenColumns();
    void refreshFooter();
    int frozenWidth() const;
    // Makes `index` current and opens its editor in the view that shows it.
    void editCell(const QModelIndex &index);
    void setSortArrow(int column, Qt::SortOrder order);

    QPointer<CachedDataSet> m_dataSet;
    GridTableView *m_view = nullptr;
    QTableView *m_frozenView = nullptr;
    GridFooter *m_footer = nullptr;
    int m_frozen = 0;
    QString m_countField;
    QString m_sumFields;
    bool m_footerOn = false;
    bool m_sortsByTitle = true;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QList<int> m_appliedWidths;
    bool m_fitsGivenWidths = false;
    QList<QMetaObject::Connection> m_modelConnections;

    friend class GridFooter;
    friend class GridTableView;
    friend class SteppingTableView;
};

// Widens `window` (a dialog about to open) so that `grid` shows every column, as far as the screen
// allows.
void widenForColumns(QWidget *window, const DataGrid *grid);
