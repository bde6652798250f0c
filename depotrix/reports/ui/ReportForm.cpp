/*
 * Implements the common report window. The constructor builds the tool bar, the filter row and the
 * grid bound to the report's table, then subclasses adjust it through the protected helpers.
 * compute() switches off the enabled tool bar actions and calls computeReport with the filters
 * read into a PeriodStockRequest. It does this under a ProgressWindow whose address also serves as
 * the computing flag. Filter changes wired through computesFrom call forgetResult, which empties
 * the table unless a computation runs. Template printing passes only the rows the grid shows.
 */
#include "depotrix/reports/ui/ReportForm.h"

#include "depotrix/reports/ReportChoices.h"
#include "depotrix/reports/ui/TableOutput.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "common/NoticeCaption.h"
#include "common/ui/ProgressWindow.h"
#include "depotrix/masterdata/ui/GoodsPictureDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/printing/ReportTemplate.h"
#include "depotrix/shell/printing/ShownRowSource.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/GridLayoutDialog.h"
#include "depotrix/shell/ui/grid/GridStyle.h"
#include "depotrix/shell/ui/lookup/CategoryTreeWidget.h"
#include "depotrix/shell/ui/lookup/SearchCombo.h"
#include "depotrix/shell/ui/printing/PrintFormatDialog.h"
#include "depotrix/shell/ui/printing/PrintOutput.h"
#include "depotrix/shell/ui/values/DateBox.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"
#include "depotrix/shell/ui/values/PeriodPickers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each choice carries its code as item data; findData returns -1 when no entry has allCode(),
// which leaves the box with no current item.
void fillChoices(QComboBox *box, const QList<WarehouseEntry> &choices)
{
    for (const WarehouseEntry &choice : choices)
        box->addItem(choice.name, choice.code);
    box->setCurrentIndex(box->findData(allCode()));
}

} // namespace

// m_table is held by reference, so the table must stay alive as long as the form.
ReportForm::ReportForm(DataModule &dm, CachedDataSet &table, const QString &caption, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_table(table)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_compute = m_toolBar->addAction(QStringLiteral("汇总[&H]"), this, &ReportForm::compute);
    m_compute->setObjectName(QStringLiteral("tbHZ"));
    m_toolBar->addAction(QStringLiteral("导出[&O]"), this, &ReportForm::exportTable)
        ->setObjectName(QStringLiteral("tbDC"));
    m_toolBar->addAction(QStringLiteral("打印[&P]"), this, &ReportForm::print)
        ->setObjectName(QStringLiteral("tbPrint"));
    // Exit closes the parent widget when there is one (the frame holding the form), otherwise the
    // form itself; compute() triggers this action to finish a close asked for mid-computation.
    m_exit = m_toolBar->addAction(QStringLiteral("退出[&E]"), this, [this] {
        if (QWidget *frame = parentWidget())
            frame->close();
        else
            close();
    });
    m_exit->setObjectName(QStringLiteral("tbExit"));
    layout->addWidget(m_toolBar);
    // The filters are added before the grid, so they sit above it in the vertical layout.
    buildFilters(layout);
    m_grid = new DataGrid(this);
    m_grid->setFitsGivenWidths(true);
    // A failure loading the decimal formats is reported, but construction goes on and the grid
    // still gets the table.
    guarded(m_dm.messages(), QStringLiteral("打开"),
            [this] { applyComputedNumberFormats(m_table, DecimalFormats::load(m_dm.main())); });
    m_grid->setDataSet(&m_table);
    layout->addWidget(m_grid, 1);
    enableEnterAsTab(this);
}

