/*
 * Builds the form grid from two table views on one model: a scrolling view that owns focus,
 * editing and the current cell, and an overlay child laid over its left edge that shows only the
 * first m_frozen columns. Column widths, row heights, the vertical scroll position and the
 * selection model are copied from the scrolling view to the overlay through header and scroll-bar
 * signals. placeFrozenView resizes the overlay whenever the view's geometry changes. A footer
 * widget under the views paints per-column totals at positions taken from the scrolling header.
 * Most column routines return early until setDataSet has given the grid a data set.
 */
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/CellFocusKeeper.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/grid/GridHeader.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

// Either view of the grid. Tab and Shift+Tab out of an editor step through the columns of both as one
// row: on its own the frozen overlay, which hides the other columns, would wrap back to the first one.
class SteppingTableView : public QTableView {
public:
    SteppingTableView(DataGrid *grid, QWidget *parent) : QTableView(parent), m_grid(grid) {}

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

    // Back pointer to the owning grid, read through friendship for m_frozen, the scrolling view
    // and editCell.
    DataGrid *m_grid;
};

// The scrolling view: keeps the current cell out from under the frozen overlay.
class GridTableView : public SteppingTableView {
public:
    // The grid is both the parent and m_grid; the grid's layout places this view.
    explicit GridTableView(DataGrid *grid) : SteppingTableView(grid, grid) {}
    // The focus is given up while this is still a whole view: whoever follows the focus (the grid's
    // cell keeper) then asks a view, not a widget half torn down.
    ~GridTableView() override { clearFocus(); }

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override
    {
        // Saved before the base class scrolls, so a frozen target can undo the sideways scroll it
        // made.
        const int before = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        const int frozen = m_grid->m_frozen;
        if (frozen == 0 || !index.isValid())
            return;
        if (index.column() < frozen) {
            horizontalScrollBar()->setValue(before); // frozen cells are always in view
            return;
        }
        // The target's left edge in viewport coordinates; when the overlay (frozenWidth wide)
        // covers part of it, the view scrolls left by the overlap. E.g. frozen width 200 and a
        // column starting at 150: the scroll value drops by 50, so the column now starts at 200.
        const int left = columnViewportPosition(index.column());
        const int covered = m_grid->frozenWidth();
        if (left < covered)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (covered - left));
    }

    // The cell Tab (or Shift+Tab with EditPreviousItem) leads to from the current one; this view
    // shows every column.
    QModelIndex cellAfter(QAbstractItemDelegate::EndEditHint hint)
    {
        // Uses this view's own cursor movement from the current index, which sees every column,
        // unlike the overlay's.
        return moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
    }

protected:
    // The overlay covers the frozen columns over the whole height of the rows, however the view's
    // rows area changes: a resize, a scroll bar coming or going, a taller title row.
    void updateGeometries() override
    {
        // The base class settles the header and scroll bars first, so the overlay is placed from
        // the new viewport height.
        QTableView::updateGeometries();
        m_grid->placeFrozenView();
    }

    bool viewportEvent(QEvent *event) override
    {
        // The base handler runs first; a viewport resize then places the overlay again from the
        // new size.
        const bool handled = QTableView::viewportEvent(event);
        if (event->type() == QEvent::Resize)
            m_grid->placeFrozenView();
        return handled;
    }
};

// Only Tab and Shift+Tab are redirected, and only while columns are frozen. The target is taken
// from the scrolling view before the editor closes, while the current index is still the edited
// cell. Closing with NoHint stops the base class from moving on by itself, and editCell then opens
// the target in whichever view shows it. Both views ask the scrolling view, so the overlay does
// not wrap inside its own columns.
void SteppingTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_grid->m_frozen == 0
        || (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem)) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    const QModelIndex next = m_grid->m_view->cellAfter(hint);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_grid->editCell(next);
}

