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
};

// Reads the header and lines of `documentId` from the target's tables (which must pass isDocumentTarget).
DocumentMoves readDocumentMoves(Database &db, const PostingTarget &target, const QString &documentId,
                                PostingAction action);
