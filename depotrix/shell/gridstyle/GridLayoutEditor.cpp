/*
 * Edits one operator's layout of one grid in two cached datasets. m_rows holds one row per column
 * (caption, width and shown flag, with XH as the column index), and m_locked holds the single
 * frozen-count row. open() fills them from the store or from the grid as it stands, save() writes
 * them, and close() copies them onto the grid through GridColumns. The cost rule is enforced in
 * two ways: dataChanged on m_rows and open() turn off the shown flag of any column the operator
 * may not read, and applyToGrid conceals such fields again at the end.
 */
#include "depotrix/shell/gridstyle/GridLayoutEditor.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/gridstyle/GridColumns.h"
#include "depotrix/shell/gridstyle/GridLayoutStore.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/StoredFlag.h"
#include "depotrix/shell/rights/FieldAccess.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/OperatorRights.h"

GridLayoutEditor::GridLayoutEditor(GridColumns &grid, Database &db, const OperatorRights &state, QString key,
                                   QString extra)
    : m_grid(grid), m_db(db), m_state(state), m_key(std::move(key)), m_extra(std::move(extra))
{
    // CZYBM and BBName are hidden but filled on every new row, because together with XH they key
    // the stored rows.
    m_rows.addField({.name = col::CZYBM, .visible = false});
    m_rows.addField({.name = col::BBName, .visible = false});
    m_rows.addField({.name = col::XH, .kind = FieldKind::Integer, .label = QStringLiteral("序号"), .readOnly = true});
    m_rows.addField({.name = col::DisplayName_Old, .label = QStringLiteral("栏名|默认"), .readOnly = true});
    m_rows.addField({.name = col::DisplayName_New, .label = QStringLiteral("栏名|自定义"), .editableTitle = true});
    m_rows.addField({.name = col::DisplayWidth,
                     .kind = FieldKind::Integer,
                     .label = QStringLiteral("栏宽"),
                     .editableTitle = true});
    m_rows.addField(
        {.name = col::AllowDisplay, .kind = FieldKind::Flag, .label = QStringLiteral("显示"), .editableTitle = true});

    m_locked.addField({.name = col::CZYBM});
    m_locked.addField({.name = col::BBName});
    m_locked.addField({.name = col::LS, .kind = FieldKind::Integer});

    // Any edit, including a check ticked in the dialog, is followed by switching the shown flag
    // back off on cost rows within the changed range.
    QObject::connect(
        &m_rows, &QAbstractItemModel::dataChanged, &m_rows,
        [this](const QModelIndex &from, const QModelIndex &to) { keepCostRowsHidden(from.row(), to.row()); });
}

void GridLayoutEditor::open()
{
    GridLayoutStore::loadColumnRows(m_db, m_rows, m_state.currentUserCode, m_key);
    GridLayoutStore::loadFrozenRow(m_db, m_locked, m_state.currentUserCode, m_key);

    const CachedDataSet *grid = m_grid.dataSet();
    // Without a dataset there are no columns, so widthOf is never called with a null grid.
    const int columns = grid ? grid->fieldCount() : 0;
    // A hidden section has no width of its own; its row keeps a usable one for when it is shown.
    const auto widthOf = [this, grid](int column) {
        if (!m_grid.isColumnHidden(column))
            return m_grid.columnWidth(column);
        const int designed = grid->field(column).displayWidth;
        return designed > 0 ? designed : m_grid.defaultColumnWidth();
    };
    // With no stored rows, one row is made per column, and XH is the grid's column index. Skipped
    // NotInLayout columns therefore leave gaps in XH. Captions, widths and visibility are taken as
    // the grid has them now.
    if (m_rows.rowCount() == 0) {
        for (int c = 0; c < columns; ++c) {
            const DataField &f = grid->field(c);
            if (f.tag == FieldTag::NotInLayout)
                continue;
            const int row = m_rows.appendRow();
            m_rows.setValue(row, col::CZYBM, m_state.currentUserCode);
            m_rows.setValue(row, col::BBName, m_key);
            m_rows.setValue(row, col::XH, c);
            m_rows.setValue(row, col::DisplayName_Old, f.caption());
            m_rows.setValue(row, col::DisplayWidth, widthOf(c));
            m_rows.setValue(row, col::AllowDisplay, f.visible ? QStringLiteral("T") : QStringLiteral("F"));
        }
    } else {
        // A stored width is kept only for a hidden column or an XH that no longer names a column.
        // Every visible column takes its current width.
        for (int row = 0; row < m_rows.rowCount(); ++row) {
            const int c = m_rows.value(row, col::XH).toInt();
            if (c >= 0 && c < columns && !m_grid.isColumnHidden(c))
                m_rows.setValue(row, col::DisplayWidth, widthOf(c));
        }
    }
    // After open() a frozen row always exists, so lockedColumns and setLockedColumns work from
    // then on.
    if (m_locked.rowCount() == 0) {
        const int row = m_locked.appendRow();
        m_locked.setValue(row, col::CZYBM, m_state.currentUserCode);
        m_locked.setValue(row, col::BBName, m_key);
        m_locked.setValue(row, col::LS, m_grid.frozenColumnCount());
    }
    // With no rows, last is -1 and nothing runs.
    keepCostRowsHidden(0, m_rows.rowCount() - 1);
}

