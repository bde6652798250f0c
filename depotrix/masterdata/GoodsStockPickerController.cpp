/*
 * Runs a read-only, paged grid of enabled goods with their summed stock, and keeps the ticks of a
 * GoodsSelection built from the caller's options. The constructor fixes the query scope
 * (warehouse, negative-stock rule, warehouse rights, every category) and lays out the grid's
 * fields. selectCategory, setPageSize and showPage rebuild the statement through goodsStockPage
 * and reload the rows. Each reload and each tick change calls showSelection again, so the
 * selection column matches m_selection. setFilter only stores the filter; it takes effect at the
 * next showPage.
 */
#include "depotrix/masterdata/GoodsStockPickerController.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/lookup/CategoryTree.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "common/IniFile.h"
#include "common/MessageSink.h"

namespace {

// The grid's columns in their order; the other goods columns the query reads stay hidden.
struct StockColumn {
    const char *name;
    FieldKind kind;
    bool visible;
    const char *label; // empty: the account set's captions decide
};

// Order matters: hideUnlistedColumns hides every field from index 1 + the count of these entries
// onward, so adding or removing an entry moves that boundary.
const StockColumn kStockColumns[] = {
    {col::BM, FieldKind::Text, true, ""},
    {col::TM, FieldKind::Text, true, ""},
    {col::MC, FieldKind::Text, true, ""},
    {col::SX01, FieldKind::Text, true, ""},
    {col::SX02, FieldKind::Text, true, ""},
    {col::SX03, FieldKind::Text, true, ""},
    {col::SX04, FieldKind::Text, false, ""},
    {col::JLDW, FieldKind::Text, true, "单位"},
    {col::SL, FieldKind::Number, true, "数量"},
    {col::DJ, FieldKind::Number, true, "单价"},
    {col::CB_FLAG, FieldKind::Text, false, "成本核算方式"},
    {col::HWBH, FieldKind::Text, true, "货位编号"},
    {col::JP, FieldKind::Text, true, "简拼"},
};

} // namespace

const QString GoodsStockPickerController::kSettingsSection = QStringLiteral("FormChoiceSP_KC");

GoodsStockPickerController::GoodsStockPickerController(Database &db, MessageSink &messages, const LoginState &state,
                                                       const QStringList &options)
    : m_db(db), m_messages(messages), m_state(state), m_selection(options)
{
    // The warehouse comes from the selection's mode word; GoodsStockScope::kAllWarehouses there
    // widens the stock join to every warehouse.
    m_scope.warehouse = m_selection.modeWord();
    m_scope.allowsNegativeStock = state.allowNegativeStock;
    // Starts on the root node, which goodsStockStatement does not filter by category.
    m_scope.category = nodedata::kAll;
    // This rights condition on CKBM is appended inside the stock subquery, so only visible
    // warehouses add to SL.
    m_scope.warehouseRights = warehouseRightFilter(state, col::CKBM);
    // The selection field goes in first, as field 0; hideUnlistedColumns counts on that.
    m_rows.addField(selectionField(m_selection));
    for (const StockColumn &c : kStockColumns) {
        DataField field;
        field.name = QString::fromLatin1(c.name);
        field.kind = c.kind;
        field.visible = c.visible;
        field.label = QString::fromUtf8(c.label);
        // SL is the summed K.SL from the stock join, not a BM_SP column, so it gets a two-decimal
        // format and is marked not stored.
        if (field.name == col::SL) {
            field.displayFormat = QStringLiteral("0.00");
            field.stored = false;
        }
        m_rows.addField(field);
    }
    // Picking goes through toggle, tickAll and untickAll, never through cell edits.
    m_rows.setReadOnly(true);
}

void GoodsStockPickerController::toggle(int row)
{
    m_selection.toggle(codeAt(row));
    showSelection(m_rows, m_selection);
}

void GoodsStockPickerController::tickAll()
{
    // Only the codes of the rows now loaded, i.e. the current page, are ticked.
    m_selection.tickAll(loadedCodes());
    showSelection(m_rows, m_selection);
}

void GoodsStockPickerController::untickAll()
{
    m_selection.untickAll(loadedCodes());
    showSelection(m_rows, m_selection);
}

bool GoodsStockPickerController::selectCategory(const QString &nodeData)
{
    // A new category restarts at page 1, because the old page number may lie past the new page
    // count.
    m_scope.category = nodeData;
    return showPage(1);
}

void GoodsStockPickerController::setFilter(const QString &item, const QString &text)
{
    // The alias is "S" because goodsStockStatement names BM_SP as S; nothing reloads until the
    // next showPage.
    m_scope.filter = makeGoodsFilter(m_state.attributeLabels, item, text, QStringLiteral("S"));
}

bool GoodsStockPickerController::setPageSize(int pageSize)
{
    // A negative size counts as 0, which reads everything in one statement and makes
    // filtersWhileTyping true.
    m_pages.pageSize = qMax(0, pageSize);
    return showPage(1);
}

bool GoodsStockPickerController::showPage(int page)
{
    return guarded(m_messages, QStringLiteral("查询"), [&] {
        BusyScope busy(m_messages);
        // The page state is changed on a copy and written back only after the rows are loaded, so
        // a load that does not finish leaves m_pages as it was.
        PageState wanted = m_pages;
        wanted.page = page;
        // goodsStockPage clamps wanted.page and fills the counts of wanted when paging is on.
        const SqlStatement statement = goodsStockPage(m_db, m_scope, wanted);
        m_rows.load(m_db, statement.sql, statement.params);
        // The rows come from S.*, so goods columns not in kStockColumns arrive as extra fields and
        // are hidden here.
        hideUnlistedColumns();
        showSelection(m_rows, m_selection);
        // An empty result zeroes the page line, also when paging is off and goodsStockPage left
        // earlier counts in place.
        if (m_rows.rowCount() == 0)
            wanted.pageCount = wanted.recordCount = 0;
        m_pages = wanted;
    });
}

void GoodsStockPickerController::readPageSize(const IniFile &settings)
{
    // A missing key gives 0 (no paging); a negative stored value counts as 0.
    m_pages.pageSize = qMax(0, settings.readInteger(kSettingsSection, QStringLiteral("PageSize"), 0));
}

void GoodsStockPickerController::writePageSize(IniFile &settings) const
{
    settings.writeInteger(kSettingsSection, QStringLiteral("PageSize"), m_pages.pageSize);
}

QString GoodsStockPickerController::codeAt(int row) const
{
    // An out-of-range row, such as -1 when no row is current, gives an empty code.
    return row >= 0 && row < m_rows.rowCount() ? m_rows.text(row, col::BM) : QString();
}

QStringList GoodsStockPickerController::loadedCodes() const
{
    QStringList codes;
    for (int row = 0; row < m_rows.rowCount(); ++row)
        codes << codeAt(row);
    return codes;
}

void GoodsStockPickerController::hideUnlistedColumns()
{
    // With the 13 entries of kStockColumns, listed is 14, so fields 14 and later are hidden.
    const int listed = 1 + int(std::size(kStockColumns)); // the selection column first
    for (int f = listed; f < m_rows.fieldCount(); ++f) {
        // Fields that are already hidden are skipped, so updateField runs only for those it
        // changes.
        if (!m_rows.field(f).visible)
            continue;
        DataField field = m_rows.field(f);
        field.visible = false;
        m_rows.updateField(f, field);
    }
}
