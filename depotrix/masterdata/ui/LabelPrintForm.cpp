/*
 * Runs the label-print form: a tool bar, warehouse and category choices, and a grid over the label
 * list. The list does the lookups, filling, bar-code generation, saving and print rows, while the
 * form supplies the current warehouse and category. Typed goods codes and bar codes go through row
 * text handlers that ask the list to check them. Key presses of the children pass through the
 * form's event filter, where hot keys of the SPBQ range run commands before the grid sees them.
 * The same SPBQ name selects the print template.
 */
#include "depotrix/masterdata/ui/LabelPrintForm.h"

#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/masterdata/ui/GoodsPictureDialog.h"
#include "depotrix/masterdata/ui/StockInLinePickerDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/printing/DefaultTemplates.h"
#include "depotrix/shell/printing/PrintVariables.h"
#include "depotrix/shell/printing/ReportLayout.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/printing/PrintFormatDialog.h"
#include "depotrix/shell/ui/printing/PrintOutput.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"
#include "depotrix/shell/values/WarehouseList.h"

#include "common/Guarded.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Names both the hot-key range and the print template.
const QString kFormat = QStringLiteral("SPBQ");

// The hot-key commands of the label list (GG_KEY_HOT.XH in the range SPBQ).
constexpr int kPickGoods = 402;
constexpr int kShowPicture = 403;
constexpr int kFindGoods = 404;
constexpr int kDeleteLine = 801;

} // namespace

LabelPrintForm::LabelPrintForm(DataModule &dm, std::unique_ptr<GoodsChoosers> choosers, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_choosers(std::move(choosers)),
      m_labels(std::make_unique<GoodsLabelList>(dm.main(), dm.state(), dm.messages(), *m_choosers))
{
    const LoginState &state = dm.state();
    setWindowTitle(state.goodsWord + QStringLiteral("标签打印"));
    // The default stock-in chooser. An empty number means nothing was chosen, and fillFromStockIn
    // then does nothing. setStockInChooser can replace it.
    m_chooseStockIn = [this] {
        StockInLinePickerDialog dialog(m_dm, this);
        return dialog.exec() == QDialog::Accepted ? dialog.picker().number() : QString();
    };

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("增加[&A]"), this, &LabelPrintForm::addLine);
    bar->addAction(QStringLiteral("选择[&X]"), this, &LabelPrintForm::chooseGoods);
    bar->addAction(QStringLiteral("提取[&T]"), this, &LabelPrintForm::fillFromStock);
    bar->addAction(QStringLiteral("从[入库单]中提取") + state.goodsWord + QStringLiteral("[&K]"), this,
                   &LabelPrintForm::fillFromStockIn);
    bar->addAction(QStringLiteral("生成[&G]"), this, &LabelPrintForm::generateBarcodes);
    bar->addAction(QStringLiteral("保存[&S]"), this, &LabelPrintForm::save);
    bar->addAction(QStringLiteral("删除[&D]"), this, &LabelPrintForm::deleteAll);
    bar->addAction(QStringLiteral("格式[&F]"), this, &LabelPrintForm::printFormat);
    bar->addAction(QStringLiteral("打印[&P]"), this, &LabelPrintForm::print);
    bar->addAction(QStringLiteral("图片[&I]"), this, &LabelPrintForm::showCurrentPicture);

    m_warehouses = new QComboBox(this);
    QString defaultWarehouse = state.defaultWarehouse;
    guarded(dm.messages(), QStringLiteral("读取"), [&] {
        for (const WarehouseEntry &entry :
             openWarehouseList(dm.main(), QString(), warehouseRightFilter(state, col::BM), defaultWarehouse))
            m_warehouses->addItem(entry.name, entry.code);
    });
    // findData gives -1 when the default warehouse is not listed, or when reading failed and the
    // combo is empty; qMax turns that into the first entry.
    m_warehouses->setCurrentIndex(qMax(0, m_warehouses->findData(defaultWarehouse)));
    m_categories = new QComboBox(this);
    // Category choices come from the label list into a member data set. Each item shows MC and
    // keeps BM as its data, which fillFromStock passes on.
    m_labels->loadCategoryChoices(m_categoryRows);
    for (int row = 0; row < m_categoryRows.rowCount(); ++row)
        m_categories->addItem(m_categoryRows.text(row, col::MC), m_categoryRows.text(row, col::BM));

    auto *choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("仓库："), this));
    choices->addWidget(m_warehouses);
    choices->addWidget(new QLabel(QStringLiteral("提取库存") + state.goodsWord + QStringLiteral("类别："), this));
    choices->addWidget(m_categories);
    choices->addStretch(1);

    m_grid = new DataGrid(this);
    m_labels->load();
    m_grid->setDataSet(&m_labels->rows());
    describeColumns();
    m_grid->setupFooter(col::SPBM, col::SL);
    connect(m_grid->view(), &QTableView::doubleClicked, this, &LabelPrintForm::showCurrentPicture);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(choices);
    layout->addWidget(m_grid, 1);

    // A failed open is reported and leaves m_hotKeys default-constructed.
    guarded(dm.messages(), QStringLiteral("打开"), [&] { m_hotKeys = HotKeyTable::open(dm.main(), kFormat); });
    // Installed on every child that exists now, so hot keys work whichever control has focus.
    // Children created later are not filtered.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    enableEnterAsTab(this);
}

