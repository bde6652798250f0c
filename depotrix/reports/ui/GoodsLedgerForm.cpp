/*
 * Shows the movement ledger of one goods item. Enter in the search field lists matching goods in
 * the goods box. Each goods change refills the batch box, and computeReport computes the ledger
 * for the chosen goods, batch, warehouse and period. openGoods comes in from another report, picks
 * the exact code, adding it to the list if needed, and computes at once. The two extra commands
 * write through LedgerCorrections, which works on the same ledger, and a double click opens a
 * row's document by its LX and ID.
 */
#include "depotrix/reports/ui/GoodsLedgerForm.h"

#include "common/Guarded.h"
#include "common/NoticeCaption.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/lookup/SearchFilter.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>

namespace {

// Lets the delegating constructor build the ledger with the module's messages.
std::unique_ptr<GoodsLedger> makeLedger(DataModule &dm)
{
    return std::make_unique<GoodsLedger>(dm.main(), dm.state(), dm.messages());
}

} // namespace

GoodsLedgerForm::GoodsLedgerForm(DataModule &dm, QWidget *parent) : GoodsLedgerForm(dm, makeLedger(dm), parent) {}

// m_corrections takes *m_ledger, which is valid only because m_ledger is declared before
// m_corrections; swapping those fields would dereference an empty pointer.
GoodsLedgerForm::GoodsLedgerForm(DataModule &dm, std::unique_ptr<GoodsLedger> ledger, QWidget *parent)
    : ReportForm(dm, ledger->table(), ledger->caption(), parent), m_dm(dm), m_ledger(std::move(ledger)),
      m_corrections(dm.main(), dm.state(), dm.messages(), *m_ledger)
{
    hideCategory();
    connect(addCommand(QStringLiteral("更新库存[&U]"), QStringLiteral("tbUpdateKC")), &QAction::triggered, this,
            &GoodsLedgerForm::updateStock);
    connect(addCommand(QStringLiteral("重摊成本[&C]"), QStringLiteral("tbUpdateCB")), &QAction::triggered, this,
            &GoodsLedgerForm::reapportionCost);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(m_dm.state().goodsWord + QStringLiteral("编码"));
    setControlRoles(m_search, ControlRole::KeepsEnter); // Enter fills the goods list
    m_goods = new QComboBox(this);
    m_goods->setMinimumContentsLength(16);
    m_batch = new QComboBox(this);
    m_batch->setMinimumContentsLength(10);
    optionsLayout()->addWidget(new QLabel(m_dm.state().goodsWord, this));
    optionsLayout()->addWidget(m_search);
    optionsLayout()->addWidget(m_goods);
    optionsLayout()->addWidget(new QLabel(QStringLiteral("批号"), this));
    optionsLayout()->addWidget(m_batch);
    connect(m_search, &QLineEdit::returnPressed, this, &GoodsLedgerForm::searchGoods);
    // fillBatches is connected before computesFrom, so the batch list is refilled before the
    // second handler of the same signal runs.
    connect(m_goods, &QComboBox::currentIndexChanged, this, [this] { fillBatches(); });
    // The search refills the goods list without a signal; every goods change refills the batch list.
    computesFrom(m_goods, &QComboBox::currentIndexChanged);
    computesFrom(m_batch, &QComboBox::currentIndexChanged);
    grid()->setToolTip(QStringLiteral("双击 － 打开单据"));
    connect(grid()->view(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { openRow(index.row()); });
}

void GoodsLedgerForm::openRow(int row)
{
    CachedDataSet &table = m_ledger->table();
    if (!m_opener || row < 0 || row >= table.rowCount())
        return;
    const QString number = table.text(row, col::ID);
    // Rows with an empty ID, such as the opening and total rows, open nothing.
    if (!number.isEmpty())
        m_opener(table.text(row, col::LX), number);
}

void GoodsLedgerForm::searchGoods()
{
    guarded(m_dm.messages(), QStringLiteral("查询"), [this] {
        const SearchFilter filter = makeGoodsFilter(m_dm.state().attributeLabels, QStringLiteral("编码"),
                                                    m_search->text().trimmed());
        QSqlQuery query = findGoods(m_dm.main(), filter);
        // Blocked so that clearing and each added item fire no fillBatches or computesFrom
        // handler; the batches are refilled once below.
        QSignalBlocker block(m_goods);
        m_goods->clear();
        while (query.next())
            m_goods->addItem(query.value(col::BM).toString() + u' ' + query.value(col::MC).toString(),
                             query.value(col::BM));
    });
    // Runs even when the search failed, so the batches always match whatever the goods box now
    // shows.
    fillBatches();
}

void GoodsLedgerForm::fillBatches()
{
    // Cleared first, so no goods, a failed query or a goods item without batches leaves the list
    // empty.
    m_batch->clear();
    if (m_goods->currentIndex() < 0)
        return;
    guarded(m_dm.messages(), QStringLiteral("查询"), [this] {
        m_batch->addItems(m_ledger->batchChoices(m_ledger->goods(m_goods->currentData().toString())));
        // Picks the last batch; with none, count()-1 is -1 and nothing is selected.
        m_batch->setCurrentIndex(m_batch->count() - 1);
    });
}

void GoodsLedgerForm::openGoods(const QString &code, const QString &warehouse)
{
    // The all-warehouses code leaves the form's warehouse as it was.
    if (warehouse != allCode())
        setWarehouse(warehouse);
    m_search->setText(code);
    searchGoods();
    // The exact code (letter case ignored, as the database compares), never another goods whose code
    // contains it: when the search's first goods leave it out, it joins the list.
    int exact = m_goods->findData(code, Qt::UserRole, Qt::MatchFixedString);
    if (exact < 0) {
        LedgerGoods goods;
        // guarded returns false on failure, and the form is then left as the search left it.
        if (!guarded(m_dm.messages(), QStringLiteral("查询"), [&] { goods = m_ledger->goods(code); }))
            return;
        if (goods.code.isEmpty()) {
            // A code the goods list no longer holds: no ledger of another goods stands in for it.
            m_ledger->clear();
            // Not blocked, so when a goods item was chosen the change also empties the batch list.
            m_goods->setCurrentIndex(-1);
            const QString word = m_dm.state().goodsWord;
            m_dm.messages().warn(word + QStringLiteral("资料中没有编码为[") + code + QStringLiteral("]的") + word
                                     + QStringLiteral("，不能查看它的进出流水帐！"),
                                 kNoticeCaption);
            return;
        }
        // Blocked so the inserted item and the selection below trigger nothing; the batches and
        // the ledger are then refreshed explicitly, in that order.
        QSignalBlocker block(m_goods);
        m_goods->insertItem(0, goods.code + u' ' + goods.name, goods.code);
        exact = 0;
    }
    {
        QSignalBlocker block(m_goods);
        m_goods->setCurrentIndex(exact);
    }
    fillBatches();
    compute();
}

void GoodsLedgerForm::computeReport(const PeriodStockRequest &request)
{
    // The code is looked up afresh, and an unknown or missing choice yields an empty code and the
    // warning.
    const LedgerGoods goods = m_goods->currentIndex() < 0 ? LedgerGoods{}
                                                          : m_ledger->goods(m_goods->currentData().toString());
    if (goods.code.isEmpty()) {
        m_dm.messages().warn(QStringLiteral("请先选择") + m_dm.state().goodsWord + u'！', kNoticeCaption);
        return;
    }
    // With no batches the batch text is empty.
    m_ledger->compute({goods, m_batch->currentText(), request.warehouse, request.from, request.to});
}

void GoodsLedgerForm::updateStock()
{
    m_corrections.updateStock();
}

void GoodsLedgerForm::reapportionCost()
{
    // -1 when no row is current; canReapportion decides whether that row may be reapportioned.
    const int row = grid()->view()->currentIndex().row();
    if (!m_ledger->hasRows() || !m_corrections.canReapportion(row))
        return;
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("重新分摊成本"),
                                               QStringLiteral("请输入新分摊的成本均价："), QLineEdit::Normal,
                                               m_corrections.defaultPrice(row).toString(), &ok);
    if (!ok)
        return;
    // A negative result leaves the current row alone; otherwise it is the row to select
    // afterwards.
    const int moved = m_corrections.reapportionCost(row, text);
    if (moved >= 0)
        grid()->view()->setCurrentIndex(grid()->view()->model()->index(moved, 0));
}
