/*
 * Rules of the assembly document, working on the header and line data sets of the session it is
 * built with. Choosing a product or entering a quantity writes the header and then rebuilds every
 * component line from the assembly definition, spreading each component's need over the
 * warehouse's batches oldest first. Any change to a line's amount column, or a removed line,
 * recomputes the header amount and unit price through connections made in the constructor.
 * m_building holds that recalculation off while a rebuild deletes and appends lines, and the
 * rebuild runs it once at its end.
 */
#include "depotrix/documents/assembly/AssemblyDocument.h"

#include "depotrix/documents/fifo/BatchStockQuery.h"
#include "depotrix/documents/session/GoodsHeaderCheck.h"
#include "depotrix/documents/stockout/GoodsInStock.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/values/NumericText.h"
#include "depotrix/shell/values/Periods.h"
#include "depotrix/shell/values/RoundedQuotient.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/SqlValues.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// True when the costing flag, trimmed and in any case, is "A", the flag of a product costed by
// batch: " a " counts, "AB" does not.
bool isBatchCosting(const QString &flag)
{
    return flag.trimmed().compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;
}

} // namespace

AssemblyDocument::AssemblyDocument(DocumentSession &session, Database &db, const AccountSetSettings &login,
                                   MessageSink &messages, BatchChoicePort &batches)
    : StockOutRules(db, login, messages, batches), m_session(session)
{
    // Every change of a line amount, however it came (typed, allocated, a line deleted), moves the
    // product's amount with it.
    CachedDataSet &lines = m_session.lines();
    QObject::connect(&lines, &QAbstractItemModel::dataChanged, &m_connections,
                     [this](const QModelIndex &from, const QModelIndex &to) {
                         const int amount = m_session.lines().fieldIndex(col::JE);
                         // Only a changed range that covers the amount column counts: with the
                         // amount at column 7, a change of columns 2 to 5 is ignored, while one of
                         // columns 5 to 9 recalculates.
                         if (from.column() <= amount && amount <= to.column())
                             updateAmount();
                     });
    // Removal always recalculates, because the removed rows' amounts leave the total without any
    // dataChanged.
    QObject::connect(&lines, &QAbstractItemModel::rowsRemoved, &m_connections, [this] { updateAmount(); });
}

bool AssemblyDocument::editable() const
{
    // A document can be changed only while the session has one open and it is not audited; the
    // three entry methods below check this first.
    return m_session.isOpen() && !m_session.isAudited();
}

QString AssemblyDocument::warehouse()
{
    // Read from the first header row, trimmed; empty when the header has no row yet.
    return m_session.header().rowCount() > 0 ? m_session.header().text(0, col::CKBM).trimmed() : QString();
}

bool AssemblyDocument::chooseProduct(const QString &text, GoodsMatch match)
{
    if (!editable() || text.trimmed().isEmpty())
        return false;
    // The warehouse is needed before the product, because the components' batches and costs are
    // read from its stock.
    if (warehouse().isEmpty()) {
        m_messages.warn(QStringLiteral("请先填写[仓库]！"), kNoticeCaption);
        return false;
    }
    const QList<GoodsRow> matches = findGoods(m_db, text, match);
    if (matches.isEmpty()) {
        m_messages.warn(QStringLiteral("无符合条件的") + m_login.goodsWord + QStringLiteral("！"), kNoticeCaption);
        return false;
    }
    // The user picks one of the matches; when no goods comes back, the header is left untouched
    // and false is returned.
    const std::optional<GoodsRow> goods = pickOneGoods(m_session.ui(), matches);
    if (!goods)
        return false;
    CachedDataSet &header = m_session.header();
    header.setValue(0, col::SPBM, goods->code);
    header.setValue(0, col::SPMC, goods->name);
    // The four attribute fields SX01 to SX04 take the goods' attributes in order.
    for (int i = 0; i < 4; ++i)
        header.setValue(0, QStringLiteral("SX0%1").arg(i + 1), goods->attributes[i]);
    header.setValue(0, col::JLDW, goods->unit);
    header.setValue(0, col::CB, goods->costing);
    // A batch-costed product gets the server date as its batch, any other product an empty batch,
    // so a product change clears the previous product's batch.
    header.setValue(0, col::PH,
                    isBatchCosting(goods->costing) ? todayYyyymmdd(m_session.loginState().serverDate) : QString());
    // Every product choice restarts at quantity 1 before the rebuild, so a quantity entered for
    // the previous product is not kept.
    header.setValue(0, col::SL, 1);
    buildComponents();
    // True even when the product has no assembly definition; the rebuild has already warned about
    // that.
    return true;
}

