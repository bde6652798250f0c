#pragma once

#include "depotrix/documents/session/GoodsLookup.h"

// Enabled goods matching `text` as findGoods() finds them, limited to those with stock above 0 in
// `warehouse`; with `withoutStockToo` (negative stock allowed) every match is kept.
QList<GoodsRow> findGoodsInStock(Database &db, const QString &text, GoodsMatch match, const QString &warehouse,
                                 bool withoutStockToo);
