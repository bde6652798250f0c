/*
 * A dialog for editing one warehouse's stocktake preparation list, whose rows and rules belong to
 * PreparationList. Goods reach the list through several routes: the scan box, typing into the grid
 * through PreparationDelegate, the F3 goods picker, the Excel row import and a counting device's
 * file. When a typed or scanned text matches several goods, the list asks GoodsPort, which shows
 * the goods matches dialog. The members are built in declaration order: choosers, then the port
 * over them, then the list over the port, so the list is destroyed first. The quantity box
 * remembers its value on focus-in, and that value is restored when the list refuses a correction.
 */
#include "depotrix/documents/ui/StocktakePreparationDialog.h"

#include "depotrix/documents/ui/MissedGoodsDialog.h"
#include "depotrix/masterdata/ui/DialogGoodsChoosers.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/ShownColumnsModel.h"
#include "depotrix/shell/excel/DataSetExportSource.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"
#include "depotrix/shell/ui/excel/ExcelRowImportDialog.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"
#include "depotrix/shell/values/NumericText.h"

#include "common/Guarded.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Only these two columns get editable titles; every other column is made read only in the
// constructor.
const QStringList kEditable{col::SPBM, col::SPSL};

// A code typed into the grid is looked up as goods; a count is checked as a number.
class PreparationDelegate : public QStyledItemDelegate {
public:
    // Holds references to the dialog's list and message sink, and is parented to the dialog so it
    // cannot outlive either.
    PreparationDelegate(PreparationList &list, MessageSink &messages, QObject *parent)
        : QStyledItemDelegate(parent), m_list(list), m_messages(messages)
    {
    }
    // The model argument is ignored and values are written through the list, so entering goods
    // runs the list's own rules. An editor that is not a QLineEdit writes nothing.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        const QString field = m_list.rows().field(index.column()).name;
        // The goods code column is matched case-insensitively. A blank or all-space entry leaves
        // the row untouched, and any other entry is passed on untrimmed as a typed entry for this
        // row.
        if (field.compare(col::SPBM, Qt::CaseInsensitive) == 0) {
            if (!line->text().trimmed().isEmpty())
                m_list.enterGoods(line->text(), PreparationList::Entry::Typed, index.row());
        } else if (const std::optional<QVariant> value = setNumericText(line->text(), 4, QStringLiteral("数量"),
                                                                        m_messages)) {
            // Reached only when setNumericText yields a value (four decimals, named 数量 in its
            // messages). Otherwise the cell keeps its old value.
            m_list.rows().setValue(index.row(), field, *value);
        }
    }

private:
    PreparationList &m_list;
    MessageSink &m_messages;
};

} // namespace

// Several goods match a typed or scanned text: the goods matches dialog.
class StocktakePreparationDialog::GoodsPort : public DocumentUiPort {
public:
    explicit GoodsPort(DialogGoodsChoosers &choosers) : m_choosers(choosers) {}
    // Copies the matches into a four-column set (code, barcode, name, unit) for the dialog, one
    // row per match in the same order. The answer is the chosen row's code.
    std::optional<QString> chooseAmongGoods(const QList<GoodsRow> &matches) override
    {
        CachedDataSet rows;
        for (const char *name : {col::BM, col::TM, col::MC, col::JLDW})
            rows.addField({.name = QString::fromLatin1(name)});
        for (const GoodsRow &goods : matches) {
            const int row = rows.appendRow();
            rows.setValue(row, col::BM, goods.code);
            rows.setValue(row, col::TM, goods.barcode);
            rows.setValue(row, col::MC, goods.name);
            rows.setValue(row, col::JLDW, goods.unit);
        }
        // The dialog reports its choice through this index. A true result from showGoodsMatches,
        // or an index outside the rows, yields no code.
        int chosen = 0;
        if (m_choosers.showGoodsMatches(rows, chosen) || chosen < 0 || chosen >= rows.rowCount())
            return std::nullopt;
        return rows.text(chosen, col::BM);
    }
    // This port never adds new goods and never chooses partners; both questions get no answer.
    std::optional<QString> addNewGoods() override { return std::nullopt; }
    std::optional<QString> chooseAmongPartners(const QList<PartnerRow> &) override { return std::nullopt; }
    // The preparation list asks for no batch.
    std::optional<BatchStock> chooseBatch(const QString &, const QString &) override { return std::nullopt; }

private:
    DialogGoodsChoosers &m_choosers;
};