LabelPrintForm::~LabelPrintForm() = default;

QString LabelPrintForm::warehouse() const
{
    return m_warehouses->currentData().toString();
}

// Hides every field, then shows and captions only those named in the table, matching names
// case-insensitively. Only SPBM, SPTM and SL stay editable, and they are the only fields whose
// titles are marked editable.
void LabelPrintForm::describeColumns()
{
    CachedDataSet &rows = m_labels->rows();
    const LoginState &state = m_dm.state();
    const QList<std::pair<QString, QString>> captions = {
        {col::XH, QStringLiteral("序号")},        {col::SPBM, state.goodsWord + QStringLiteral("编码")},
        {col::SPTM, QStringLiteral("条码")},      {col::SPMC, state.goodsWord + QStringLiteral("名称")},
        {col::SX01, state.attributeLabels.at(0)}, {col::SX02, state.attributeLabels.at(1)},
        {col::SX03, state.attributeLabels.at(2)}, {col::JLDW, QStringLiteral("单位")},
        {col::SL, QStringLiteral("标签数")},      {col::DJ, QStringLiteral("单价")}};
    // Checked against the upper-cased field name, so these match only when the col constants are
    // upper case.
    const QStringList editable = {col::SPBM, col::SPTM, col::SL};
    for (int f = 0; f < rows.fieldCount(); ++f) {
        DataField field = rows.field(f);
        field.visible = false;
        for (const auto &[name, caption] : captions)
            if (field.name.compare(name, Qt::CaseInsensitive) == 0) {
                field.visible = true;
                field.label = caption;
            }
        const bool edited = editable.contains(field.name.toUpper());
        field.readOnly = !edited;
        field.editableTitle = edited;
        rows.updateField(f, field);
    }
    // A typed goods code is looked up in the current warehouse. The handler returns nullopt on a
    // failed lookup; otherwise it returns the code the lookup left in SPBM, not the text as typed.
    rows.setRowTextHandler(rows.fieldIndex(col::SPBM), [this](int row, const QString &text) -> std::optional<QVariant> {
        if (!m_labels->lookUpGoods(row, text.trimmed(), warehouse()))
            return std::nullopt;
        return m_labels->rows().value(row, col::SPBM);
    });
    // Once the list accepts a bar code, it is kept trimmed.
    rows.setRowTextHandler(rows.fieldIndex(col::SPTM), [this](int row, const QString &text) -> std::optional<QVariant> {
        if (!m_labels->enterBarcode(row, text.trimmed()))
            return std::nullopt;
        return text.trimmed();
    });
}

void LabelPrintForm::addLine()
{
    // The cursor goes to the new row's goods code cell, ready for typing.
    const int row = m_labels->rows().appendRow();
    m_grid->view()->setCurrentIndex(m_labels->rows().index(row, m_labels->rows().fieldIndex(col::SPBM)));
    m_grid->view()->setFocus();
}

void LabelPrintForm::chooseGoods()
{
    QStringList codes;
    if (!m_choosers->chooseGoods(codes))
        return;
    CachedDataSet &rows = m_labels->rows();
    for (const QString &code : codes) {
        // A line left empty by "增加" takes the first goods item.
        const int last = rows.rowCount() - 1;
        // Example: with rows A and B and an empty third row from 增加, choosing X and Y puts X in
        // row 3 and appends row 4 for Y. With no rows, last is -1 and a row is appended.
        const int row = last >= 0 && rows.text(last, col::SPBM).isEmpty() ? last : rows.appendRow();
        // The first code the lookup refuses ends the loop, and the codes after it are not added.
        if (!m_labels->lookUpGoods(row, code, warehouse(), true))
            break;
    }
}

