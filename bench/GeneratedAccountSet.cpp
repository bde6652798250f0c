/*
 * Generates a synthetic account set. fill builds the schema and then, in one transaction, inserts
 * the warehouses, the goods, and opening stock for every goods item in every warehouse.
 * addDocument adds, in its own transaction, one document header in warehouse 01 and its lines on
 * consecutive goods. Every fifth goods item carries batches.
 */
#include "bench/GeneratedAccountSet.h"

#include "bench/BenchSchema.h"
#include "common/Database.h"
#include "common/MultiRowStatement.h"

#include <QStringList>

namespace {

QString warehouseCode(int index)
{
    // Warehouse codes are 1-based and two digits: index 0 gives 01, index 11 gives 12.
    return QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace GeneratedAccountSet {

QString goodsCode(int index)
{
    // Goods codes are padded to six digits: index 42 gives SP000042.
    return QStringLiteral("SP%1").arg(index, 6, 10, QLatin1Char('0'));
}

bool isBatchGoods(int index)
{
    // Indexes 4, 9, 14 and so on are batch goods, one in five.
    return index % 5 == 4;
}

QString openingBatch()
{
    return QStringLiteral("20240101");
}

void fill(Database &db, const AccountSetSize &size)
{
    createBenchSchema(db);

    Transaction tx(db);
    {
        MultiRowStatement warehouses(db, QStringLiteral("INSERT INTO BM_CK (BM, MC)"), QStringLiteral("(?, ?)"));
        for (int w = 0; w < size.warehouses; ++w)
            warehouses.add({warehouseCode(w), QStringLiteral("仓库%1").arg(w + 1)});
        warehouses.finish();
    }
    {
        MultiRowStatement goods(db, QStringLiteral("INSERT INTO BM_SP (BM, MC, JLDW, CB_FLAG)"),
                                QStringLiteral("(?, ?, ?, ?)"));
        for (int g = 0; g < size.goods; ++g)
            goods.add({goodsCode(g), QStringLiteral("货品%1").arg(g), QStringLiteral("个"),
                       isBatchGoods(g) ? QStringLiteral("A") : QStringLiteral("M")});
        goods.finish();
    }
    {
        MultiRowStatement stock(db, QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ)"),
                                QStringLiteral("(?, ?, ?, ?, ?, ?)"));
        // One stock row goes in for each warehouse and goods pair, so 3 warehouses and 1,000 goods
        // give 3,000 rows. Each row holds 1000 units worth 2500.00 at 2.50, and only batch goods
        // carry the opening batch.
        for (int w = 0; w < size.warehouses; ++w)
            for (int g = 0; g < size.goods; ++g)
                stock.add({warehouseCode(w), goodsCode(g), isBatchGoods(g) ? openingBatch() : QStringLiteral(""), 1000,
                           QStringLiteral("2500.00"), QStringLiteral("2.50")});
        stock.finish();
    }
    tx.commit();
}

void addDocument(Database &db, const PostingTarget &target, const QString &id, int firstGoods, int lines)
{
    const bool in = target.effect == StockEffect::LinesIn;
    Transaction tx(db);
    // The header always goes into warehouse 01, which is the code fill gives the first warehouse.
    db.exec(QStringLiteral("INSERT INTO %1 (ID, CKBM, SH) VALUES (?, '01', 'F')").arg(target.headerTable), {id});
    {
        MultiRowStatement rows(
            db, QStringLiteral("INSERT INTO %1 (ID, XH, SPBM, PH, SL, DJ, JE, CB)").arg(target.lineTable),
            QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int l = 0; l < lines; ++l) {
            const int g = firstGoods + l;
            const bool batch = isBatchGoods(g);
            // XH numbers the lines from 1. Stock-in lines take 10 at 3.00, for 30.00, on a new
            // batch; stock-out lines take 5 at 2.50, for 12.50, from the opening batch, at the
            // stock's unit cost.
            rows.add({id, l + 1, goodsCode(g),
                      batch ? (in ? QStringLiteral("20240310") : openingBatch()) : QStringLiteral(""), in ? 10 : 5,
                      in ? QStringLiteral("3.00") : QStringLiteral("2.50"),
                      in ? QStringLiteral("30.00") : QStringLiteral("12.50"),
                      batch ? QStringLiteral("A") : QStringLiteral("M")});
        }
        rows.finish();
    }
    tx.commit();
}

} // namespace GeneratedAccountSet