void ReportForm::buildFilters(QBoxLayout *layout)
{
    auto *filters = new QHBoxLayout;
    m_period = new QComboBox(this);
    fillPeriodCombo(*m_period);
    // The default period runs from the first day of today's month to today, where today is the
    // server date if valid, else the local clock; on the 17th of a month it gives the 1st to the
    // 17th.
    const QDate today = m_dm.state().serverDate.isValid() ? m_dm.state().serverDate : QDate::currentDate();
    m_from = new DateBox(QDate(today.year(), today.month(), 1), m_dm.messages(), this);
    m_to = new DateBox(today, m_dm.messages(), this);
    // Choosing a named period rewrites both date boxes through applyPeriod relative to the
    // captured today; those edits then fire dateChanged and so forget the current result.
    connect(m_period, &QComboBox::currentTextChanged, this,
            [this, today](const QString &name) { applyPeriod(name, today, *m_from, *m_to); });
    m_warehouse = new QComboBox(this);
    m_category = new QComboBox(this);
    // If loading fails, both boxes can stay empty; request() then leaves warehouse and category as
    // PeriodStockRequest sets them, since currentIndex() is -1.
    guarded(m_dm.messages(), QStringLiteral("打开"), [this] {
        fillChoices(m_warehouse, reportWarehouseChoices(m_dm.main(), m_dm.state()));
        fillChoices(m_category, reportCategoryChoices(m_dm.main()));
    });
    // These connections are made after fillChoices, so the index changes made while filling do not
    // forget anything.
    computesFrom(m_from, &QDateEdit::dateChanged);
    computesFrom(m_to, &QDateEdit::dateChanged);
    computesFrom(m_warehouse, &QComboBox::currentIndexChanged);
    computesFrom(m_category, &QComboBox::currentIndexChanged);
    // Each filter group sits in its own container widget, so hidePeriod, hideWarehouse and
    // hideCategory hide its labels and controls together.
    m_periodBox = new QWidget(this);
    auto *period = new QHBoxLayout(m_periodBox);
    period->setContentsMargins(0, 0, 0, 0);
    period->addWidget(m_period);
    period->addWidget(new QLabel(QStringLiteral("从"), m_periodBox));
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("到"), m_periodBox));
    period->addWidget(m_to);
    filters->addWidget(m_periodBox);
    m_warehouseBox = new QWidget(this);
    auto *warehouse = new QHBoxLayout(m_warehouseBox);
    warehouse->setContentsMargins(0, 0, 0, 0);
    warehouse->addWidget(new QLabel(QStringLiteral("仓库"), m_warehouseBox));
    warehouse->addWidget(m_warehouse);
    filters->addWidget(m_warehouseBox);
    m_categoryBox = new QWidget(this);
    auto *category = new QHBoxLayout(m_categoryBox);
    category->setContentsMargins(0, 0, 0, 0);
    category->addWidget(new QLabel(QStringLiteral("类别"), m_categoryBox));
    category->addWidget(m_category);
    filters->addWidget(m_categoryBox);
    // m_options stays empty until a subclass adds choices through optionsLayout() or
    // addGoodsFilter; the stretch after it packs all groups to the left.
    m_options = new QHBoxLayout;
    filters->addLayout(m_options);
    filters->addStretch(1);
    layout->addLayout(filters);
}

PeriodStockRequest ReportForm::request() const
{
    PeriodStockRequest request;
    request.from = m_from->date();
    request.to = m_to->date();
    if (m_warehouse->currentIndex() >= 0)
        request.warehouse = m_warehouse->currentData().toString();
    request.warehouseText = m_warehouse->currentText().trimmed(); // without its indentation
    // Once useCategoryTree has run, the tree replaces the category box as the source: the current
    // node's data, or allCode() when no node is current.
    if (m_categoryTree)
        request.category = m_categoryTree->currentItem() ? nodeData(m_categoryTree->currentItem()) : allCode();
    else if (m_category->currentIndex() >= 0)
        request.category = m_category->currentData().toString();
    return request;
}

void ReportForm::setPeriod(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

void ReportForm::setWarehouse(const QString &code)
{
    // A code missing from the list is appended, named by its looked-up name, or by the code itself
    // when the name comes back empty or the lookup fails, and then selected; allCode() itself is
    // never appended.
    int index = m_warehouse->findData(code);
    if (index < 0 && code != allCode()) {
        // A row's warehouse that the list leaves out (disabled since, or a sub-warehouse of a granted
        // one): the report computes on that warehouse, never silently on another.
        QString name;
        guarded(m_dm.messages(), QStringLiteral("打开"), [&] { name = reportWarehouseName(m_dm.main(), code); });
        m_warehouse->addItem(name.isEmpty() ? code : name, code);
        index = m_warehouse->count() - 1;
    }
    // Selecting a different index emits currentIndexChanged, which forgets the shown result like
    // any user change.
    if (index >= 0)
        m_warehouse->setCurrentIndex(index);
}

QAction *ReportForm::addCommand(const QString &text, const QString &name)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    // The action is only placed; the caller connects its triggered signal.
    m_toolBar->insertAction(m_exit, action);
    return action;
}

void ReportForm::hidePeriod()
{
    m_periodBox->hide();
}

void ReportForm::hideCategory()
{
    m_categoryBox->hide();
}

void ReportForm::hideWarehouse()
{
    m_warehouseBox->hide();
}

void ReportForm::enableWarehouse(bool on)
{
    // Switching off first moves the box to the all-code entry, so the request cannot keep naming
    // one warehouse while the box is locked.
    if (!on)
        setWarehouse(allCode());
    m_warehouse->setEnabled(on);
}

void ReportForm::choosePeriod(const QString &name)
{
    // An unknown name gives findText -1 and so clears the selection instead of choosing a period.
    m_period->setCurrentIndex(m_period->findText(name));
}

void ReportForm::startOnServerDay()
{
    // Copies the end date, which buildFilters set to today, into the start; this makes a one-day
    // period and fires dateChanged.
    m_from->setDate(m_to->date());
}