// The footer row under the grid; texts come from DataGrid::footerText.
class GridFooter : public QWidget {
public:
    // The height is fixed at the font's line height plus 8 pixels, so the layout never stretches
    // the row.
    explicit GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid)
    {
        QFont f(QStringLiteral("宋体"));
        f.setPointSize(9);
        setFont(f);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    // Cell rectangles come from footerCellRect in grid coordinates; subtracting the footer's
    // position turns them into footer coordinates.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        if (!m_grid->m_dataSet)
            return;
        for (int c = 0; c < m_grid->m_dataSet->fieldCount(); ++c) {
            const QRect cell = m_grid->footerCellRect(c).translated(-pos());
            // Hidden columns and a footer that is switched off give an empty rectangle, which is
            // skipped.
            if (cell.isEmpty())
                continue;
            // Cells scrolled under the frozen ones leave neither text nor border there.
            painter.save();
            painter.setClipRect(visibleClip(c, cell));
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(cell.topRight(), cell.bottomRight());
            const QString text = m_grid->footerText(c);
            if (!text.isEmpty()) {
                painter.setPen(palette().color(QPalette::ButtonText));
                // Numeric fields are right-aligned and other fields left-aligned, each inset 3
                // pixels from the cell's borders.
                const bool numeric = m_grid->m_dataSet->field(c).isNumeric();
                painter.drawText(cell.adjusted(3, 0, -3, 0),
                                 (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
            }
            painter.restore();
        }
    }

private:
    // Scrolling cells must not be drawn over the frozen ones.
    QRect visibleClip(int column, const QRect &cell) const
    {
        if (column < m_grid->m_frozen)
            return cell;
        // The left edge of the scrolling area in footer coordinates. E.g. viewport at grid x 1,
        // footer at x 0 and frozen width 200: scrolling cells are clipped to x 201 and beyond.
        const int left = m_grid->m_view->viewport()->mapTo(m_grid, QPoint(0, 0)).x() - pos().x()
                         + m_grid->frozenWidth();
        return cell.intersected(QRect(left, 0, width() - left, height()));
    }

    DataGrid *m_grid;
};

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    m_view = new GridTableView(this);
    m_view->setHorizontalHeader(new GridHeader(m_view));
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Row height is the font's line height plus 6; the overlay copies it so its rows line up with
    // the view's rows.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->hide();
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);

    // The overlay is a child of the scrolling view, so it sits inside the view's frame. With
    // NoFocus and no scroll bars of its own, focus and scrolling stay with the scrolling view.
    m_frozenView = new SteppingTableView(this, m_view);
    m_frozenView->setHorizontalHeader(new GridHeader(m_frozenView));
    m_frozenView->setFocusPolicy(Qt::NoFocus);
    m_frozenView->verticalHeader()->hide();
    m_frozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozenView->setFrameShape(QFrame::NoFrame);
    m_frozenView->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    m_frozenView->verticalHeader()->setDefaultSectionSize(m_view->verticalHeader()->defaultSectionSize());
    m_frozenView->hide();
    // The viewport goes below the overlay in stacking order, so the frozen cells paint over the
    // scrolled ones.
    m_view->viewport()->stackUnder(m_frozenView);

    m_footer = new GridFooter(this);
    m_footer->hide();
    // No pointer is kept; the keeper works from the view and the grid it is given.
    new CellFocusKeeper(m_view, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    QHeaderView *header = m_view->horizontalHeader();
    // A width change on the scrolling header is copied to the overlay, and the overlay is placed
    // again because its width is frozenWidth. The footer repaints because its cells have moved.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        m_frozenView->setColumnWidth(column, size);
        placeFrozenView();
        m_footer->update();
    });
    // Dragging a frozen title in the overlay resizes the real column. The echo back through the
    // first connection sets the width the overlay already has, so the pair does not loop.
    connect(m_frozenView->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < m_frozen)
            m_view->setColumnWidth(column, size);
    });
    connect(m_view->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_frozenView->setRowHeight(row, size); });
    // Vertical scrolling is linked both ways; QScrollBar::setValue with the value it already holds
    // emits nothing, which ends the round trip.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_frozenView->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozenView->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(),
            &QScrollBar::setValue);
    // Horizontal scrolling and range changes move the footer cells that are not frozen, so the
    // footer repaints.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->horizontalScrollBar(), &QScrollBar::rangeChanged, m_footer, qOverload<>(&QWidget::update));

    // Both headers share one handler, so a click on a frozen title sorts the same column index.
    // titleClicked is emitted even while title sorting is off.
    const auto clicked = [this](int column) {
        emit titleClicked(column);
        if (m_sortsByTitle)
            sortByColumnTitle(column);
    };
    connect(header, &QHeaderView::sectionClicked, this, clicked);
    connect(m_frozenView->horizontalHeader(), &QHeaderView::sectionClicked, this, clicked);
}

