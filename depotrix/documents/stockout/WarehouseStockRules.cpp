/*
 * Shared line rules for documents that take goods out of a warehouse's stock. The warehouse is
 * read from header row 0, in the column given to the constructor. typed() vets entered codes,
 * quantities and batches, and allocate() splits a batch-goods quantity over the warehouse's
 * batches. goodsFilled() and chooseBatch() set a line's batch and price. Prices come from a
 * batch's cost, falling back to the goods price through costOrGoodsPrice(). Each failed check
 * warns through m_messages before it refuses.
 */
#include "depotrix/documents/stockout/WarehouseStockRules.h"

#include "depotrix/documents/fifo/BatchStockQuery.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/stockout/GoodsInStock.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/session/AccountSetSettings.h"
#include "depotrix/shell/values/NumericText.h"

#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

namespace {

bool isBatchGoods(DocumentSession &session, int row)
{
    // Costing A, compared without case, marks goods kept by batch.
    return session.lines().text(row, col::CB).trimmed().compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;
}

} // namespace

WarehouseStockRules::WarehouseStockRules(Database &db, const AccountSetSettings &login, MessageSink &messages,
                                         BatchChoicePort &batches, QString warehouseColumn, QString missingWarehouse)
    : m_db(db), m_login(login), m_messages(messages), m_batches(batches), m_warehouseColumn(std::move(warehouseColumn)),
      m_missingWarehouse(std::move(missingWarehouse))
{
}

QString WarehouseStockRules::warehouseOf(DocumentSession &session) const
{
    // A header without a row reads as no warehouse.
    return session.header().rowCount() > 0 ? session.header().text(0, m_warehouseColumn).trimmed() : QString();
}

bool WarehouseStockRules::lacksWarehouse(DocumentSession &session)
{
    if (!warehouseOf(session).isEmpty())
        return false;
    m_messages.warn(m_missingWarehouse, kNoticeCaption);
    return true;
}

bool WarehouseStockRules::lacksGoods(DocumentSession &session, int row)
{
    if (!session.lines().text(row, col::SPBM).trimmed().isEmpty())
        return false;
    m_messages.warn(QStringLiteral("请先输入") + m_login.goodsWord + QStringLiteral("编码！"), kNoticeCaption);
    return true;
}

Decimal WarehouseStockRules::costOrGoodsPrice(std::optional<Decimal> cost, const QString &goods)
{
    // A zero cost counts as missing: a batch cost of 0 gives goodsPrice() instead.
    return cost && !cost->isZero() ? *cost : goodsPrice(m_db, goods);
}

std::optional<bool> WarehouseStockRules::typed(DocumentSession &session, int row, const QString &name,
                                               const QString &text)
{
    // A code is refused only when there is no warehouse; an empty text, or a code with a
    // warehouse, gets no value here.
    if (name == col::SPBM) {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return lacksWarehouse(session) ? std::optional<bool>(false) : std::nullopt;
    }
    if (name == col::SL) {
        const DataField &quantity = session.lines().field(name);
        // Checked in this order, each with its own warning: the text against the field's size and
        // caption, then the warehouse, then the goods.
        if (checkNumericText(text, quantity.size, quantity.caption(), m_messages) || lacksWarehouse(session)
            || lacksGoods(session, row))
            return false;
        // A non-batch quantity gets no value here. A batch quantity is allocated, with an
        // unparsable text taken as 0.
        if (!isBatchGoods(session, row))
            return std::nullopt;
        return allocate(session, row, Decimal::parse(text).value_or(Decimal()));
    }
    if (name == col::PH) {
        // A batch is taken only for batch goods on a line with a warehouse and goods. The price
        // follows the batch's cost in this warehouse, or the goods price when that cost is 0 or
        // missing.
        if (lacksWarehouse(session) || lacksGoods(session, row) || !isBatchGoods(session, row))
            return false;
        const QString goods = session.lines().text(row, col::SPBM).trimmed();
        session.lineEntry().setValue(row, col::PH, text);
        session.lineEntry().setValue(
            row, col::DJ,
            QVariant::fromValue(costOrGoodsPrice(batchCost(m_db, warehouseOf(session), goods, text), goods)));
        return true;
    }
    return std::nullopt;
}

