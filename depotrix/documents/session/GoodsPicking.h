#pragma once

#include "depotrix/documents/session/GoodsLookup.h"

#include <QStringList>

#include <optional>

class DocumentSession;
class GoodsChoosers;

// A document's goods questions put through the goods dialogs (the GoodsChoosers port; the windows
// show the dialogs, tests answer from a table).

// Several goods matched a typed or scanned text: the goods-matches list offers them in the order
// given. The code chosen, nothing when cancelled.
std::optional<QString> chooseAmongGoodsRows(GoodsChoosers &choosers, const QList<GoodsRow> &matches);

// Nothing matched and the user adds goods now: the goods picker for new goods, one item. The code
// chosen (the picker saves new goods before returning them), nothing when cancelled.
std::optional<QString> addGoodsInPicker(GoodsChoosers &choosers);

// Codes chosen in a goods picker, each filled as a picked code: the first into line `row` (a new
// line when there is none), every further one into a line appended after the last one filled.
// Returns the last line filled, -1 for none.
int fillPickedGoods(DocumentSession &session, const QStringList &codes, int row);

// The goods column's picker of a kind that does not issue stock: the goods picker with several
// goods allowed, its codes filled from line `row` on. Returns the last line filled, -1 for none.
int pickGoods(DocumentSession &session, GoodsChoosers &choosers, int row);
