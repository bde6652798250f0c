/*
 * Builds stocktake lines for one warehouse from one of two sources. linesFromPreparation merges
 * the preparation rows per goods code, refuses the whole run when any code is unknown, then
 * compares each goods' counted total with its stock rows and, where they differ, spreads the count
 * over those rows with allocateCount. linesFromStock lists the filtered stock rows themselves,
 * with the count preset to the book quantity. Both take the first ten columns through goodsLine.
 */
#include "depotrix/documents/stocktake/StocktakeGeneration.h"

#include "depotrix/documents/stocktake/CountAllocation.h"
#include "depotrix/shell/values/RoundedQuotient.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QHash>
#include <QSqlQuery>

#include <stdexcept>

namespace {

constexpr int kQuantityPlaces = 4;
constexpr int kAmountPlaces = 2;

bool costedByBatch(const QString &costing)
{
    // Costing flag "A", in either case and with spaces trimmed, means costed by batch; any other
    // flag gives the whole count to the first row.
    return costing.trimmed().compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;
}

// The stock rows of the warehouse that hold anything, per goods code (upper case), oldest batch first.
QHash<QString, QList<BookBatch>> bookBatches(Database &db, const QString &warehouse)
{
    QHash<QString, QList<BookBatch>> batches;
    // Rows holding zero are left out, and batches come in PH order, which allocateCount takes as
    // oldest first.
    QSqlQuery query = db.exec(QStringLiteral("SELECT SPBM, PH, KCSL, KCJE, CBJJ FROM KC_KCDTB "
                                             "WHERE CKBM = ? AND KCSL <> 0 ORDER BY SPBM, PH"),
                              {warehouse});
    while (query.next()) {
        batches[query.value(0).toString().trimmed().toUpper()].append(
            {query.value(1).toString(), toDecimal(query.value(2), kQuantityPlaces),
             toDecimal(query.value(3), kAmountPlaces), toDecimal(query.value(4), kQuantityPlaces)});
    }
    return batches;
}

Decimal amountOf(Decimal price, Decimal quantity)
{
    // Rounded to two places, for example cost 2.5 times difference -3 gives -7.50.
    return price.multipliedRounded(quantity, kAmountPlaces);
}

// A line with the goods columns both sources select first: code, barcode, name, four attributes,
// unit, costing and location.
StocktakeLine goodsLine(const QSqlQuery &query)
{
    StocktakeLine line;
    line.goods = query.value(0).toString();
    line.barcode = query.value(1).toString();
    line.name = query.value(2).toString();
    for (int i = 0; i < 4; ++i)
        line.attributes[i] = query.value(3 + i).toString();
    line.unit = query.value(7).toString();
    line.costing = query.value(8).toString();
    line.location = query.value(9).toString();
    return line;
}

// Columns selected after the goods columns are read from index 10 onward.
constexpr int kGoodsColumns = 10;

} // namespace

