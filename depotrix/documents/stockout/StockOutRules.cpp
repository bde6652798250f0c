/*
 * Adds stock-out specifics on top of WarehouseStockRules: completing imported lines, the goods
 * picker limited to stock, and copying lines from a stock-in or another stock-out. The copies
 * write through the session's line entry, so each setValue gets the entry's derivations, and they
 * end with one calculate(). Imported goods columns go into the line data set directly. Their
 * package derivation goes through SessionLine, and so through the entry.
 */
#include "depotrix/documents/stockout/StockOutRules.h"

#include "depotrix/documents/fifo/BatchStockQuery.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/session/GoodsPicking.h"
#include "depotrix/documents/stockout/GoodsInStock.h"
#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/session/AccountSetSettings.h"
#include "depotrix/shell/values/LineArithmetic.h"
#include "depotrix/shell/values/NumericText.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

namespace {

// Filled in this order from the first eight columns of both copy queries: column i of the SELECT
// fills entry i.
const char *const kCopiedGoodsColumns[] = {col::SPBM, col::SPMC, col::SX01, col::SX02,
                                           col::SX03, col::SX04, col::JLDW, col::CB};

// A line of the session as the line arithmetic sees it; values are assigned, never typed.
class SessionLine : public LineFields {
public:
    SessionLine(DocumentSession &session, int row) : m_session(session), m_row(row) {}
    // Reads from the line data set but writes through the line entry, so a value the arithmetic
    // sets takes the entry's recalculation.
    Decimal value(const QString &name) const override { return m_session.lines().decimal(m_row, name); }
    void setValue(const QString &name, Decimal value) override
    {
        m_session.lineEntry().setValue(m_row, name, QVariant::fromValue(value));
    }

private:
    DocumentSession &m_session;
    int m_row;
};

} // namespace

StockOutRules::StockOutRules(Database &db, const AccountSetSettings &login, MessageSink &messages,
                             BatchChoicePort &batches)
    : WarehouseStockRules(db, login, messages, batches, col::CKBM, QStringLiteral("请先填写[仓库]！"))
{
}

int StockOutRules::pickGoodsWithStock(DocumentSession &session, GoodsChoosers &choosers, int row)
{
    // Returns -1 with no warning for a closed or audited document; lacksWarehouse warns on its
    // own.
    if (!session.isOpen() || session.isAudited() || lacksWarehouse(session))
        return -1;
    // The chooser gets a list that holds only the warehouse code. What the list holds after a
    // confirmed choice is what fillPickedGoods fills from row on.
    QStringList list{warehouseOf(session)};
    if (!choosers.chooseGoodsWithStock(list))
        return -1;
    return fillPickedGoods(session, list, row);
}

void StockOutRules::linesImported(DocumentSession &session, int firstRow)
{
    CachedDataSet &lines = session.lines();
    const QString warehouse = warehouseOf(session);
    for (int row = firstRow; row < lines.rowCount(); ++row) {
        const QString code = lines.text(row, col::SPBM).trimmed();
        // SPTM is optional in the line layout; without it, only the code can find the goods.
        const QString barcode = lines.hasField(col::SPTM) ? lines.text(row, col::SPTM).trimmed() : QString();
        if (code.isEmpty() && barcode.isEmpty())
            continue;
        if (const std::optional<GoodsRow> goods = goodsOfLine(m_db, code, barcode)) {
            // Without its code a line found by its bar code would be dropped as empty when saved.
            if (code.isEmpty())
                lines.setValue(row, col::SPBM, goods->code);
            // Writes only columns the line layout has.
            const auto put = [&](const QString &name, const QVariant &value) {
                if (lines.hasField(name))
                    lines.setValue(row, name, value);
            };
            put(col::SPTM, goods->barcode);
            put(col::SPMC, goods->name);
            // Builds SX01..SX04 from attributes 0..3.
            for (int i = 0; i < 4; ++i)
                put(QStringLiteral("SX0%1").arg(i + 1), goods->attributes[i]);
            put(col::JLDW, goods->unit);
            put(col::MJSL, QVariant::fromValue(goods->perPackage));
            put(col::CB, goods->costing);
        }
        // The derivation needs both the units per package and the packages column. A quantity
        // above 0 without packages gives the packages, packages without a quantity give the
        // quantity, and anything else is left.
        if (lines.hasField(col::MJSL) && lines.hasField(col::JS)) {
            SessionLine line(session, row);
            bool busy = false;
            const Decimal quantity = lines.decimal(row, col::SL);
            const Decimal packaged = lines.decimal(row, col::JS) + lines.decimal(row, col::SS);
            if (quantity > Decimal() && packaged.isZero())
                recalcPackageQty(col::SL, line, busy, m_login.qtyDecimals);
            else if (quantity.isZero() && packaged > Decimal())
                recalcPackageQty(col::SS, line, busy, m_login.qtyDecimals);
        }
        // Only moving-average costing (M, in any case) is priced here; batch lines wait for their
        // batch.
        if (lines.text(row, col::CB).trimmed().compare(QStringLiteral("M"), Qt::CaseInsensitive) != 0)
            continue;
        const QString goods = lines.text(row, col::SPBM).trimmed();
        // The stock row of moving-average goods is the one without a batch: the empty text, not NULL.
        const Decimal cost = costOrGoodsPrice(batchCost(m_db, warehouse, goods, QStringLiteral("")), goods);
        lines.setValue(row, col::DJ, QVariant::fromValue(cost));
        // Quantity x cost rounded to 2 places, then passed through roundAmount with the message
        // sink.
        const Decimal amount = lines.decimal(row, col::SL).multipliedRounded(cost, 2);
        lines.setValue(row, col::JE, QVariant::fromValue(roundAmount(QStringLiteral("金额"), amount, m_messages)));
    }
}

