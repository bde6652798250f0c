/*
 * Performs the two corrections a goods ledger allows: overwriting a stock row with the ledger's
 * closing balance, and re-pricing one document's lines at a typed unit price. Both work from the
 * ledger's last request and table and check preconditions with warnings before touching data. All
 * writes run inside one Transaction under guarded, which reports a failure and yields false. After
 * a re-pricing the ledger is computed again and the document's row is found anew, because row
 * positions may shift. reapportionCost does not check the right itself, so the form calls
 * canReapportion and defaultPrice first with the same shown row.
 */
#include "depotrix/reports/LedgerCorrections.h"

#include "depotrix/reports/AverageCost.h"
#include "depotrix/reports/GoodsLedger.h"

#include "common/Database.h"
#include "common/DeferredMessageSink.h"
#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"
#include "common/WriterLock.h"
#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/posting/ClosedYear.h"
#include "depotrix/documents/posting/StockPoster.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/values/Rounding.h"

#include <QSqlQuery>

#include <optional>

namespace {

// Used only in the refusal message; the kinds themselves are listed in repricedKind.
const QString kRepricedKinds = QStringLiteral("入库单.出库单.调拨单.盘点单及期初库存单");

// The kinds whose lines may be re-priced; their tables come only from here.
std::optional<DocumentKind> repricedKind(const QString &title)
{
    // Matches the ledger's LX text against each of the five kinds' titles. Any other type text
    // yields nullopt.
    for (DocumentKind kind : {DocumentKind::StockIn, DocumentKind::StockOut, DocumentKind::Transfer,
                              DocumentKind::Stocktake, DocumentKind::OpeningStock})
        if (kindTraits(kind).title == title)
            return kind;
    return std::nullopt;
}

QVariant bind(Decimal value)
{
    return toBindValue(QVariant::fromValue(value));
}

Decimal cellOf(CachedDataSet &table, int row, int field)
{
    const QVariant value = table.value(row, field);
    // An invalid or null cell reads as a default Decimal instead of going through a failed
    // conversion.
    return value.isValid() && !value.isNull() ? value.value<Decimal>() : Decimal();
}

} // namespace

LedgerCorrections::LedgerCorrections(Database &db, const LoginState &state, MessageSink &messages, GoodsLedger &ledger)
    : m_db(db), m_state(state), m_messages(messages), m_ledger(ledger)
{
}

void LedgerCorrections::warn(const QString &text)
{
    m_messages.show({text, kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk});
}