bool AssemblyDocument::enterBatch(const QString &batch)
{
    // A batch is refused, and the header left as it was, for a product whose costing flag is not
    // the batch flag.
    if (!editable() || !isBatchCosting(m_session.header().text(0, col::CB)))
        return false;
    m_session.header().setValue(0, col::PH, batch);
    return true;
}

bool AssemblyDocument::enterQuantity(const QString &text)
{
    if (!editable())
        return false;
    // The text is checked against the quantity decimals, with the field label for the messages; an
    // empty optional means it was rejected and nothing changes.
    const std::optional<QVariant> value = setNumericText(text, m_login.qtyDecimals, QStringLiteral("组装数量"),
                                                         m_messages);
    if (!value)
        return false;
    m_session.header().setValue(0, col::SL, *value);
    buildComponents();
    return true;
}

bool AssemblyDocument::buildComponents()
{
    CachedDataSet &lines = m_session.lines();
    // Set before the deletions and appends, so every dataChanged and rowsRemoved they raise skips
    // updateAmount.
    m_building = true;
    // Rows are deleted from the last one back so each index stays valid; any hand-edited component
    // is lost here.
    while (lines.rowCount() > 0)
        lines.deleteRow(lines.rowCount() - 1);
    // Reads the components of the header product in the definition's order XH; the left join keeps
    // a component whose goods row is missing, with an empty costing flag.
    QSqlQuery definition = m_db.exec(
        QStringLiteral("SELECT D.ASS_SPBM, D.SPMC, D.SX01, D.SX02, D.JLDW, D.ASS_NUM, G.CB_FLAG FROM SP_ASS D "
                       "LEFT JOIN BM_SP G ON G.BM = D.ASS_SPBM WHERE D.SPBM = ? ORDER BY D.XH"),
        {m_session.header().text(0, col::SPBM).trimmed()});
    bool any = false;
    const Decimal quantity = m_session.header().decimal(0, col::SL);
    while (definition.next()) {
        any = true;
        const QString goods = definition.value(0).toString();
        const QStringList names{definition.value(1).toString(), definition.value(2).toString(),
                                definition.value(3).toString(), definition.value(4).toString()};
        const QString costing = definition.value(6).toString();
        // The quantity a line can hold: a need with more decimals would store one quantity and cost another.
        const Decimal need = quantity.multipliedRounded(toDecimal(definition.value(5), 4), m_login.qtyDecimals);
        const QList<BatchStock> batches = batchesInStock(m_db, warehouse(), goods);
        const Decimal price = goodsPrice(m_db, goods);
        // Example: a need of 10 over B1 holding 4 at cost 2 and B2 holding 3 at 2.5, with goods
        // price 3, gives the lines B1 4 at 2, B2 3 at 2.5, and 3 without a batch at 3.
        const QList<AllocatedPiece> pieces = allocateFifo(need, QString(), batches, price);
        // A need of 0 or less gives no pieces, yet the component still gets one line: on the
        // oldest batch at its cost when there is stock, else without a batch at the goods price.
        if (pieces.isEmpty()) {
            const bool inStock = !batches.isEmpty();
            appendComponent(goods, names, costing, inStock ? batches.first().batch : QString(), need,
                            inStock ? batches.first().cost : price);
        }
        for (const AllocatedPiece &piece : pieces)
            appendComponent(goods, names, costing, piece.batch, piece.quantity, piece.price);
    }
    m_building = false;
    // Warned only after the loop, so a product without a definition ends with no lines and this
    // warning.
    if (!any)
        m_messages.warn(QStringLiteral("该") + m_login.goodsWord + QStringLiteral("无组装信息！"), kNoticeCaption);
    // The rebuild's single recalculation, now that m_building is off.
    updateAmount();
    return any;
}

