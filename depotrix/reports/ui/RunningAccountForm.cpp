/*
 * Builds the stock-in or stock-out running account window on ReportForm, around a RunningAccount
 * it owns. The public constructor makes the account for the chosen side. The private constructor
 * wires the partner filter, the 条件 command, the operator's column layout and the double click. A
 * change of the partner code recomputes. editConditions only stores the dialog's choices through
 * setConditions. computeReport renders those choices in the main database's dialect and passes
 * them with the dates, the warehouse and the trimmed partner code. openRow hands the row's
 * document number to the opener set by setDocumentOpener.
 */
#include "depotrix/reports/ui/RunningAccountForm.h"

#include "depotrix/reports/ui/CodeFilterFields.h"
#include "depotrix/reports/ui/ConditionDialog.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

RunningAccountForm::RunningAccountForm(DataModule &dm, AccountSide side, QWidget *parent)
    : RunningAccountForm(dm, std::make_unique<RunningAccount>(dm.main(), dm.state(), side), parent)
{
}

// ReportForm is initialised from account->table() before m_account takes the pointer. The base
// comes first in initialisation order, so the pointer is still valid there.
RunningAccountForm::RunningAccountForm(DataModule &dm, std::unique_ptr<RunningAccount> account, QWidget *parent)
    : ReportForm(dm, account->table(), account->caption(), parent), m_dm(dm), m_account(std::move(account))
{
    hideCategory();
    choosePeriod(QStringLiteral("今天"));
    m_partner = new PartnerFilterField(dm, m_account->partnerPickerKind(), this);
    optionsLayout()->addWidget(new QLabel(QStringLiteral("往来单位："), this));
    optionsLayout()->addWidget(m_partner);
    // Every edit of the partner code text recomputes the report, not only a completed lookup.
    computesFrom(m_partner->codeEdit(), &QLineEdit::textChanged);
    connect(addCommand(QStringLiteral("条件[&T]"), QStringLiteral("tbTJ")), &QAction::triggered, this,
            &RunningAccountForm::editConditions);
    // The operator's own layout, which also shows the user-defined fields one has ticked.
    addColumnLayout(m_account->layoutKey());
    grid()->setToolTip(QStringLiteral("双击－打开单据"));
    connect(grid()->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { openRow(index.row()); });
    usePrintFormat(m_account->reportKey());
}

QLineEdit *RunningAccountForm::partnerEdit() const
{
    return m_partner->codeEdit();
}

void RunningAccountForm::editConditions()
{
    // The account's user fields go to the dialog so they can be offered among its condition items.
    ConditionDialog dialog(m_dm, m_account->reportKey(), std::nullopt, this, m_account->userFields());
    // A cancelled dialog keeps the earlier conditions. Accepted ones are only stored and apply
    // from the next compute.
    if (dialog.exec() == QDialog::Accepted)
        setConditions(dialog.items(), dialog.conditions());
}

void RunningAccountForm::setConditions(const QList<ConditionItem> &items, const QList<QueryCondition> &conditions)
{
    m_items = items;
    m_conditions = conditions;
}

void RunningAccountForm::computeReport(const PeriodStockRequest &request)
{
    // When compute returns false, the footer setup below is skipped.
    if (!m_account->compute({request.from, request.to, request.warehouse, m_partner->code().trimmed()},
                            renderConditions(m_dm.main().dialect(), m_items, m_conditions), progress()))
        return;
    // The footer sums SL and JE beside the ID column. In the test, quantities 2 and 5 give 7.00.
    grid()->setupFooter(col::ID, QStringLiteral("SL,JE"));
}

void RunningAccountForm::openRow(int row)
{
    CachedDataSet &table = m_account->table();
    // Nothing opens when no opener is set or the row lies outside the table, such as -1 from an
    // invalid index.
    if (m_opener && row >= 0 && row < table.rowCount())
        m_opener(m_account->documentTitle(), table.text(row, col::ID));
}
