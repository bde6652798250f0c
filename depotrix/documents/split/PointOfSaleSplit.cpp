/*
 * Wraps a split DocumentSession opened from a stock-out line. The constructor puts a ReturningUi
 * in front of the caller's dialogs and gives it to the session, then keeps a pointer to the
 * session's SplitDocument rules. start opens a new document, fixes the header to the stock-out's
 * warehouse and the current user, and enters the stock-out goods as the source. When a goods,
 * new-goods or batch dialog returns through ReturningUi, returnedFromDialog enters that source
 * again. audit and cancelAudit keep a SplitResult taken from the header and the first line, and
 * takeSplitResult writes it into a stock-out line.
 */
#include "depotrix/documents/split/PointOfSaleSplit.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/session/LoginState.h"

#include <QScopeGuard>

// The dialogs of the split document: each answer is given once the activation rule has run.
class PointOfSaleSplit::ReturningUi : public DocumentUiPort {
public:
    ReturningUi(DocumentUiPort &ui, PointOfSaleSplit &owner) : m_ui(ui), m_owner(owner) {}
    std::optional<QString> chooseAmongGoods(const QList<GoodsRow> &matches) override
    {
        // The dialog's answer is held while returnedFromDialog runs, so the source is entered
        // again before the answer reaches the caller.
        const std::optional<QString> chosen = m_ui.chooseAmongGoods(matches);
        m_owner.returnedFromDialog();
        return chosen;
    }
    std::optional<QString> addNewGoods() override
    {
        const std::optional<QString> added = m_ui.addNewGoods();
        m_owner.returnedFromDialog();
        return added;
    }
    // Partner picks pass straight through: they do not trigger returnedFromDialog.
    std::optional<QString> chooseAmongPartners(const QList<PartnerRow> &matches) override
    {
        return m_ui.chooseAmongPartners(matches);
    }
    std::optional<BatchStock> chooseBatch(const QString &warehouse, const QString &goods) override
    {
        const std::optional<BatchStock> chosen = m_ui.chooseBatch(warehouse, goods);
        m_owner.returnedFromDialog();
        return chosen;
    }

private:
    DocumentUiPort &m_ui;
    PointOfSaleSplit &m_owner;
};

// m_ui must exist before m_session, because the session is handed *m_ui; the header declares the
// members in that order. m_split points into the session, which owns it.
PointOfSaleSplit::PointOfSaleSplit(Database &db, LoginState &login, MessageSink &messages, DocumentUiPort &ui,
                                   DocumentAuditor *auditor, const QString &warehouse, const QString &warehouseName,
                                   const QString &stockOutGoods)
    : m_db(db), m_warehouse(warehouse.trimmed()), m_warehouseName(warehouseName.trimmed()),
      m_stockOutGoods(stockOutGoods.trimmed()), m_ui(std::make_unique<ReturningUi>(ui, *this)),
      m_session(
          std::make_unique<DocumentSession>(db, login, messages, *m_ui, kindTraits(DocumentKind::Split), auditor)),
      m_split(&m_session->kindRules<SplitDocument>())
{
}

PointOfSaleSplit::~PointOfSaleSplit() = default;

bool PointOfSaleSplit::start()
{
    // Any outcome other than Created leaves the header untouched.
    if (m_session->openNew() != DocumentSession::OpenOutcome::Created)
        return false;
    // Always the stock-out's warehouse, whatever the operator's default or warehouse list.
    CachedDataSet &header = m_session->header();
    header.setValue(0, col::CKBM, m_warehouse);
    header.setValue(0, col::CKMC, m_warehouseName);
    header.setValue(0, col::JBRMC, m_session->loginState().currentUserName);
    if (!m_stockOutGoods.isEmpty())
        chooseSource(m_stockOutGoods, GoodsMatch::Code);
    return true;
}

void PointOfSaleSplit::returnedFromDialog()
{
    // chooseSource reaches the goods picker through this same ReturningUi, so the picker's return
    // calls back here. m_lookupRunning stops that call from starting a second lookup inside the
    // first.
    if (m_lookupRunning || m_session->state() != DocumentState::New || m_stockOutGoods.isEmpty())
        return;
    chooseSource(m_stockOutGoods, GoodsMatch::Code);
}

bool PointOfSaleSplit::chooseSource(const QString &text, GoodsMatch match)
{
    if (m_lookupRunning)
        return false;
    m_lookupRunning = true;
    // The flag is cleared on every exit from the lookup, including a thrown exception.
    const auto done = qScopeGuard([this] { m_lookupRunning = false; });
    return m_split->chooseSource(text, match);
}

bool PointOfSaleSplit::audit()
{
    if (!m_session->audit())
        return false;
    keepResult();
    return true;
}

bool PointOfSaleSplit::cancelAudit()
{
    if (!m_session->cancelAudit())
        return false;
    keepResult();
    return true;
}

void PointOfSaleSplit::keepResult()
{
    SplitResult result;
    result.source = m_session->header().text(0, col::SPBM).trimmed();
    if (m_session->lines().rowCount() > 0) {
        result.result = m_session->lines().text(0, col::SPBM).trimmed();
        result.batch = m_session->lines().text(0, col::PH).trimmed();
    }
    m_result = result;
}

// Nothing is written for an empty source or result, or for a stock-out that is closed or already
// audited.
int takeSplitResult(DocumentSession &stockOut, int currentRow, const SplitResult &result)
{
    if (result.source.isEmpty() || result.result.isEmpty() || !stockOut.isOpen() || stockOut.isAudited())
        return -1;
    CachedDataSet &lines = stockOut.lines();
    int row = -1;
    // The current row is reused only when it is empty or holds the split's source goods (letter
    // case ignored). Otherwise row stays -1 and fillGoods chooses where the goods go.
    if (currentRow >= 0 && currentRow < lines.rowCount()) {
        const QString goods = lines.text(currentRow, col::SPBM).trimmed();
        if (goods.isEmpty() || goods.compare(result.source, Qt::CaseInsensitive) == 0)
            row = currentRow;
    }
    const LineEntry::FillResult filled = stockOut.lineEntry().fillGoods(result.result, LineEntry::FillMode::Picked,
                                                                        row);
    if (filled.row < 0)
        return -1;
    // The batch goes through userEdit, as if typed, and only when it differs from what fillGoods
    // left on the line.
    if (lines.text(filled.row, col::PH).trimmed() != result.batch)
        stockOut.lineEntry().userEdit(filled.row, col::PH, result.batch);
    return filled.row;
}
