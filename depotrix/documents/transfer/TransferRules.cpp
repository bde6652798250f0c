/*
 * Fills a transfer's lines in bulk from three sources: every in-stock batch of the header's source
 * warehouse, the lines of a stock-in, or another transfer's lines split again over current stock.
 * Each of the three builders reads its rows into FilledLine records and hands them to writeLines.
 * writeLines writes them through the session's line entry and recomputes the totals once at the
 * end. All three builders do nothing and return false when no document is open or it is audited.
 * transferAll and copyTransferLines also need the source warehouse column that the constructor
 * gives to WarehouseStockRules. Two static helpers return the source's summed stock and load the
 * category list.
 */
#include "depotrix/documents/transfer/TransferRules.h"

#include "depotrix/documents/fifo/BatchStockQuery.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/stockout/GoodsInStock.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/session/AccountSetSettings.h"
#include "depotrix/shell/values/ListRows.h"
#include "depotrix/shell/values/NumericText.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// The goods columns a bulk fill copies onto a line, in this order.
const char *const kGoodsColumns[] = {col::SPBM, col::SPTM, col::SPMC, col::SX01, col::SX02,
                                     col::SX03, col::SX04, col::JLDW, col::CB};

// One line a bulk fill writes: the goods columns in kGoodsColumns order, the batch, quantity and
// price; the amount is their rounded product unless given.
struct FilledLine {
    QVariantList goods;
    QString batch;
    Decimal quantity, price;
    std::optional<Decimal> amount;
};

} // namespace

// The base class gets the source-warehouse column DCCKBM and the message to show while it is
// empty; lacksWarehouse below checks against these.
TransferRules::TransferRules(Database &db, const AccountSetSettings &login, MessageSink &messages,
                             BatchChoicePort &batches)
    : WarehouseStockRules(db, login, messages, batches, col::DCCKBM, QStringLiteral("请先填写[调出仓库]！"))
{
}

namespace {

// Writes `filled` with the recalculation switch off, then recomputes the totals once.
bool writeLines(DocumentSession &session, const QList<FilledLine> &filled, int row, MessageSink &messages)
{
    session.lineEntry().setRecalculation(false);
    for (const FilledLine &line : filled) {
        // lineToFill decides which row this record goes into, and its result is passed back in on
        // the next pass. Each record is therefore placed relative to the one written before it.
        row = session.lineEntry().lineToFill(row);
        int column = 0;
        // column walks line.goods in step with kGoodsColumns; QList::value yields an empty
        // QVariant for a position the list lacks, so a shorter list writes empty values rather
        // than failing.
        for (const char *name : kGoodsColumns)
            session.lineEntry().setValue(row, name, line.goods.value(column++));
        session.lineEntry().setValue(row, col::PH, line.batch);
        session.lineEntry().setValue(row, col::SL, QVariant::fromValue(line.quantity));
        session.lineEntry().setValue(row, col::DJ, QVariant::fromValue(line.price));
        // A given amount is written as it is. Otherwise the quantity times the price is rounded to
        // 2 places and passed through roundAmount under the caption 金额. For example, quantity 4 at
        // price 2.5 gives 10.00.
        const Decimal amount = line.amount ? *line.amount
                                           : roundAmount(QStringLiteral("金额"),
                                                         line.quantity.multipliedRounded(line.price, 2), messages);
        session.lineEntry().setValue(row, col::JE, QVariant::fromValue(amount));
    }
    // Recalculation is switched back on before calculate(), so later single edits recompute as
    // usual.
    session.lineEntry().setRecalculation(true);
    session.lineEntry().calculate();
    // An empty list writes nothing but still recalculates; the result only reports whether any
    // line was written.
    return !filled.isEmpty();
}

} // namespace