void ReportForm::showPictureOnDoubleClick(std::function<QString(int row)> goodsOfRow)
{
    m_grid->setToolTip(QStringLiteral("双击－显示图例(片)"));
    // Invalid indexes are ignored; whatever goodsOfRow returns for the row, empty included, goes
    // to showGoodsPicture.
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, [this, goodsOfRow](const QModelIndex &index) {
        if (index.isValid())
            showGoodsPicture(m_dm, goodsOfRow(index.row()), QString(), this);
    });
}

std::function<QString(int row)> ReportForm::goodsColumn(const QString &field) const
{
    // The function captures this, so it must not outlive the form; a row at or past rowCount()
    // gives an empty string.
    return [this, field](int row) { return row < m_table.rowCount() ? m_table.text(row, field) : QString(); };
}

void ReportForm::addColumnLayout(const QString &layoutKey)
{
    connect(addCommand(QStringLiteral("表栏[&B]"), QStringLiteral("tbBL")), &QAction::triggered, this,
            [this, layoutKey] {
                showGridLayoutDialog(*m_grid, m_dm.main(), m_dm.state(), m_dm.messages(), layoutKey, {}, this);
            });
    // The saved layout is applied once now; a failure is reported and leaves the grid as it was.
    guarded(m_dm.messages(), QStringLiteral("打开"),
            [this, &layoutKey] { applyGridStyle(*m_grid, m_dm.main(), m_dm.state(), layoutKey); });
}

// Moves the grid out of the form's vertical layout into a row beside the tree; the cast relies on
// layout() being the QVBoxLayout the constructor installed.
void ReportForm::useCategoryTree()
{
    m_categoryBox->hide();
    m_categoryTree = new QTreeWidget(this);
    m_categoryTree->setHeaderHidden(true);
    m_categoryTree->setMaximumWidth(220);
    auto *box = qobject_cast<QBoxLayout *>(layout());
    box->removeWidget(m_grid);
    auto *beside = new QHBoxLayout;
    beside->addWidget(m_categoryTree);
    beside->addWidget(m_grid, 1);
    box->addLayout(beside, 1);
    const CategorySource categories = CategorySource::goodsCategories();
    guarded(m_dm.messages(), QStringLiteral("打开"), [this, &categories] {
        fillCategoryTree(m_categoryTree, m_dm.main(), categories, m_dm.state().goodsWord + QStringLiteral("类别"),
                         TreeMode::Enabled);
    });
    // A null item, or a change made while the tree is being filled, is ignored; otherwise the
    // node's children are loaded and the report computes at once, unlike box changes, which only
    // forget the result.
    connect(m_categoryTree, &QTreeWidget::currentItemChanged, this, [this, categories](QTreeWidgetItem *current) {
        if (!current || isTreeFilling(m_categoryTree))
            return;
        guarded(m_dm.messages(), QStringLiteral("打开"),
                [this, &categories] { expandCategory(m_categoryTree, m_dm.main(), categories, TreeMode::Enabled); });
        compute();
    });
}

// Changing the field clears the text, which fires textChanged and so reapplies the filter with an
// empty text.
void ReportForm::addGoodsFilter(std::function<bool(int row)> filtered)
{
    m_filtered = std::move(filtered);
    m_filterField = new QComboBox(this);
    fillSearchCombo(m_filterField, goodsSearchFields(m_dm.state().attributeLabels));
    m_filterText = new QLineEdit(this);
    m_options->addWidget(new QLabel(QStringLiteral("过滤："), this));
    m_options->addWidget(m_filterField);
    m_options->addWidget(m_filterText);
    connect(m_filterField, &QComboBox::currentIndexChanged, m_filterText, &QLineEdit::clear);
    connect(m_filterText, &QLineEdit::textChanged, this, &ReportForm::applyGoodsFilter);
}

// A row is hidden only when m_filtered(row) is true and the text does not match, so rows it
// rejects, such as totals, stay shown; columns the table lacks read as a null QVariant. compute()
// calls this after each run so new rows are filtered too.
void ReportForm::applyGoodsFilter()
{
    if (!m_filterText)
        return;
    const SearchFilter filter = makeGoodsFilter(m_dm.state().attributeLabels, m_filterField->currentText(),
                                                m_filterText->text().trimmed());
    QTableView *view = m_grid->view();
    for (int row = 0; row < m_table.rowCount(); ++row) {
        const auto field = [this, row](const QString &column) {
            return m_table.hasField(column) ? m_table.value(row, column) : QVariant();
        };
        view->setRowHidden(row, m_filtered(row) && !filter.matches(field));
    }
}

Progress *ReportForm::progress() const
{
    return m_progress;
}