void AssemblyDocument::appendComponent(const QString &goods, const QStringList &names, const QString &costing,
                                       const QString &batch, Decimal quantity, Decimal price)
{
    CachedDataSet &lines = m_session.lines();
    const int row = m_session.lineEntry().appendLine();
    lines.setValue(row, col::SPBM, goods);
    int i = 0;
    // The names list holds SPMC, SX01, SX02 and JLDW in this order, as buildComponents reads them
    // from query columns 1 to 4.
    for (const char *name : {col::SPMC, col::SX01, col::SX02, col::JLDW})
        lines.setValue(row, name, names.at(i++));
    lines.setValue(row, col::CB, costing);
    lines.setValue(row, col::PH, batch);
    lines.setValue(row, col::SL, QVariant::fromValue(quantity));
    lines.setValue(row, col::DJ, QVariant::fromValue(price));
    // The amount is price times quantity rounded to 2 decimals, then passed through roundAmount
    // under the amount label: 7.5 at 2.5 gives 18.75.
    lines.setValue(
        row, col::JE,
        QVariant::fromValue(roundAmount(QStringLiteral("金额"), price.multipliedRounded(quantity, 2), m_messages)));
}

void AssemblyDocument::updateAmount()
{
    // Not tied to the session's recalculation switch: the shared line arithmetic turns it off while it
    // writes the amount it derived, and a total taken more often still comes out the same.
    if (m_building || !m_session.isOpen() || m_session.header().rowCount() == 0)
        return;
    CachedDataSet &lines = m_session.lines();
    CachedDataSet &header = m_session.header();
    // The header amount is the sum of the lines' amount column, rounded under its own label: lines
    // of 8.00, 7.50 and 9.00 give 24.50.
    const Decimal amount = roundAmount(QStringLiteral("组装金额"), lines.sum(lines.fieldIndex(col::JE)), m_messages);
    // Written only when it differs or is still null, so an unchanged total raises no further
    // change on the header.
    if (header.decimal(0, col::JE) != amount || header.value(0, col::JE).isNull())
        header.setValue(0, col::JE, QVariant::fromValue(amount));
    const Decimal quantity = header.decimal(0, col::SL);
    // With quantity 0 the unit price is left as it is and no division is made.
    if (!quantity.isZero()) {
        // The unit price is amount over quantity at the price decimals: 35.00 over 4 with 2
        // decimals gives 8.75.
        const Decimal price = roundToDecimals(m_login.priceDecimals, QStringLiteral("组装单价"),
                                              roundedQuotient(amount, quantity, m_login.priceDecimals), m_messages);
        if (header.decimal(0, col::DJ) != price || header.value(0, col::DJ).isNull())
            header.setValue(0, col::DJ, QVariant::fromValue(price));
    }
}

std::optional<QList<GoodsRow>> AssemblyDocument::goodsMatches(DocumentSession &session, const QString &text,
                                                              GoodsMatch match)
{
    // Without a warehouse no goods are offered; an empty list comes back, not an empty optional.
    if (lacksWarehouse(session))
        return QList<GoodsRow>{};
    QList<GoodsRow> found = findGoods(m_db, text, match);
    // When negative stock is not allowed, a goods item stays only if this document's warehouse
    // holds stock of it or its costing flag is "N".
    if (!m_login.allowNegativeStock) {
        QSet<QString> inStock;
        // The stock search uses the same text and match on this document's warehouse; only the
        // codes are kept for the lookup.
        for (const GoodsRow &goods : findGoodsInStock(m_db, text, match, warehouse(), false))
            inStock.insert(goods.code);
        // Goods without stock keeping are used without stock.
        found.removeIf([&](const GoodsRow &goods) {
            return !inStock.contains(goods.code)
                   && goods.costing.trimmed().compare(QStringLiteral("N"), Qt::CaseInsensitive) != 0;
        });
    }
    // An empty result warns here and is still returned as an empty list.
    if (found.isEmpty())
        m_messages.warn(QStringLiteral("无符合条件的") + m_login.goodsWord + QStringLiteral("！"));
    return found;
}

std::optional<LineEntryRules::HeaderProblem> AssemblyDocument::headerProblem(DocumentSession &session)
{
    // Delegates to the shared goods-header check, passing the goods word and the assembly's own
    // labels.
    return goodsHeaderProblem(session, m_login.goodsWord, QStringLiteral("组装"), QStringLiteral("[组装数量]不正错！"));
}