DataGrid::~DataGrid() = default;

QTableView *DataGrid::view() const
{
    return m_view;
}

QTableView *DataGrid::frozenView() const
{
    return m_frozenView;
}

// Focus and the current index always go to the scrolling view, which shares its selection model
// with the overlay. When the column is frozen the editor opens in the overlay, because the overlay
// covers that column in the scrolling view.
void DataGrid::editCell(const QModelIndex &index)
{
    // An invalid target, for example no further cell, leaves focus and the current cell unchanged.
    if (!index.isValid())
        return;
    m_view->setFocus();
    m_view->setCurrentIndex(index);
    QTableView *shows = index.column() < m_frozen ? m_frozenView : static_cast<QTableView *>(m_view);
    shows->edit(index);
}

QWidget *DataGrid::footer() const
{
    return m_footer;
}

// Connections to the previous data set are dropped first, so its signals no longer reach this
// grid.
void DataGrid::setDataSet(CachedDataSet *dataSet)
{
    for (const auto &c : m_modelConnections)
        disconnect(c);
    m_modelConnections.clear();
    m_dataSet = dataSet;
    m_view->setModel(dataSet);
    m_frozenView->setModel(dataSet);
    // setModel has just given the scrolling view a new selection model; sharing it makes one
    // selection show in both views.
    m_frozenView->setSelectionModel(m_view->selectionModel());
    // Cleared so that syncColumns applies every field width to the new columns again.
    m_appliedWidths.clear();
    m_sortColumn = -1;
    if (dataSet) {
        const auto sync = [this] { syncColumns(); };
        const auto footer = [this] { m_footer->update(); };
        m_modelConnections << connect(dataSet, &CachedDataSet::fieldsChanged, this, sync)
                           << connect(dataSet, &QAbstractItemModel::columnsInserted, this, sync)
                           << connect(dataSet, &QAbstractItemModel::modelReset, this,
                                      [this] {
                                          // A reset clears the sort arrow, applies the columns
                                          // again and refits their widths to the reloaded rows.
                                          setSortArrow(-1, Qt::AscendingOrder);
                                          syncColumns();
                                          fitColumnsToContents();
                                      })
                           << connect(dataSet, &QAbstractItemModel::dataChanged, this, footer)
                           << connect(dataSet, &QAbstractItemModel::rowsInserted, this, footer)
                           << connect(dataSet, &QAbstractItemModel::rowsRemoved, this, footer);
    }
    // Also reached with a null data set; syncColumns and fitColumnsToContents then return at once.
    syncColumns();
    fitColumnsToContents();
}

void DataGrid::fitColumnsToContents()
{
    // With no rows the columns keep the widths they have.
    if (!m_dataSet || m_dataSet->rowCount() == 0)
        return;
    // A long remark would push every other column out of sight.
    const int widest = qMax(defaultColumnWidth(), m_view->fontMetrics().averageCharWidth() * 40);
    for (int c = 0; c < m_dataSet->fieldCount(); ++c) {
        const DataField &f = m_dataSet->field(c);
        // Hidden fields are skipped. Fields with a displayWidth of their own are skipped too,
        // unless setFitsGivenWidths is on.
        if ((f.displayWidth > 0 && !m_fitsGivenWidths) || !f.visible)
            continue;
        // The cast reaches the public base declaration, because QTableView's override is
        // protected; the call still dispatches to QTableView's version.
        const int contents = static_cast<const QAbstractItemView *>(m_view)->sizeHintForColumn(c);
        // The wanted width is the larger of the contents and the title, capped at widest, and a
        // column only ever grows. E.g. contents 90, title 60, cap 280 and current width 100: the
        // width stays 100.
        const int wanted = qMin(qMax(contents, m_view->horizontalHeader()->sectionSizeHint(c)), widest);
        if (wanted > m_view->columnWidth(c))
            m_view->setColumnWidth(c, wanted);
    }
    // Copies the new widths to the overlay.
    updateFrozenColumns();
}

