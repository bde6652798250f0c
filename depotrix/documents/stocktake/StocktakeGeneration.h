#pragma once

#include "depotrix/documents/stocktake/StocktakeLine.h"

#include <QList>
#include <QString>

class Database;

// The first way of making a stocktake's lines: the warehouse's preparation list (PDD_FB) against its
// book stock. Rows of the same goods are summed first, since a goods item counted at several places
// has one book quantity; goods whose counted total equals the book make no line. The others get one
// selected line per stock row (allocateCount), or one line at price 0 when they have no stock row.
// A row whose goods code BM_SP does not hold makes no line: std::runtime_error names every such row
// ("盘点准备表第<XH>行的<货品>编码[code]不存在！", one per line) and nothing is made.
QList<StocktakeLine> linesFromPreparation(Database &db, const QString &warehouse, const QString &goodsWord);

// What the second way lists: the warehouse's stock rows, optionally also those at zero or below, of
// goods whose location and category start with the given texts (empty: any).
struct StockSheetFilter {
    bool includeNonPositive = false; // "含负库存商品"
    QString locationPrefix;          // "货位编号："
    QString categoryPrefix;          // "类别："; empty for all
};

// The second way: one unselected line per stock row, the counted quantity preset to the book, in
// category, goods and batch order; its price is the row's average cost to `priceDecimals` places.
QList<StocktakeLine> linesFromStock(Database &db, const QString &warehouse, const StockSheetFilter &filter,
                                    int priceDecimals);
