#pragma once

#include "depotrix/documents/posting/PostingOptions.h"
#include "depotrix/documents/posting/PostingTarget.h"
#include "depotrix/documents/posting/StockMove.h"

#include <QList>

class Database;

// The moves that auditing or cancelling one document posts, in posting order: the header's goods first
// (split, assembly), then the lines from the last to the first, as the form posted them bottom-up.
struct DocumentMoves {
    QList<StockMove> moves;
    // Per move: +1 when its quantity and amount are the stored SL and JE, -1 when they are negated.
    QList<int> signs;
    // Per move: the JE its line holds. An audit moves a line of zero quantity at zero amount, as a
    // cancel moves exactly what the line holds.
    QList<Decimal> storedAmounts;
};

// Reads the header and lines of `documentId` from the target's tables (which must pass isDocumentTarget).
// On audit, the moves whose amounts the program computed carry an emptied row's residue
// (StockMove::carriesResidue): everything but stock-in, opening stock and a stocktake's gains.
DocumentMoves readDocumentMoves(Database &db, const PostingTarget &target, const QString &documentId,
                                PostingAction action);
