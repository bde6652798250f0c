/*
 * Finds business documents of one chosen kind. It wraps a DocumentSearch, which owns the result
 * table, fills the kind box from that search's kinds and adds a goods code field and an
 * audit-state box to the report frame's options. Choosing a kind switches the search, drops any
 * conditions, and enables the warehouse and goods fields as the kind allows. computeReport bundles
 * the period, the warehouse, the trimmed goods code, the audit choice and the rendered conditions
 * into one search. A double click hands the kind and the row's ID to the opener. Print and export
 * depend on the document rights of the current kind.
 */
#include "depotrix/reports/ui/DocumentSearchForm.h"

#include "depotrix/reports/ui/CodeFilterFields.h"
#include "depotrix/reports/ui/ConditionDialog.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "common/SqlValues.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

// Builds its own DocumentSearch from dm.main() and dm.state(); the private constructor takes one
// ready-made.
DocumentSearchForm::DocumentSearchForm(DataModule &dm, QWidget *parent)
    : DocumentSearchForm(dm, std::make_unique<DocumentSearch>(dm.main(), dm.state()), parent)
{
}

DocumentSearchForm::DocumentSearchForm(DataModule &dm, std::unique_ptr<DocumentSearch> search, QWidget *parent)
    : ReportForm(dm, search->table(), QStringLiteral("业务单据查找"), parent), m_dm(dm), m_search(std::move(search))
{
    startOnServerDay();
    hideCategory();
    m_kind = new QComboBox(this);
    // Each item's data is the kind's table, which chooseKind passes on and which openRow later
    // hands to the opener as the kind.
    guarded(m_dm.messages(), QStringLiteral("打开"), [this] {
        for (const SearchKind &kind : m_search->kinds())
            m_kind->addItem(kind.title, kind.table);
    });
    // A goods code that matches nothing stays as typed, and the search looks for it as it is.
    m_goods = new GoodsFilterField(m_dm, GoodsLookupRule{.alsoByName = true, .keepUnmatched = true}, this);
    // The items carry AuditChoice values as ints, which computeReport casts back; index 0, All, is
    // the starting choice.
    m_audit = new QComboBox(this);
    m_audit->addItem(QStringLiteral("全部"), int(AuditChoice::All));
    m_audit->addItem(QStringLiteral("已审核"), int(AuditChoice::Audited));
    m_audit->addItem(QStringLiteral("待审核"), int(AuditChoice::Pending));
    optionsLayout()->addWidget(new QLabel(QStringLiteral("单据类型"), this));
    optionsLayout()->addWidget(m_kind);
    optionsLayout()->addWidget(new QLabel(m_dm.state().goodsWord + QStringLiteral("编码："), this));
    optionsLayout()->addWidget(m_goods);
    optionsLayout()->addWidget(new QLabel(QStringLiteral("单据状态"), this));
    optionsLayout()->addWidget(m_audit);
    // Connected before computesFrom on the same signal, so Qt runs chooseKind first and the search
    // already has the new kind when the second handler runs.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &DocumentSearchForm::chooseKind);
    computesFrom(m_kind, &QComboBox::currentIndexChanged);
    computesFrom(m_audit, &QComboBox::currentIndexChanged);
    computesFrom(m_goods->codeEdit(), &QLineEdit::textChanged);
    connect(addCommand(QStringLiteral("条件[&T]"), QStringLiteral("tbTJ")), &QAction::triggered, this,
            &DocumentSearchForm::editConditions);
    grid()->setToolTip(QStringLiteral("双击 － 打开单据"));
    connect(grid()->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { openRow(index.row()); });
    // Items were added before this connect, so the first kind selected itself unseen; it is
    // applied here by hand.
    chooseKind();
}

void DocumentSearchForm::chooseKind()
{
    // -1 when no kinds were loaded; the search then keeps no kind.
    if (m_kind->currentIndex() < 0)
        return;
    guarded(m_dm.messages(), QStringLiteral("单据类型"),
            [this] { m_search->chooseKind(m_kind->currentData().toString()); });
    // A condition made for one kind means nothing to another.
    setConditions({}, {});
    enableWarehouse(m_search->hasWarehouse());
    m_goods->setEnabled(m_search->hasGoods());
    // A code typed for an earlier kind would otherwise still narrow a search whose kind has no
    // goods.
    if (!m_search->hasGoods())
        m_goods->setCodeAndName({});
}

QLineEdit *DocumentSearchForm::goodsEdit() const
{
    return m_goods->codeEdit();
}

void DocumentSearchForm::editConditions()
{
    // Unlike the summary and detail forms, passes an empty report key and the current kind's own
    // fields.
    ConditionDialog dialog(m_dm, QString(), m_search->fields(), this);
    // A cancelled dialog leaves the earlier conditions in place.
    if (dialog.exec() == QDialog::Accepted)
        setConditions(dialog.items(), dialog.conditions());
}

// Both lists are replaced whole, never merged; they are rendered again at each compute.
void DocumentSearchForm::setConditions(const QList<ConditionItem> &items, const QList<QueryCondition> &conditions)
{
    m_items = items;
    m_conditions = conditions;
}

void DocumentSearchForm::computeReport(const PeriodStockRequest &request)
{
    // The category is not passed on, and the code is trimmed, so " A01 " searches for "A01".
    DocumentSearchRequest search{request.from, request.to, request.warehouse, m_goods->code().trimmed(),
                                 AuditChoice(m_audit->currentData().toInt())};
    // The footer is set up only when the search reports success.
    if (m_search->search(search, renderConditions(m_dm.main().dialect(), m_items, m_conditions), m_dm.messages(),
                         progress()))
        grid()->setupFooter(col::ID, QStringLiteral("ZSL,ZJE"));
}

void DocumentSearchForm::openRow(int row)
{
    CachedDataSet &table = m_search->table();
    // No opener, or a row outside the table (for example -1), opens nothing.
    if (m_opener && row >= 0 && row < table.rowCount())
        m_opener(m_search->kind(), table.text(row, col::ID));
}

TablePrintRequest DocumentSearchForm::printRequest() const
{
    TablePrintRequest print;
    print.title = windowTitle();
    // The page footer shows the server date as the day the table was made.
    print.pageFooter = QStringLiteral("制表日期：") + dateText(m_dm.state().serverDate);
    print.landscape = true;
    print.paperNumber = 9;
    print.titleAlignment = 0;
    print.headerAlignment = 0;
    return print;
}

bool DocumentSearchForm::mayPrint()
{
    // Rights are checked for the current kind at each request, so switching kinds can change the
    // answer.
    return !lacksDocRight(m_dm.state(), m_search->kind(), QStringLiteral("Print"), m_dm.messages());
}

bool DocumentSearchForm::mayExport()
{
    return !lacksDocRight(m_dm.state(), m_search->kind(), QStringLiteral("Export"), m_dm.messages());
}