QList<StocktakeLine> linesFromPreparation(Database &db, const QString &warehouse, const QString &goodsWord)
{
    QList<StocktakeLine> counted; // one per goods, in the order first counted
    // Maps the upper-cased code to its position in counted, so repeats of the same goods add to
    // the first line.
    QHash<QString, qsizetype> indexOf;
    QStringList unknown;
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT F.SPBM, F.SPTM, F.SPMC, F.SX01, F.SX02, F.SX03, F.SX04, F.JLDW, F.CB, "
                       "F.HWBH, F.SPSL, F.XH, S.BM FROM PDD_FB F LEFT JOIN BM_SP S ON S.BM = F.SPBM "
                       "WHERE F.CKBM = ? ORDER BY F.XH"),
        {warehouse});
    while (query.next()) {
        const QString key = query.value(0).toString().trimmed().toUpper();
        if (key.isEmpty())
            continue;
        // A NULL BM_SP code means the goods are unknown; every such row is collected so the error
        // names all of them at once.
        if (query.value(kGoodsColumns + 2).isNull()) {
            unknown << QStringLiteral("盘点准备表第%1行的%2编码[%3]不存在！")
                           .arg(query.value(kGoodsColumns + 1).toString(), goodsWord, query.value(0).toString());
            continue;
        }
        const Decimal count = toDecimal(query.value(kGoodsColumns), kQuantityPlaces);
        if (const auto found = indexOf.constFind(key); found != indexOf.constEnd()) {
            counted[*found].counted += count;
            continue;
        }
        StocktakeLine line = goodsLine(query);
        line.counted = count;
        line.selected = true;
        indexOf.insert(key, counted.size());
        counted.append(line);
    }

    // Thrown before any stock is read, so one unknown code yields no lines at all.
    if (!unknown.isEmpty())
        throw std::runtime_error(unknown.join(QStringLiteral("\r\n")).toStdString());

    const QHash<QString, QList<BookBatch>> book = bookBatches(db, warehouse);
    QList<StocktakeLine> lines;
    for (const StocktakeLine &goods : counted) {
        const QList<BookBatch> batches = book.value(goods.goods.trimmed().toUpper());
        Decimal bookTotal;
        for (const BookBatch &batch : batches)
            bookTotal += batch.book;
        // Goods whose count matches the total book quantity give no line, even when the quantity
        // sits in other batches than counted.
        if (bookTotal == goods.counted)
            continue;
        // No stock row: one line with no batch, book or price, whose whole count is the difference
        // and whose amount is zero.
        if (batches.isEmpty()) {
            StocktakeLine line = goods;
            line.difference = goods.counted;
            line.amount = Decimal();
            lines.append(line);
            continue;
        }
        // One line per stock row, including rows without a difference.
        for (const CountedBatch &share : allocateCount(goods.counted, batches, costedByBatch(goods.costing))) {
            StocktakeLine line = goods;
            line.batch = share.book.batch;
            line.book = share.book.book;
            line.counted = share.counted;
            line.difference = share.difference;
            line.price = share.book.cost;
            line.amount = amountOf(share.book.cost, share.difference);
            line.value = share.book.value;
            lines.append(line);
        }
    }
    return lines;
}

QList<StocktakeLine> linesFromStock(Database &db, const QString &warehouse, const StockSheetFilter &filter,
                                    int priceDecimals)
{
    QString sql = QStringLiteral("SELECT S.BM, S.TM, S.MC, S.SX01, S.SX02, S.SX03, S.SX04, S.JLDW, S.CB_FLAG, S.HWBH, "
                                 "K.PH, K.KCSL, K.KCJE FROM BM_SP S, KC_KCDTB K WHERE S.BM = K.SPBM AND K.CKBM = ?");
    QVariantList params{warehouse};
    // Without includeNonPositive, rows with zero or negative stock are dropped.
    if (!filter.includeNonPositive)
        sql += QStringLiteral(" AND K.KCSL > 0");
    if (!filter.locationPrefix.isEmpty()) {
        sql += QStringLiteral(" AND ") + db.dialect().likeExpression(QStringLiteral("S.HWBH"));
        params << SqlDialect::startsWithPattern(filter.locationPrefix);
    }
    if (!filter.categoryPrefix.isEmpty()) {
        sql += QStringLiteral(" AND ") + db.dialect().likeExpression(QStringLiteral("S.LB"));
        params << SqlDialect::startsWithPattern(filter.categoryPrefix);
    }
    sql += QStringLiteral(" ORDER BY S.LB, S.BM, K.PH");
    QList<StocktakeLine> lines;
    QSqlQuery query = db.exec(sql, params);
    while (query.next()) {
        StocktakeLine line = goodsLine(query);
        line.batch = query.value(kGoodsColumns).toString();
        const Decimal book = toDecimal(query.value(kGoodsColumns + 1), kQuantityPlaces);
        const Decimal value = toDecimal(query.value(kGoodsColumns + 2), kAmountPlaces);
        line.book = book;
        // The count starts at the book quantity.
        line.counted = book;
        line.value = value;
        // Only a positive book quantity gives a price: value over book rounded to priceDecimals,
        // for example 100 over 3 at 2 places gives 33.33.
        if (book > Decimal())
            line.price = roundedQuotient(value, book, priceDecimals);
        lines.append(line);
    }
    return lines;
}