void LabelPrintForm::fillFromStock()
{
    // The category combo's data is the chosen category's BM.
    m_labels->fillFromStock(warehouse(), m_categories->currentData().toString());
}

void LabelPrintForm::fillFromStockIn()
{
    const QString number = m_chooseStockIn();
    if (!number.isEmpty())
        m_labels->fillFromStockIn(number);
}

void LabelPrintForm::generateBarcodes()
{
    m_labels->generateBarcodes();
}

void LabelPrintForm::save()
{
    m_labels->save(false);
}

void LabelPrintForm::deleteAll()
{
    m_labels->deleteAll();
}

void LabelPrintForm::printFormat()
{
    showPrintFormatSetup(m_dm.printFormatScope(), PrintFormatKind::Document, kFormat, m_dm.messages(), this);
}

void LabelPrintForm::print()
{
    // A null sheet skips printing entirely.
    const std::unique_ptr<MemoryRowSource> sheet = m_labels->printRows();
    if (!sheet)
        return;
    LoginState &state = m_dm.state();
    guarded(m_dm.messages(), QStringLiteral("打印"), [&] {
        const PrintFormatChoice choice = getDocPrintFormat(m_dm.printFormatScope(), kFormat);
        const ReportTemplate report = loadPrintTemplate(choice, PrintFormatKind::Document, kFormat);
        // Labels have no header row, so the variable context gets an empty row source for it, with
        // an empty number and a default Decimal.
        MemoryRowSource noHeader({});
        const PrintVariableContext context{m_dm.main(), state, noHeader, *sheet, QString(), Decimal()};
        const LaidOutReport laidOut = layOutReport(
            report, sheet.get(), [&](const QString &name) -> std::optional<QString> {
                const QString value = getPrintVariable(context, name);
                // A variable that resolves to kEmptyVariable is reported to the layout as unknown,
                // not as that text.
                return value == kEmptyVariable ? std::nullopt : std::optional<QString>(value);
            });
        // Whether to preview comes from the chosen print format.
        outputReport(laidOut, choice.preview, m_dm.messages(), this);
    });
}

void LabelPrintForm::showCurrentPicture()
{
    const QModelIndex index = m_grid->view()->currentIndex();
    if (index.isValid())
        showGoodsPicture(m_dm, m_labels->rows().text(index.row(), col::SPBM), QString(), this);
}

int LabelPrintForm::currentLine() const
{
    const QModelIndex index = m_grid->view()->currentIndex();
    // -1 means there is no current cell; callers check for it.
    return index.isValid() ? index.row() : -1;
}

void LabelPrintForm::findGoodsLine()
{
    CachedDataSet &rows = m_labels->rows();
    int row = currentLine();
    // row goes in as the current line and is read afterwards as the found line. Out of range, for
    // example -1 on an empty list, leaves the cursor where it was.
    m_choosers->showSearchGoods(rows, row, false);
    if (row < 0 || row >= rows.rowCount())
        return;
    const QModelIndex current = m_grid->view()->currentIndex();
    // Keeps the column the user was in; with no current cell it falls back to the goods code.
    const int column = current.isValid() ? current.column() : rows.fieldIndex(col::SPBM);
    m_grid->view()->setCurrentIndex(rows.index(row, column));
    m_grid->view()->setFocus();
}

bool LabelPrintForm::runCommand(int command)
{
    switch (command) {
    case kPickGoods: {
        CachedDataSet &rows = m_labels->rows();
        // With no current cell (-1), the command starts at row 0. On an empty list the cursor
        // stays put, but the picker still opens and chooseGoods appends rows.
        const int row = qMax(currentLine(), 0);
        if (row < rows.rowCount())
            m_grid->view()->setCurrentIndex(rows.index(row, rows.fieldIndex(col::SPBM)));
        m_grid->view()->setFocus();
        chooseGoods();
        return true;
    }
    case kShowPicture:
        showCurrentPicture();
        return true;
    case kFindGoods:
        findGoodsLine();
        return true;
    case kDeleteLine:
        // Counts as handled even when there is no current line to delete.
        if (const int row = currentLine(); row >= 0)
            m_labels->rows().deleteRow(row);
        return true;
    default:
        return false;
    }
}

bool LabelPrintForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // A hot key consumes the event whether or not runCommand knew the command, so it never reaches
    // the grid.
    if (const int command = m_hotKeys.findCommand(*key); command != 0) {
        runCommand(command);
        return true;
    }
    // Lines come from "增加" and the pickers; Ctrl+Delete removes nothing.
    if (watched == m_grid->view()
        && (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier)))
        return true;
    return QWidget::eventFilter(watched, event);
}
