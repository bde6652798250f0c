#pragma once

#include <QList>
#include <QString>

// Where the period reports find each movement of stock, and how it counts. One row per source:
// a kind whose header and lines move goods in opposite directions (split, assembly) or into two
// warehouses (transfer) has two rows. This is the posting direction of each kind seen from the
// reports; the tables come from the documents' kind table.

// The movement columns of the movement report; the stock analysis adds the incoming ones into its
// increase and the outgoing ones into its decrease.
enum class StockMovement {
    StockIn,           // RK 入库
    TransferIn,        // DR 调入
    StocktakeGain,     // PY 盘盈
    SplitResult,       // CR 拆零 (lines of a split)
    AssemblyProduct,   // ZR 组装 (header of an assembly)
    StockOut,          // CK 出库
    TransferOut,       // DC 调出
    StocktakeLoss,     // PK 盘亏
    SplitSource,       // CC 拆零 (header of a split)
    AssemblyComponent, // ZC 组装 (lines of an assembly)
};
inline constexpr int kStockMovementCount = 10;
constexpr bool isIncoming(StockMovement movement)
{
    return int(movement) <= int(StockMovement::AssemblyProduct);
}

enum class StockCount {
    Incoming,       // + quantity and amount
    Outgoing,       // - quantity and amount
    SignedPerGoods, // a stocktake: a goods item's positive quantity sum is a gain, any other a loss
    Opening,        // opening stock: read by the opening query, not by the passes
};

struct PeriodStockSource {
    QString kind;            // document kind code: RKD, CKD ...
    QString headerTable;     // RKD_ZB
    QString lineTable;       // RKD_MX; empty when the goods are the header's own (split source, assembled product)
    QString warehouseColumn; // on the header: CKBM, DRCKBM or DCCKBM
    StockCount count;
    StockMovement movement; // the column it counts in (a stocktake: its gain column)
};

// The opening-stock source and the movement sources, in the order a pass reads them.
const PeriodStockSource &openingStockSource();
const QList<PeriodStockSource> &periodStockSources();

// The condition that keeps a kind's lines (aliased `lines`) to those its audit posts: an assembly
// leaves its components without stock keeping (costed "N") out of the stock, so the reports leave
// them out too. Empty for every other kind; a split posts each of its lines.
QString postedLinesOnly(const QString &kind, const QString &lines);
