#pragma once

#include <QStringList>

class CachedDataSet;

// How forms ask for goods codes: the windows show the goods dialogs, tests answer from a table.
class GoodsChoosers {
public:
    virtual ~GoodsChoosers() = default;
    // The goods picker. On entry item 0 "1" asks for new goods and item 1 "0" for a single goods
    // item; on OK the list holds the chosen codes in choosing order. True on OK.
    virtual bool chooseGoods(QStringList &list) = 0;
    // The goods-with-stock picker: item 0 the warehouse code or "@@DHD@@", item 1 as above.
    virtual bool chooseGoodsWithStock(QStringList &list) = 0;
    // Goods rows a typed text matched: true when the user cancelled (the rows are then dropped);
    // otherwise `row` is the row to take (0 when there was nothing to choose).
    virtual bool showGoodsMatches(CachedDataSet &matches, int &row) = 0;
    // Finds the lines of `lines` holding a goods code; `currentLine` follows the finds. In a
    // stocktake the counted quantity SPSL of the found line is typed in the dialog.
    virtual void showSearchGoods(CachedDataSet &lines, int &currentLine, bool stocktake) = 0;
};
