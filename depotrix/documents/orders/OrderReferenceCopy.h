#pragma once

#include "depotrix/documents/KindTraits.h"

#include <QString>

class Database;
class DocumentSession;

// Copies the lines of the document `sourceNumber` of kind `source` (purchase order, purchase request
// or replenishment list) into the open, unaudited order or request of `session`, after the lines it
// has: the first into `currentRow` when that line has no goods yet, the rest appended. A line takes
// the goods columns (not the bar code), the price and the costing flag. From an order it takes what
// is still outstanding (WDSL) at the order's price, the amount rounded to 2 places; from a request or
// a list it takes the quantity and the amount as they are. Nothing is received on the copy (YDSL
// empty, WDSL = SL). Returns the number of lines copied.
int copyOrderReferenceLines(Database &db, DocumentSession &session, DocumentKind source, const QString &sourceNumber,
                            int currentRow);