bool LedgerCorrections::updateStock()
{
    // hasRows refuses a ledger with no rows. lacksOtherRight is given the message sink, so this
    // function adds no warning of its own for a missing right.
    if (!m_ledger.hasRows() || lacksOtherRight(m_db, m_state, rightkey::KCTZ, m_messages))
        return false;
    const LedgerRequest &request = m_ledger.lastRequest();
    if (request.warehouse == allCode()) {
        warn(QStringLiteral("请先选择具体的[仓库]作为条件汇总！"));
        return false;
    }
    // Goods whose cost flag is "A", compared without regard to case, are refused unless a batch
    // was chosen.
    if (request.goods.costFlag.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0 && request.batch.isEmpty()) {
        warn(QStringLiteral("请先选择具体的[批号]作为条件汇总！"));
        return false;
    }
    bool refused = false;
    // Looks for any other warehouse whose code starts with this one's code, i.e. a sub-warehouse.
    // For "01", a warehouse "0101" matches the pattern and differs from "01", so the update is
    // refused. One hit is enough, hence the limit of 1. A query failure makes guarded return false
    // and stops here.
    const bool checked = guarded(m_messages, QStringLiteral("更新库存"), [&] {
        const QVariant sub = m_db.scalar(QStringLiteral("select 1 from BM_CK where ")
                                             + m_db.dialect().likeExpression(col::BM) + QStringLiteral(" and BM <> ?")
                                             + m_db.dialect().limitClause(1),
                                         {SqlDialect::startsWithPattern(request.warehouse), request.warehouse});
        refused = sub.isValid();
    });
    if (!checked)
        return false;
    if (refused) {
        warn(QStringLiteral("该仓库含有下级仓库，请先选择末级[仓库]作为条件汇总！"));
        return false;
    }
    // A range ending before the server date would write a past balance as the current stock.
    if (request.to < m_state.serverDate) {
        warn(QStringLiteral("请先汇总到今天的结存，再更新库存！"));
        return false;
    }
    if (!m_messages.confirm(QStringLiteral("您确信要以台帐中的结存数量.均价.金额更新库存明细(动态)表吗?")))
        return false;
    return guarded(m_messages, QStringLiteral("更新库存"), [&] {
        // The balance the operator confirmed is captured before the ledger is recomputed, so the
        // check below can detect documents changed since then.
        const Decimal shownQuantity = m_ledger.closingQuantity();
        const Decimal shownAmount = m_ledger.closingAmount();
        Transaction tx(m_db);
        // The balance written must hold every audited document of the stock row, as the stock row does:
        // it is read again here, with the stock row's writers kept out until the commit.
        refuseClosedDay(m_db, request.to);
        // The lock is taken before the later-document check and the recompute, so no writer can
        // change the stock row between those checks and the update.
        lockAgainstWriters(m_db, {QStringLiteral("KC_KCDTB")});
        if (const QString later = m_ledger.laterDocument(); !later.isEmpty())
            throw DbError(QStringLiteral("台帐截止日期之后还有已审核的单据（") + later
                          + QStringLiteral("），台帐的结存不是当前库存，不能更新库存！"));
        // A failed recompute, or any change in the closing quantity or amount, throws before
        // anything is written and leaves the transaction uncommitted.
        if (!m_ledger.recompute() || m_ledger.closingQuantity() != shownQuantity
            || m_ledger.closingAmount() != shownAmount)
            throw DbError(QStringLiteral("台帐的单据已被其他操作员改变，请重新汇总后再更新库存！"));
        const Decimal quantity = shownQuantity;
        const Decimal amount = shownAmount;
        // The average cost is written only for a quantity above 0.0001. A quantity of exactly
        // 0.0001 or less leaves CBJJ untouched on update and inserts it as null.
        const bool withCost = quantity > Decimal::fromText(u"0.0001");
        const QVariant cost = withCost ? bind(averageByAddingHalf(amount, quantity, m_state.priceDecimals))
                                       : QVariant();
        // The key's order matches both update where clauses and the first three columns of the
        // insert.
        const QVariantList key = {request.warehouse, request.goods.code, request.batch};
        // Zero changed rows means no stock row exists for the key, so one is inserted with the
        // same quantity, amount and cost.
        const int changed =
            withCost
                ? m_db.execute(QStringLiteral("update KC_KCDTB set KCSL = ?, KCJE = ?, CBJJ = ? where CKBM = ? and "
                                              "SPBM = ? and PH = coalesce(?, '')"),
                               QVariantList{bind(quantity), bind(amount), cost} + key)
                : m_db.execute(
                    QStringLiteral(
                        "update KC_KCDTB set KCSL = ?, KCJE = ? where CKBM = ? and SPBM = ? and PH = coalesce(?, '')"),
                    QVariantList{bind(quantity), bind(amount)} + key);
        // No batch is the row of the empty batch (PH is never NULL).
        if (changed == 0)
            m_db.exec(
                QStringLiteral(
                    "insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) values (?, ?, coalesce(?, ''), ?, ?, ?)"),
                key + QVariantList{bind(quantity), bind(amount), cost});
        // The commit comes only after the update or insert has succeeded.
        tx.commit();
    });
}

bool LedgerCorrections::canReapportion(int shownRow)
{
    CachedDataSet &table = m_ledger.table();
    // An out-of-range row, for example -1 when nothing is selected, is refused silently.
    if (shownRow < 0 || shownRow >= table.rowCount())
        return false;
    if (lacksOtherRight(m_db, m_state, rightkey::KCTZ, m_messages))
        return false;
    if (!repricedKind(table.text(shownRow, col::LX))) {
        warn(QStringLiteral("[重摊成本]仅适用于") + kRepricedKinds + QStringLiteral("！"));
        return false;
    }
    return true;
}

Decimal LedgerCorrections::defaultPrice(int shownRow) const
{
    CachedDataSet &table = m_ledger.table();
    // Reads CBJJ from the row above the shown one; row 0 reads its own. For example, shownRow 5
    // offers row 4's CBJJ.
    return cellOf(table, shownRow > 0 ? shownRow - 1 : shownRow, table.fieldIndex(col::CBJJ));
}