// The dialog title carries the warehouse's display name, while the list itself is keyed by the
// warehouse code.
StocktakePreparationDialog::StocktakePreparationDialog(DataModule &dm, const QString &warehouse,
                                                       const QString &warehouseName, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_choosers(std::make_unique<DialogGoodsChoosers>(dm, this)),
      m_port(std::make_unique<GoodsPort>(*m_choosers)),
      m_list(std::make_unique<PreparationList>(dm.main(), dm.state(), dm.messages(), *m_port, warehouse))
{
    setWindowTitle(QStringLiteral("登记盘点准备表(仓库：") + warehouseName + QStringLiteral(")"));
    // A failed load is reported under 打开, and the dialog is still built over whatever rows the
    // list holds.
    guarded(dm.messages(), QStringLiteral("打开"), [&] { m_list->load(); });
    CachedDataSet &rows = m_list->rows();
    const QString goods = dm.state().goodsWord;
    const struct {
        const char *name;
        QString label;
    } captions[] = {{col::XH, QStringLiteral("序号")},           {col::SPBM, goods + QStringLiteral("编码")},
                    {col::SPTM, goods + QStringLiteral("条码")}, {col::SPMC, goods + QStringLiteral("名称")},
                    {col::JLDW, QStringLiteral("单位")},         {col::SPSL, QStringLiteral("数量")},
                    {col::HWBH, QStringLiteral("货位编号")}};
    // Each field first takes the attribute captions from the login state, and the fixed captions
    // below then override them. For example, SPSL is titled 数量 whatever applyFieldLabel gave it.
    for (int f = 0; f < rows.fieldCount(); ++f) {
        DataField field = rows.field(f);
        applyFieldLabel(field, dm.state()); // the attributes' own captions
        for (const auto &c : captions)
            if (field.name.compare(QString::fromLatin1(c.name), Qt::CaseInsensitive) == 0)
                field.label = c.label;
        // editableTitle and readOnly are always opposites here, so only SPBM and SPSL can be
        // edited.
        field.editableTitle = kEditable.contains(field.name, Qt::CaseInsensitive);
        field.readOnly = !field.editableTitle;
        // Unlike the other name checks, this one is case-sensitive.
        field.visible = !(field.name == col::CKBM || field.name == col::SX04 || field.name == col::CB);
        rows.updateField(f, field);
    }

    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action gets an object name so it can be found by that name, and it runs its lambda in
    // the dialog's context.
    const auto tool = [&](const char *name, const QString &text, auto run) {
        QAction *action = tools->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, run);
    };
    tool("save", QStringLiteral("保存[&S]"), [this] { m_list->save(); });
    tool("import", QStringLiteral("导入[&I]"), [this] { importRows(); });
    tool("export", QStringLiteral("导出[&O]"), [this] { exportRows(); });
    tool("print", QStringLiteral("打印[&P]"), [this] { printRows(); });
    // The goods word is captured by value, and every 商品 in the help text is replaced with it.
    tool("hotKeys", QStringLiteral("热键[&H]"), [this, goods] {
        QString text = QStringLiteral("F1-输入焦点定位[商品编码] F2-输入焦点定位[商品条码] F3-选择商品 F4-搜索商品");
        m_dm.messages().info(text.replace(QStringLiteral("商品"), goods), QStringLiteral("[热键]提示："));
    });
    tool("exit", QStringLiteral("退出[&E]"), [this] { reject(); });
    layout->addWidget(tools);

    m_grid = new DataGrid(this);
    m_grid->setDataSet(&rows);
    // The delegate decides what an edited cell does to the list; the view's own editing only
    // supplies the text.
    m_grid->view()->setItemDelegate(new PreparationDelegate(*m_list, dm.messages(), this));
    // The view's events pass through eventFilter unchanged, because only the quantity box is
    // handled there.
    m_grid->view()->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("编码或条码："), this));
    m_scan = new QLineEdit(this);
    m_scan->setObjectName(QStringLiteral("scanBox"));
    setControlRoles(m_scan, ControlRole::KeepsEnter); // a scanner ends each code with Enter
    connect(m_scan, &QLineEdit::returnPressed, this, &StocktakePreparationDialog::scanEntered);
    entry->addWidget(m_scan, 1);
    entry->addWidget(new QLabel(QStringLiteral("数量："), this));
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QStringLiteral("quantityBox"));
    // Lets eventFilter record the quantity at focus-in, the value quantityLeft falls back to.
    m_quantity->installEventFilter(this);
    connect(m_quantity, &QLineEdit::editingFinished, this, &StocktakePreparationDialog::quantityLeft);
    entry->addWidget(m_quantity);
    const auto button = [&](const char *name, const QString &text, auto run) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, a QPushButton in a QDialog is auto-default, and Enter pressed in the scan
        // or quantity box could click it.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, run);
        entry->addWidget(b);
    };
    button("insertRow", QStringLiteral("插入"), [this] { m_list->appendRow(); });
    // Deletes the current row, or the last row when no cell is current. Nothing happens when the
    // list is empty, because currentRow is then -1.
    button("deleteRow", QStringLiteral("删除"), [this] {
        if (currentRow() >= 0)
            m_list->rows().deleteRow(currentRow());
    });
    button("clear", QStringLiteral("清空盘点准备表(&C)"), [this] { m_list->clear(); });
    // Alt+I is the tool bar's 导入; the device file gets a letter of its own.
    button("device", QStringLiteral("导入盘点机数据(&D)"), [this] { chooseDeviceFile(); });
    button("missed", QStringLiteral("查看漏盘") + goods + QStringLiteral("(&L)"), [this] { showMissedGoods(); });
    layout->addLayout(entry);
    resize(960, 600);
    // The fixed size is only a starting point that widenForColumns may enlarge to fit the grid.
    widenForColumns(this, m_grid);
    m_scan->setFocus();
}

