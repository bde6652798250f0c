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
//   each outstanding WDSL reaches 0, and a return line (negative) gives it back from the last line
//   up; cancel moves exactly the reverse. A line is moved in full or refused, with the whole audit
//   (cancel): more than is outstanding ("<操作>后，当前行...的入库数量大于订货数量！") or more given
//   back than was received ("<操作>后，当前行...的已到货数量将为负数！"). A source document that no
//   longer exists, or lines of goods it does not order, change nothing.
void postStockInAdditions(Database &db, PostingAction action, const QString &documentId, const PostingOptions &options);