int GridLayoutEditor::lockedColumns() const
{
    // Before open(), or with no frozen row, the count is 0.
    return m_locked.rowCount() > 0 ? int(m_locked.value(0, col::LS).toLongLong()) : 0;
}

void GridLayoutEditor::setLockedColumns(int count)
{
    // Negative counts become 0. Without a row, the value is not kept.
    if (m_locked.rowCount() > 0)
        m_locked.setValue(0, col::LS, qMax(0, count));
}

bool GridLayoutEditor::isLockedHidden(int row) const
{
    const CachedDataSet *grid = m_grid.dataSet();
    const int c = m_rows.value(row, col::XH).toInt();
    // A row whose XH names no column is never treated as a cost row.
    if (!grid || c < 0 || c >= grid->fieldCount())
        return false;
    return !mayReadField(m_state, grid->field(c), m_extra);
}

void GridLayoutEditor::keepCostRowsHidden(int first, int last)
{
    // first is clamped to 0 and the loop stops at the row count, so both the whole-range call from
    // open() and the model's ranges stay in bounds.
    for (int row = qMax(0, first); row <= last && row < m_rows.rowCount(); ++row)
        if (isLockedHidden(row) && isFlagOn(m_rows.text(row, col::AllowDisplay)))
            m_rows.setValue(row, col::AllowDisplay, QStringLiteral("F"));
}

bool GridLayoutEditor::hasRight(MessageSink *messages)
{
    if (m_granted)
        return true;
    // With a sink, the check can consult the database and report to the operator. Without one, it
    // reads only the operator's rights and says nothing. Only a check granted with a sink sets
    // m_granted, so the silent check from close() is repeated on each call.
    if (messages ? lacksOtherRight(m_db, m_state, rightkey::SetupBL, *messages)
                 : lacksOtherRight(m_state, rightkey::SetupBL))
        return false;
    if (messages)
        m_granted = true;
    return true;
}

bool GridLayoutEditor::save(MessageSink &messages)
{
    if (!hasRight(&messages))
        return false;
    try {
        // Both datasets go in one call. Either the column rows and the frozen count are written
        // together, or the exception is reported as a save failure and false is returned.
        CachedDataSet::applyAll(m_db, {&m_rows, &m_locked});
    } catch (const std::exception &e) {
        messages.failure(QStringLiteral("保存"), errorText(e));
        return false;
    }
    messages.info(QStringLiteral("保存成功！"));
    return true;
}

bool GridLayoutEditor::clear(MessageSink &messages)
{
    if (!hasRight(&messages))
        return false;
    // Deleting from the end keeps indices valid. The rows leave the table only at the next save.
    while (m_rows.rowCount() > 0)
        m_rows.deleteRow(m_rows.rowCount() - 1);
    return true;
}

bool GridLayoutEditor::close(MessageSink &messages)
{
    int shown = 0;
    for (int row = 0; row < m_rows.rowCount(); ++row)
        if (isFlagOn(m_rows.text(row, col::AllowDisplay)))
            ++shown;
    const int locked = lockedColumns();
    // The frozen count must stay below the number of shown columns: with 2 frozen and 2 shown,
    // closing is refused with "显示列不能少于3！". With no rows at all, the check is skipped.
    if (m_rows.rowCount() > 0 && locked >= shown) {
        messages.warn(QStringLiteral("显示列不能少于%1！").arg(locked + 1));
        return false;
    }
    // The frozen count and own captions apply even without the right; widths and visibility apply
    // only with it.
    m_grid.setFrozenColumnCount(locked);
    applyToGrid(hasRight(nullptr));
    return true;
}

void GridLayoutEditor::applyToGrid(bool withLayout)
{
    CachedDataSet *grid = m_grid.dataSet();
    if (!grid)
        return;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const int c = m_rows.value(row, col::XH).toInt();
        // Rows whose XH lies outside the grid's fields are skipped.
        if (c < 0 || c >= grid->fieldCount())
            continue;
        DataField f = grid->field(c);
        const QString caption = m_rows.text(row, col::DisplayName_New).trimmed();
        // A blank own caption leaves the field's label unchanged.
        if (!caption.isEmpty())
            f.label = caption;
        if (withLayout) {
            const int width = m_rows.value(row, col::DisplayWidth).toInt();
            // A width of zero or less leaves the column's width alone.
            if (width > 0)
                m_grid.setColumnWidth(c, width);
            f.visible = isFlagOn(m_rows.text(row, col::AllowDisplay));
        }
        grid->updateField(c, f);
    }
    // No stored row may bring a cost column back.
    applyCostHiding(*grid, m_state, m_extra);
}