bool WarehouseStockRules::allocate(DocumentSession &session, int row, Decimal quantity)
{
    CachedDataSet &lines = session.lines();
    const QString goods = lines.text(row, col::SPBM).trimmed();
    // allocateFifo also gets the line's current batch; no pieces leaves the line untouched and
    // refuses the entry.
    const QList<AllocatedPiece> pieces = allocateFifo(
        quantity, lines.text(row, col::PH), batchesInStock(m_db, warehouseOf(session), goods), goodsPrice(m_db, goods));
    if (pieces.isEmpty())
        return false;
    // Saved before the loop, while row still holds them, so every appended line repeats the goods
    // of the split line; columns the layout lacks are skipped.
    QList<std::pair<QString, QVariant>> goodsColumns;
    for (const char *name :
         {col::SPBM, col::SPTM, col::SPMC, col::SX01, col::SX02, col::SX03, col::SX04, col::JLDW, col::MJSL, col::CB}) {
        if (lines.hasField(name))
            goodsColumns.append({name, lines.value(row, name)});
    }
    // The first piece stays on row; each further piece goes on a newly appended line.
    for (int i = 0; i < pieces.size(); ++i) {
        int line = row;
        if (i > 0) {
            line = session.lineEntry().appendLine();
            for (const auto &[column, value] : goodsColumns)
                session.lineEntry().setValue(line, column, value);
        }
        // The price first: setting the quantity then derives the amount and the packages from both.
        session.lineEntry().setValue(line, col::PH, pieces[i].batch);
        session.lineEntry().setValue(line, col::DJ, QVariant::fromValue(pieces[i].price));
        session.lineEntry().setValue(line, col::SL, QVariant::fromValue(pieces[i].quantity));
    }
    return true;
}

std::optional<QList<GoodsRow>> WarehouseStockRules::goodsMatches(DocumentSession &session, const QString &text,
                                                                 GoodsMatch match)
{
    // Without a warehouse, returns an empty list rather than no value, after the warning.
    if (lacksWarehouse(session))
        return QList<GoodsRow>{};
    // allowNegativeStock keeps goods without stock among the matches.
    const QList<GoodsRow> found = findGoodsInStock(m_db, text, match, warehouseOf(session), m_login.allowNegativeStock);
    if (found.isEmpty())
        m_messages.warn(QStringLiteral("无符合条件的") + m_login.goodsWord + QStringLiteral("！"));
    return found;
}

void WarehouseStockRules::goodsFilled(DocumentSession &session, int row)
{
    const QString goods = session.lines().text(row, col::SPBM).trimmed();
    const QList<BatchStock> batches = batchesInStock(m_db, warehouseOf(session), goods);
    // The first batch that batchesInStock lists gives the batch and cost. With none, the batch is
    // cleared and the goods price is used.
    const std::optional<Decimal> cost = batches.isEmpty() ? std::nullopt : std::optional<Decimal>(batches.first().cost);
    session.lineEntry().setValue(row, col::PH, batches.isEmpty() ? QString() : batches.first().batch);
    session.lineEntry().setValue(row, col::DJ, QVariant::fromValue(costOrGoodsPrice(cost, goods)));
}

bool WarehouseStockRules::chooseBatch(DocumentSession &session, int row)
{
    // Guards are checked in order, so a closed, audited or out-of-range row refuses before any
    // warning.
    if (!session.isOpen() || session.isAudited() || row < 0 || row >= session.lines().rowCount()
        || lacksWarehouse(session) || lacksGoods(session, row) || !isBatchGoods(session, row))
        return false;
    const std::optional<BatchStock> chosen = m_batches.chooseBatch(warehouseOf(session),
                                                                   session.lines().text(row, col::SPBM).trimmed());
    // A cancelled choice or an empty batch changes nothing.
    if (!chosen || chosen->batch.isEmpty())
        return false;
    session.lineEntry().setValue(row, col::PH, chosen->batch);
    // The chosen cost is taken as given, with no fallback to the goods price.
    session.lineEntry().setValue(row, col::DJ, QVariant::fromValue(chosen->cost));
    return true;
}