StocktakePreparationDialog::~StocktakePreparationDialog() = default;

// With no valid current cell this falls back to the last row, so 5 rows and no selection give 4,
// and an empty list gives -1. Callers treat -1 as "no row".
int StocktakePreparationDialog::currentRow() const
{
    const QModelIndex index = m_grid->view()->currentIndex();
    return index.isValid() ? index.row() : m_list->rows().rowCount() - 1;
}

void StocktakePreparationDialog::scanEntered()
{
    const QString text = m_scan->text().trimmed();
    // Enter on an empty scan box moves focus onward instead of entering anything.
    if (text.isEmpty()) {
        focusNextChild();
        return;
    }
    // The list returns the row it filled or counted, or a negative number when the text matched no
    // goods.
    const int row = m_list->enterGoods(text, PreparationList::Entry::Scanned, currentRow());
    if (row >= 0) {
        // Puts the current cell on that row's count column and shows 1 in the quantity box, so the
        // next quantity entry corrects the scanned row.
        m_grid->view()->setCurrentIndex(m_list->rows().index(row, m_list->rows().fieldIndex(col::SPSL)));
        m_quantity->setText(QStringLiteral("1"));
    } else {
        QApplication::beep();
    }
    // The scan box is cleared on success and on failure alike, ready for the next code.
    m_scan->clear();
}

void StocktakePreparationDialog::quantityLeft()
{
    const QString typed = m_quantity->text();
    // The list gets the row, the value remembered at focus-in and the new text. When it refuses,
    // the old value is shown again and focus stays in the box.
    if (!m_list->correctQuantity(currentRow(), m_remembered, typed)) {
        m_quantity->setText(m_remembered.toString());
        return;
    }
    // An accepted entry becomes the new remembered value; text that is not a number is remembered
    // as zero. For example, remembered 1 and typed 3 gives remembered 3, and focus returns to the
    // scan box.
    m_remembered = parseNumber(typed).value_or(Decimal());
    m_scan->setFocus();
}

bool StocktakePreparationDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Text that is not a number is remembered as zero. The event is always passed on, so the box
    // still gets its focus.
    if (watched == m_quantity && event->type() == QEvent::FocusIn)
        m_remembered = parseNumber(m_quantity->text().trimmed()).value_or(Decimal());
    return QDialog::eventFilter(watched, event);
}