void ReportForm::compute()
{
    if (isComputing())
        return; // the statement of the running computation is still being read
    // The date check applies only while the period is visible; reports that hide it compute with
    // whatever dates the boxes hold.
    if (!m_periodBox->isHidden() && m_to->date() < m_from->date()) {
        m_dm.messages().warn(QStringLiteral("截止日期不能早于起始日期！"), kNoticeCaption);
        return;
    }
    // Only actions enabled now are switched off and remembered, so an action a subclass had
    // disabled stays disabled afterwards.
    QList<QAction *> switchedOff;
    for (QAction *action : m_toolBar->actions())
        if (action->isEnabled() && !action->isSeparator()) {
            action->setEnabled(false);
            switchedOff << action;
        }
    {
        // The window lives only in this block; m_progress points at it so isComputing() is true
        // and progress() can reach it, and it is reset before the window is destroyed.
        ProgressWindow window(this, windowTitle(), QStringLiteral("正在汇总，请稍候..."));
        m_progress = &window;
        // m_hasResult is set only when guarded reports success; a failure leaves the flag as it
        // was.
        if (guarded(m_dm.messages(), QStringLiteral("汇总"), [this] { computeReport(request()); }))
            m_hasResult = true;
        m_progress = nullptr;
    }
    for (QAction *action : switchedOff)
        action->setEnabled(true);
    applyGoodsFilter();
    // A close asked for during the computation is carried out now through the exit action, which
    // closes the frame or the form.
    if (m_closeWhenStopped) {
        m_closeWhenStopped = false;
        m_exit->trigger();
    }
}

void ReportForm::forgetResult()
{
    // A choice moved while a computation runs does not undo the rows it is computing.
    if (isComputing() || (!m_hasResult && m_table.rowCount() == 0))
        return;
    // With no result flag and an already empty table there is nothing to forget; otherwise 打印
    // waits for the next 汇总.
    m_hasResult = false;
    clearResult();
}

void ReportForm::clearResult()
{
    m_table.clearRows();
}

void ReportForm::closeEvent(QCloseEvent *event)
{
    if (!isComputing()) {
        QWidget::closeEvent(event);
        return;
    }
    // Closed while computing: the computation stops at its next step, and the window closes then.
    event->ignore();
    // compute() reads this flag once computeReport returns; cancel() asks the running computation,
    // which reaches the window through progress(), to stop.
    m_closeWhenStopped = true;
    m_progress->cancel();
}

void ReportForm::exportTable()
{
    if (!mayExport())
        return;
    exportTableToExcel(m_dm, m_table, exportTitle(), this);
}

void ReportForm::print()
{
    // Nothing prints before the first successful computation, or after a filter change has
    // forgotten its result.
    if (!m_hasResult || !mayPrint())
        return;
    if (m_printFormat.fileName.isEmpty())
        printShownTable(m_dm, m_table, printRequest(), this);
    else
        printThroughTemplate();
}

void ReportForm::printThroughTemplate()
{
    guarded(m_dm.messages(), QStringLiteral("打印"), [this] {
        // Template loading and layout errors are reported under 打印. Only rows the grid has not
        // hidden reach the layout, so the goods filter narrows the print; with rows 0 to 4 and
        // rows 1 and 3 hidden, shown is {0, 2, 4}.
        const ReportTemplate report = loadTemplateFile(m_printFormat.fileName);
        QList<int> shown;
        for (int row = 0; row < m_table.rowCount(); ++row)
            if (!m_grid->view()->isRowHidden(row))
                shown << row;
        ShownRowSource rows(m_table, shown);
        const LaidOutReport laidOut = layOutReport(report, &rows, variableResolver(templateVariables()));
        outputReport(laidOut, m_printFormat.preview, m_dm.messages(), this);
    });
}

// The format is looked up at once and again after each setup dialog, so print() uses the stored
// choice.
void ReportForm::usePrintFormat(const QString &shortName)
{
    m_printShortName = shortName;
    connect(addCommand(QStringLiteral("格式[&G]"), QStringLiteral("tbPrintFormat")), &QAction::triggered, this,
            &ReportForm::setUpPrintFormat);
    findPrintFormat();
}

void ReportForm::findPrintFormat()
{
    // A lookup failure is reported and leaves m_printFormat unchanged.
    guarded(m_dm.messages(), QStringLiteral("打印格式"),
            [this] { m_printFormat = getReportPrintFormat(m_dm.printFormatScope(), m_printShortName); });
}

void ReportForm::setUpPrintFormat()
{
    // The format is read again whatever the dialog did, so a cancelled dialog simply reloads the
    // same choice.
    showPrintFormatSetup(m_dm.printFormatScope(), PrintFormatKind::Report, m_printShortName, m_dm.messages(), this);
    findPrintFormat();
}