int LedgerCorrections::reapportionCost(int shownRow, const QString &priceText)
{
    CachedDataSet &table = m_ledger.table();
    // The kind is derived again from the row. A row of any other type returns -1 without a
    // message.
    const std::optional<DocumentKind> kind = repricedKind(table.text(shownRow, col::LX));
    if (!kind)
        return -1;
    // The trimmed text must parse as a Decimal. Otherwise the untrimmed text is quoted in the
    // warning.
    const std::optional<Decimal> price = Decimal::parse(priceText.trimmed());
    if (!price) {
        m_messages.show({QStringLiteral("数值转换失败！原因：'%1'不是有效的数值").arg(priceText), kNoticeCaption,
                         MsgIcon::Warning, MsgOk, MsgOk});
        return -1;
    }
    const KindTraits &traits = kindTraits(*kind);
    const QString number = table.text(shownRow, col::ID);
    const QString kindTitle = traits.title;
    const QString batch = table.text(shownRow, col::PH);
    const QString goods = m_ledger.lastRequest().goods.code;
    DeferredMessageSink warnings; // shown after the transaction, never while its rows are locked
    const bool written = guarded(m_messages, QStringLiteral("重新分摊成本"), [&] {
        Transaction tx(m_db);
        const bool transfer = *kind == DocumentKind::Transfer;
        // Only the stock an audit posted is re-priced, and only in an open year: both are looked at
        // again under the header's lock, as another operator may have cancelled the audit meanwhile.
        QSqlQuery header = m_db.exec(
            QStringLiteral("select %1, %2 from %3 where ID = ?%4")
                .arg(transfer ? QStringLiteral("DCCKBM, DRCKBM") : QStringLiteral("CKBM, null"),
                     flagOnCondition(col::SH), traits.headerTable(), m_db.dialect().lockForUpdate()),
            {number});
        if (!header.next())
            throw std::runtime_error(QStringLiteral("单据[%1]不存在").arg(number).toStdString());
        if (!header.value(2).toBool())
            throw DbError(QStringLiteral("单据[%1]的审核已被取消，请重新汇总！").arg(number));
        refuseClosedDocument(m_db, traits.headerTable(), number);
        const QString source = header.value(0).toString();
        const QString target = header.value(1).toString();

        // Without a batch, every line of the goods in the document is re-priced; with one, only
        // that batch's lines are.
        QString lineSql = QStringLiteral("select XH, SL, JE from %1 where ID = ? and SPBM = ?").arg(traits.lineTable());
        QVariantList lineKey = {number, goods};
        if (!batch.isEmpty()) {
            lineSql += QStringLiteral(" and PH = ?");
            lineKey << batch;
        }
        QSqlQuery lines = m_db.exec(lineSql, lineKey);
        Decimal change;
        while (lines.next()) {
            const Decimal quantity = toDecimal(lines.value(1), 4);
            const Decimal amount = toDecimal(lines.value(2), 2);
            // Quantity is read at 4 decimals and amount at 2. For quantity 3, amount 10.00 and
            // price 3.50, the difference is 10.00 - 10.50 = -0.50, the new JE is 10.50, and change
            // gains -0.50.
            const Decimal difference = roundToDecimals(2, amount - quantity * *price);
            m_db.exec(QStringLiteral("update %1 set DJ = ?, JE = ? where ID = ? and XH = ?").arg(traits.lineTable()),
                      {bind(*price), bind(roundToDecimals(2, amount - difference)), number, lines.value(0)});
            change += difference;
        }
        // The header total moves by the summed difference, so a change of -0.50 raises ZJE by 0.50
        // and it follows its lines.
        m_db.exec(QStringLiteral("update %1 set ZJE = coalesce(ZJE, 0) - ? where ID = ?").arg(traits.headerTable()),
                  {bind(change), number});

        // The stock rows keep their quantities; their values follow the lines' new amounts.
        const bool outOfSource = *kind == DocumentKind::StockOut || transfer;
        QList<StockMove> moves;
        // No quantity moves, only value. For a stock-out or a transfer's source, change is posted
        // as it is, so lines that rose by 0.50 take 0.50 more out of the source. Other kinds post
        // its negation into their warehouse.
        moves.append({source, goods, batch, Decimal(), outOfSource ? change : -change});
        if (transfer)
            moves.append({target, goods, batch, Decimal(), -change});
        PostingOptions options = PostingOptions::fromLogin(m_state);
        // Negative stock is allowed here regardless of the login's own option.
        options.allowNegativeStock = true;
        // Posted as an audit, with its warnings collected in the deferred sink.
        StockPoster(m_db, options).post(moves, PostingAction::Audit, warnings);
        tx.commit();
    });
    // The collected warnings are shown whether or not the transaction committed.
    warnings.showIn(m_messages);
    if (!written)
        return -1;
    m_messages.show({QStringLiteral("重新分摊成本成功！"), kNoticeCaption, MsgIcon::Information, MsgOk, MsgOk});
    // The ledger is computed again so the table shows the new amounts; the search below runs on
    // that new table.
    if (!guarded(m_messages, QStringLiteral("汇总"), [this] { m_ledger.recompute(); }))
        return -1;
    // Returns the first row with the same type title and number, or -1 if the document no longer
    // appears.
    for (int r = 0; r < table.rowCount(); ++r)
        if (table.text(r, col::LX) == kindTitle && table.text(r, col::ID) == number)
            return r;
    return -1;
}
