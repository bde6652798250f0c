#pragma once

#include "depotrix/documents/KindTraits.h"

#include <QString>

class Database;
class DocumentSession;

// Copies the lines of the document `sourceNumber` of kind `source` (purchase order, purchase request,
// stock-in or stock-out) into the open, unaudited stock-in of `session`, after the lines it has: the
// first into `currentRow` when that line has no goods yet, the rest appended. A line takes the goods
// columns, the price, the costing, and the units per package and bar code the goods have now (not the
// source's bar code); its quantity is what an order or request still has outstanding (WDSL), or the
// source's quantity; goods costed by batch get today's batch; the amount and the packages are
// derived, and the header totals after all lines.
// Both links (ID_DHD, ID_SGD) are cleared first, whatever the source and even for an empty number
// (the picker closed without a choice); an order or request chosen then becomes the link.
// Returns the number of lines copied.
int copyReferenceLines(Database &db, DocumentSession &session, DocumentKind source, const QString &sourceNumber,
                       int currentRow);
