#pragma once

#include "depotrix/documents/posting/PostingOptions.h"

#include <QString>

class Database;

// What auditing a stock-in writes besides its stock rows, inside the audit's transaction (the stock
// rows of its lines exist by then):
// - audit only: each goods item's purchase price BM_SP.DJ := the price of its first line, the goods
//   rows written in key order (the lock order every posting keeps);
// - DEF1..DEF5 of each line's stock row := the line's (the first line wins where lines share a row),
//   on audit and cancel alike;
// - the linked purchase order (ID_DHD) and request (ID_SGD): their lines are read and locked here.
//   Audit receives each line's quantity on the source lines of the same goods in line order until
//   each outstanding WDSL reaches 0, and refuses more than is outstanding ("...的入库数量大于订货数量！");
//   cancel gives it back in reverse order, never taking YDSL below 0. A source document that no
//   longer exists, or lines of goods it does not order, change nothing.
void postStockInAdditions(Database &db, PostingAction action, const QString &documentId, const PostingOptions &options);