bool TransferRules::transferAll(DocumentSession &session, const QString &category, int row)
{
    if (!session.isOpen() || session.isAudited() || lacksWarehouse(session))
        return false;
    QString sql = QStringLiteral(
        "SELECT K.SPBM, S.TM, S.MC, S.SX01, S.SX02, S.SX03, S.SX04, S.JLDW, S.CB_FLAG, K.PH, K.KCSL, "
        "K.CBJJ, S.DJ FROM KC_KCDTB K JOIN BM_SP S ON K.SPBM = S.BM WHERE K.CKBM = ? AND K.KCSL > 0");
    // The first placeholder is bound to the header's source warehouse code.
    QVariantList params{warehouseOf(session)};
    const QString prefix = category.trimmed();
    // An empty or "%" category adds no condition, so every category is taken.
    if (!prefix.isEmpty() && prefix != u"%") {
        // The starts-with condition on the goods category S.LB is appended with its own
        // placeholder and pattern, keeping params in the same order as the placeholders.
        sql += QStringLiteral(" AND ") + m_db.dialect().likeExpression(QStringLiteral("S.LB"));
        params << SqlDialect::startsWithPattern(prefix);
    }
    QSqlQuery query = m_db.exec(sql, params);
    QList<FilledLine> filled;
    while (query.next()) {
        FilledLine line;
        // Query columns 0–8 line up with kGoodsColumns by position, so S.TM goes to SPTM and
        // S.CB_FLAG goes to CB; all nine are kept as text.
        for (int column = 0; column < 9; ++column)
            line.goods << query.value(column).toString();
        line.batch = query.value(9).toString();
        line.quantity = toDecimal(query.value(10));
        const Decimal cost = toDecimal(query.value(11));
        // The batch's cost price is used only when it is above zero; otherwise the goods price
        // S.DJ stands in. For example, a cost of 0 with S.DJ 12.5 gives price 12.5.
        line.price = cost > Decimal() ? cost : toDecimal(query.value(12));
        filled << line;
    }
    // Goods, then batch, in byte order: the same on every engine and collation.
    std::sort(filled.begin(), filled.end(), [](const FilledLine &a, const FilledLine &b) {
        // Only the first goods column (the goods code) is compared; lines of the same goods are
        // ordered by batch.
        const int goods = QString::compare(a.goods.first().toString(), b.goods.first().toString());
        return goods != 0 ? goods < 0 : QString::compare(a.batch, b.batch) < 0;
    });
    return writeLines(session, filled, row, m_messages);
}

// The line-table name comes from the stock-in kind's traits; the number is trimmed before
// matching, and lines keep their XH order.
bool TransferRules::copyStockInLines(DocumentSession &session, const QString &number, int row)
{
    if (!session.isOpen() || session.isAudited())
        return false;
    // The received lines are copied as they were received, their prices and amounts included.
    QSqlQuery source = m_db.exec(
        QStringLiteral("SELECT SPBM, SPTM, SPMC, SX01, SX02, SX03, SX04, JLDW, CB, PH, SL, DJ, JE FROM ")
            + kindTraits(DocumentKind::StockIn).lineTable() + QStringLiteral(" WHERE ID = ? ORDER BY XH"),
        {number.trimmed()});
    QList<FilledLine> filled;
    while (source.next()) {
        FilledLine line;
        for (int column = 0; column < 9; ++column)
            line.goods << source.value(column).toString();
        line.batch = source.value(9).toString();
        line.quantity = toDecimal(source.value(10));
        line.price = toDecimal(source.value(11));
        // Setting amount makes writeLines keep the received amount instead of recomputing it from
        // quantity and price.
        line.amount = toDecimal(source.value(12));
        filled << line;
    }
    return writeLines(session, filled, row, m_messages);
}

bool TransferRules::copyTransferLines(DocumentSession &session, const QString &number, int row)
{
    if (!session.isOpen() || session.isAudited() || lacksWarehouse(session))
        return false;
    QSqlQuery source = m_db.exec(QStringLiteral("SELECT SPBM, SPTM, SPMC, SX01, SX02, SX03, SX04, JLDW, CB, SL FROM ")
                                     + kindTraits(DocumentKind::Transfer).lineTable()
                                     + QStringLiteral(" WHERE ID = ? ORDER BY XH"),
                                 {number.trimmed()});
    QList<FilledLine> filled;
    while (source.next()) {
        QVariantList goodsColumns;
        for (int column = 0; column < 9; ++column)
            goodsColumns << source.value(column).toString();
        // The trimmed code is used for the stock and price lookups, while the untrimmed goods
        // texts are what gets written.
        const QString goods = goodsColumns.first().toString().trimmed();
        // Each source line costs two lookups: its batches in stock and its goods price.
        // allocateCopiedLine splits the copied quantity into pieces. Each piece becomes its own
        // line with no amount, so writeLines computes the amount from the piece's quantity and
        // price.
        for (const AllocatedPiece &piece :
             allocateCopiedLine(toDecimal(source.value(9)), batchesInStock(m_db, warehouseOf(session), goods),
                                goodsPrice(m_db, goods)))
            filled << FilledLine{goodsColumns, piece.batch, piece.quantity, piece.price, std::nullopt};
    }
    return writeLines(session, filled, row, m_messages);
}

// Both codes are trimmed before matching; every batch row of the goods in that warehouse adds to
// the sum.
Decimal TransferRules::sourceStock(Database &db, const QString &warehouse, const QString &goods)
{
    // No stock row gives NULL, which is no stock.
    return toDecimal(db.scalar(QStringLiteral("SELECT SUM(KCSL) FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ?"),
                               {warehouse.trimmed(), goods.trimmed()}));
}

// Only rows with QY_FLAG 'T' are loaded, in code order, with CC loaded beside code and name;
// indentTreeNames then reworks the names.
void TransferRules::loadCategories(Database &db, CachedDataSet &list)
{
    list.load(db, QStringLiteral("SELECT BM, MC, CC FROM BM_SPLB WHERE QY_FLAG = 'T' ORDER BY BM"));
    indentTreeNames(list, QStringLiteral("ALL"));
}