void DataGrid::syncColumns()
{
    if (!m_dataSet)
        return;
    const int count = m_dataSet->fieldCount();
    // Grows to one entry per field and is never shortened.
    while (m_appliedWidths.size() < count)
        m_appliedWidths.append(0);
    for (int c = 0; c < count; ++c) {
        const DataField &f = m_dataSet->field(c);
        m_view->setColumnHidden(c, !f.visible);
        // A displayWidth is applied only when it differs from the one last applied to that column,
        // so a width the user dragged survives a sync until the field's own width changes.
        if (f.displayWidth > 0 && f.displayWidth != m_appliedWidths[c]) {
            m_view->setColumnWidth(c, f.displayWidth);
            m_appliedWidths[c] = f.displayWidth;
        }
    }
    // A two-row title needs a taller header.
    m_view->horizontalHeader()->updateGeometry();
    // The height is fixed from GridHeader::sizeHint, which doubles while any shown title has two
    // rows.
    m_view->horizontalHeader()->setFixedHeight(m_view->horizontalHeader()->sizeHint().height());
    // Runs after the columns are hidden above, so the overlay hides the same columns.
    updateFrozenColumns();
    refreshFooter();
}

void DataGrid::setFrozenColumnCount(int count)
{
    // A negative count becomes 0; a count past the field count is clamped wherever it is used.
    m_frozen = qMax(0, count);
    updateFrozenColumns();
    m_footer->update();
}

// The overlay holds every column, but hides those past the frozen ones and any hidden in the
// scrolling view. Widths are copied so its sections line up, and it is shown only while at least
// one column is frozen.
void DataGrid::updateFrozenColumns()
{
    const int count = m_dataSet ? m_dataSet->fieldCount() : 0;
    const int frozen = qMin(m_frozen, count);
    m_frozenView->horizontalHeader()->setFixedHeight(m_view->horizontalHeader()->height());
    for (int c = 0; c < count; ++c) {
        m_frozenView->setColumnHidden(c, c >= frozen || m_view->isColumnHidden(c));
        m_frozenView->setColumnWidth(c, m_view->columnWidth(c));
    }
    m_frozenView->setVisible(frozen > 0);
    placeFrozenView();
}

// Adds up the widths of the shown columns among the first m_frozen. E.g. 3 frozen, widths 80, 60
// and 100, column 1 hidden: 180.
int DataGrid::frozenWidth() const
{
    if (!m_dataSet)
        return 0;
    const int frozen = qMin(m_frozen, m_dataSet->fieldCount());
    int width = 0;
    for (int c = 0; c < frozen; ++c)
        if (!m_view->isColumnHidden(c))
            width += m_view->columnWidth(c);
    return width;
}

void DataGrid::placeFrozenView()
{
    // The view lays itself out while the grid is still being built.
    if (!m_frozenView || (!m_frozenView->isVisibleTo(this) && m_frozen == 0))
        return;
    // The overlay starts inside the frame and after any row header. Its height covers the header
    // plus the viewport, so its own title row lies over the real one.
    const int frame = m_view->frameWidth();
    const int left = frame + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    m_frozenView->setGeometry(left, frame, frozenWidth(),
                              m_view->viewport()->height() + m_view->horizontalHeader()->height());
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFrozenView();
}

int DataGrid::columnWidth(int column) const
{
    return m_view->columnWidth(column);
}

void DataGrid::setColumnWidth(int column, int width)
{
    m_view->setColumnWidth(column, width);
}

bool DataGrid::isColumnHidden(int column) const
{
    return m_view->isColumnHidden(column);
}

int DataGrid::defaultColumnWidth() const
{
    return m_view->horizontalHeader()->defaultSectionSize();
}

QSize DataGrid::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    if (!m_dataSet)
        return base;
    // E.g. frame 1, scroll bar 17 and shown widths 300 and 500 give 819. That is cut to nine
    // tenths of the screen's available width, but is never below QWidget's own hint.
    int width = 2 * m_view->frameWidth() + m_view->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_dataSet->fieldCount(); ++c)
        if (!m_view->isColumnHidden(c))
            width += m_view->columnWidth(c);
    if (const QScreen *shown = screen())
        width = qMin(width, shown->availableGeometry().width() * 9 / 10);
    return {qMax(base.width(), width), base.height()};
}