bool StockOutRules::copyStockInLines(DocumentSession &session, const QString &number, int row)
{
    if (!session.isOpen() || session.isAudited())
        return false;
    // Reads the stock-in's lines in XH order; the number is trimmed before it is bound.
    QSqlQuery source = m_db.exec(
        QStringLiteral("SELECT SPBM, SPMC, SX01, SX02, SX03, SX04, JLDW, CB, MJSL, PH, DJ, SL, JE FROM ")
            + kindTraits(DocumentKind::StockIn).lineTable() + QStringLiteral(" WHERE ID = ? ORDER BY XH"),
        {number.trimmed()});
    bool copied = false;
    while (source.next()) {
        // lineToFill picks the line for each source line; row carries that choice forward, so the
        // next source line goes after it.
        row = session.lineEntry().lineToFill(row);
        int column = 0;
        for (const char *name : kCopiedGoodsColumns)
            session.lineEntry().setValue(row, name, source.value(column++));
        // Columns 8 to 12 of the SELECT are MJSL, PH, DJ, SL and JE.
        session.lineEntry().setValue(row, col::MJSL, QVariant::fromValue(toDecimal(source.value(8))));
        session.lineEntry().setValue(row, col::PH, source.value(9).toString());
        // Price and quantity derive the packages; the amount is then taken as it was.
        session.lineEntry().setValue(row, col::DJ, QVariant::fromValue(toDecimal(source.value(10))));
        session.lineEntry().setValue(row, col::SL, QVariant::fromValue(toDecimal(source.value(11))));
        // Switched back on right after, so only JE escapes the entry's derivation.
        session.lineEntry().setRecalculation(false);
        session.lineEntry().setValue(row, col::JE, QVariant::fromValue(toDecimal(source.value(12))));
        session.lineEntry().setRecalculation(true);
        copied = true;
    }
    // Runs even when nothing was copied.
    session.lineEntry().calculate();
    return copied;
}

bool StockOutRules::copyStockOutLines(DocumentSession &session, const QString &number, int row)
{
    // Also needs a warehouse, since the copy is split over that warehouse's stock.
    if (!session.isOpen() || session.isAudited() || lacksWarehouse(session))
        return false;
    QSqlQuery source = m_db.exec(QStringLiteral("SELECT SPBM, SPMC, SX01, SX02, SX03, SX04, JLDW, CB, SL FROM ")
                                     + kindTraits(DocumentKind::StockOut).lineTable()
                                     + QStringLiteral(" WHERE ID = ? ORDER BY XH"),
                                 {number.trimmed()});
    bool copied = false;
    while (source.next()) {
        const QString goods = source.value(0).toString().trimmed();
        // Goods missing from BM_SP give default Decimal values for the units per package and the
        // price.
        QSqlQuery master = m_db.exec(QStringLiteral("SELECT MJSL, DJ FROM BM_SP WHERE BM = ?"), {goods});
        const bool known = master.next();
        const Decimal perPackage = known ? toDecimal(master.value(0)) : Decimal();
        const Decimal price = known ? toDecimal(master.value(1)) : Decimal();
        // Column 8 is the source SL; allocateCopiedLine gets the warehouse's batches of these
        // goods and the BM_SP price.
        const QList<AllocatedPiece> pieces = allocateCopiedLine(
            toDecimal(source.value(8)), batchesInStock(m_db, warehouseOf(session), goods), price);
        // Each piece gets a line of its own with the same goods columns; DJ is set before SL, so
        // the amount follows from both.
        for (const AllocatedPiece &piece : pieces) {
            row = session.lineEntry().lineToFill(row);
            int column = 0;
            for (const char *name : kCopiedGoodsColumns)
                session.lineEntry().setValue(row, name, source.value(column++));
            session.lineEntry().setValue(row, col::MJSL, QVariant::fromValue(perPackage));
            session.lineEntry().setValue(row, col::PH, piece.batch);
            session.lineEntry().setValue(row, col::DJ, QVariant::fromValue(piece.price));
            session.lineEntry().setValue(row, col::SL, QVariant::fromValue(piece.quantity));
        }
        // Set once per source line, after all its pieces.
        copied = true;
    }
    session.lineEntry().calculate();
    return copied;
}