void StocktakePreparationDialog::keyPressEvent(QKeyEvent *event)
{
    // The row is clamped to 0, so on an empty list this index points at a row that does not exist.
    const QModelIndex goodsCell = m_list->rows().index(std::max(currentRow(), 0), m_list->rows().fieldIndex(col::SPBM));
    switch (event->key()) {
    case Qt::Key_F1:
        m_grid->view()->setFocus();
        m_grid->view()->setCurrentIndex(goodsCell);
        return;
    case Qt::Key_F2:
        m_scan->setFocus();
        return;
    case Qt::Key_F3:
        pickGoods();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Returns at once when the picker is cancelled.
void StocktakePreparationDialog::pickGoods()
{
    QStringList codes;
    if (!m_choosers->chooseGoods(codes))
        return;
    int row = currentRow();
    // The first code fills the current row, or a new row when the list is empty, and each later
    // code gets a newly appended row. For example, codes A, B, C with row 2 current put A in row 2
    // and B and C in two appended rows.
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (row < 0 || i > 0)
            row = m_list->appendRow();
        m_list->enterGoods(codes.at(i), PreparationList::Entry::Picked, row);
    }
}

void StocktakePreparationDialog::importRows()
{
    // Imports with the KC_Pdzbb template and the list's hooks. Costing is refilled only when at
    // least one row came in, and its errors are reported under 导入.
    if (importExcelRows(this, m_dm.main(), m_dm.messages(), m_list->rows(), m_dm.state(), QStringLiteral("KC_Pdzbb"),
                        m_list->importHooks())
        > 0)
        guarded(m_dm.messages(), QStringLiteral("导入"), [this] { m_list->refillCosting(); });
}

void StocktakePreparationDialog::exportRows()
{
    // Exports every row of the list under a 黑体 18 title, starting in the account's import and
    // export folder.
    exportToExcel(this, DataSetExportSource(m_list->rows()),
                  ExcelTitle{QStringLiteral("盘点准备表"), QStringLiteral("黑体"), 18}, m_dm.messages(),
                  m_dm.state().inOutPath);
}

void StocktakePreparationDialog::printRows()
{
    // Any failure while building or previewing is reported under 打印. The columns come through a
    // ShownColumnsModel over the rows, printed landscape with the server date in the footer.
    guarded(m_dm.messages(), QStringLiteral("打印"), [this] {
        TablePrintRequest request;
        request.title = QStringLiteral("盘点准备表");
        request.landscape = true;
        request.pageFooter = QStringLiteral("制表日期：")
                             + m_dm.state().serverDate.toString(QStringLiteral("yyyy-MM-dd"));
        const ShownColumnsModel shown(m_list->rows());
        previewTable(request, shown, this);
    });
}

void StocktakePreparationDialog::chooseDeviceFile()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择盘点机文件"), m_dm.state().inOutPath,
                                                      QStringLiteral("盘点机文件 (*.xlsx *.xls *.csv)"));
    // A cancelled file dialog returns an empty name, and nothing is imported.
    if (!file.isEmpty())
        importDeviceFile(file);
}

void StocktakePreparationDialog::importDeviceFile(const QString &fileName)
{
    m_list->importDeviceFile(fileName);
    // After the import the current cell goes to the first row's goods code, but only when the list
    // has rows.
    if (m_list->rows().rowCount() > 0)
        m_grid->view()->setCurrentIndex(m_list->rows().index(0, m_list->rows().fieldIndex(col::SPBM)));
}

void StocktakePreparationDialog::showMissedGoods()
{
    MissedGoodsSource source;
    // Compares the warehouse's goods against this preparation list and shows the result modally.
    source.against = MissedGoodsSource::Against::Preparation;
    source.warehouse = m_list->warehouse();
    MissedGoodsDialog(m_dm, source, this).exec();
}

void StocktakePreparationDialog::reject()
{
    // Esc, closing the window and the 退出 tool all come here. Confirmation is asked only when the
    // list has unsaved changes, and a refusal keeps the dialog open.
    if (m_list->hasPendingChanges() && !m_dm.messages().confirm(QStringLiteral("数据还没有保存，您确信要退出吗？")))
        return;
    QDialog::reject();
}