void DataGrid::setupFooter(const QString &countField, const QString &sumFields)
{
    m_countField = countField;
    m_sumFields = sumFields;
    m_footerOn = true;
    m_footer->show();
    refreshFooter();
}

void DataGrid::refreshFooter()
{
    m_footer->update();
}

QString DataGrid::footerText(int column) const
{
    if (!m_footerOn || !m_dataSet || column < 0 || column >= m_dataSet->fieldCount())
        return {};
    const DataField &f = m_dataSet->field(column);
    // The count column is matched without regard to case and takes precedence over a sum.
    if (!m_countField.isEmpty() && f.name.compare(m_countField, Qt::CaseInsensitive) == 0)
        return QStringLiteral("合计(记录:%1)").arg(m_dataSet->rowCount());
    if (f.kind == FieldKind::Number && m_sumFields.contains(f.name, Qt::CaseInsensitive)) {
        // Painting calls this: a sum no value can hold is left out instead of failing the paint.
        try {
            return formatDecimal(m_dataSet->sum(column), f.displayFormat);
        } catch (const std::overflow_error &) {
            return {};
        }
    }
    return {};
}

QRect DataGrid::footerCellRect(int column) const
{
    // Hidden columns, a footer that is off and indexes out of range give an empty rectangle, which
    // the footer skips.
    if (!m_footerOn || !m_dataSet || column < 0 || column >= m_dataSet->fieldCount() || m_view->isColumnHidden(column))
        return {};
    const QHeaderView *header = m_view->horizontalHeader();
    const int origin = m_view->viewport()->mapTo(this, QPoint(0, 0)).x();
    // Frozen columns use their position from the header's start, because the overlay never
    // scrolls. Other columns use their scrolled position, which can lie under the overlay; the
    // footer's clipping hides that part.
    const int x = column < m_frozen ? origin + header->sectionPosition(column)
                                    : origin + header->sectionViewportPosition(column);
    // Taking y from the footer keeps the rectangle in grid coordinates.
    return QRect(x, m_footer->y(), header->sectionSize(column), m_footer->height());
}

void DataGrid::setSortArrow(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    // Both headers get the same arrow; column -1 hides it in both.
    for (QHeaderView *header : {m_view->horizontalHeader(), m_frozenView->horizontalHeader()}) {
        header->setSortIndicatorShown(column >= 0);
        header->setSortIndicator(column, order);
    }
}

void DataGrid::sortByColumnTitle(int column)
{
    if (!m_dataSet || column < 0 || column >= m_dataSet->fieldCount() || !m_dataSet->field(column).stored)
        return;
    // E.g. column 2 sorted ascending: a click on 2 sorts it descending, and a click on 3 sorts
    // ascending.
    const Qt::SortOrder order = (m_sortColumn == column && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder
                                                                                              : Qt::AscendingOrder;
    m_dataSet->sort(column, order);
    setSortArrow(column, order);
}

void DataGrid::setEditableColumnsReadOnly(bool readOnly)
{
    if (!m_dataSet)
        return;
    for (int c = 0; c < m_dataSet->fieldCount(); ++c) {
        // The field is copied, changed and written back through updateField, and only where its
        // read-only flag actually changes.
        DataField f = m_dataSet->field(c);
        if (f.editableTitle && f.readOnly != readOnly) {
            f.readOnly = readOnly;
            m_dataSet->updateField(c, f);
        }
    }
}

void widenForColumns(QWidget *window, const DataGrid *grid)
{
    // Activating the layout makes grid->width() the width at the window's present size.
    if (QLayout *layout = window->layout())
        layout->activate(); // places the grid at the window's present size
    const int missing = grid->sizeHint().width() - grid->width();
    if (missing <= 0)
        return;
    // The window grows by the shortfall, up to the screen's available width. E.g. hint 900, grid
    // 700 and window 720: the window becomes 920.
    int width = window->width() + missing;
    if (const QScreen *shown = window->screen())
        width = qMin(width, shown->availableGeometry().width());
    window->resize(width, window->height());
}
