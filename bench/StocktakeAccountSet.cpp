/*
 * Builds the stocktake benchmark's account set: the schema, one warehouse, one handler, kGoods
 * goods and their stock rows. All of it is written in one transaction, and ANALYZE runs after the
 * commit.
 */
#include "bench/StocktakeAccountSet.h"

#include "bench/BenchSchema.h"
#include "common/Database.h"
#include "common/MultiRowStatement.h"

namespace {

QString goodsCode(int index)
{
    // The index is zero-padded to six digits, so 42 gives "SP000042".
    return QStringLiteral("SP%1").arg(index, 6, 10, QLatin1Char('0'));
}

// 0: moving average, otherwise the number of batches.
int batchesOf(int index)
{
    // Remainders 0 and 1 give 0, 4 gives 2, and 2 and 3 give 3, so every five goods hold 1+1+3+3+2
    // = 10 rows.
    switch (index % 5) {
    case 0:
    case 1:
        return 0;
    case 4:
        return 2;
    default:
        return 3;
    }
}

} // namespace

namespace StocktakeAccountSet {

QString warehouse()
{
    return QStringLiteral("01");
}

QString handler()
{
    return QStringLiteral("001");
}

int stockRows()
{
    int rows = 0;
    for (int g = 0; g < kGoods; ++g)
        rows += qMax(1, batchesOf(g));
    return rows;
}

void fill(Database &db)
{
    createBenchSchema(db);
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES (?, '主仓库', 1, 'T')"), {warehouse()});
    db.exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, QY_FLAG) VALUES (?, '张三', 'T')"), {handler()});
    {
        MultiRowStatement goods(db, QStringLiteral("INSERT INTO BM_SP (BM, MC, JLDW, CB_FLAG, QY_FLAG, LB)"),
                                QStringLiteral("(?, ?, '个', ?, 'T', '01')"));
        for (int g = 0; g < kGoods; ++g)
            goods.add({goodsCode(g), QStringLiteral("货品%1").arg(g),
                       batchesOf(g) ? QStringLiteral("A") : QStringLiteral("M")});
        goods.finish();
    }
    {
        MultiRowStatement stock(db, QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ)"),
                                QStringLiteral("(?, ?, ?, ?, ?, ?)"));
        for (int g = 0; g < kGoods; ++g) {
            const int batches = batchesOf(g);
            for (int b = 0; b < qMax(1, batches); ++b) {
                // Quantities run from 100 to 149.
                const int quantity = 100 + (g + b) % 50;
                const QString batch = batches ? QStringLiteral("202401%1").arg(b + 1, 2, 10, QLatin1Char('0'))
                                              : QStringLiteral("");
                stock.add({warehouse(), goodsCode(g), batch, quantity,
                           QStringLiteral("%1.%2").arg(quantity * 5 / 2).arg(quantity % 2 ? 5 : 0),
                           QStringLiteral("2.50")});
            }
        }
        stock.finish();
    }
    tx.commit();
    // Runs after the commit so that the planner has statistics on the filled tables.
    db.exec(QStringLiteral("ANALYZE"));
}

} // namespace StocktakeAccountSet
