#pragma once

#include "depotrix/documents/posting/PostingExtension.h"
#include "depotrix/documents/posting/PostingOptions.h"
#include "depotrix/documents/posting/PostingTarget.h"
#include "depotrix/documents/posting/StockMove.h"

#include <QString>

#include <optional>

class Database;
class MessageSink;

struct PostingOutcome {
    bool posted = false;
    // The first line refused (0: the header's goods), whose stock would fall below zero or that the
    // kind's check refused: the form makes it current, since a message about one line speaks of "当前行".
    std::optional<int> shortLine;
    // The stock moves as posted (amounts signed, residues included), when posted.
    QList<StockMove> moves;
};

// Audits or cancels the audit of one saved document in one transaction (the caller has checked the
// rights and, for an audit, saved the document first):
//   1. UPDATE <header> SET SH, SHR WHERE ID = ? AND SH is off (on: flagOffCondition) is the first
//      statement; when it changes no row, another session has audited (cancelled) the document
//      already, and nothing is posted;
//   2. a stock document dated before the account set's closing date is refused (ClosedYear.h);
//      the header and lines are read and their moves posted by StockPoster; a stocktake line naming
//      goods that BM_SP does not hold refuses the whole posting before any stock row is touched;
//   3. an audit's amount that an emptied row's residue changed is written back to its line (JE, and
//      DJ = JE / SL at the price places), and a line of no quantity, which moves no value, keeps JE 0;
//      so the document holds what was posted, and a later cancel moves exactly that back (a cancel
//      changes no line); the header's total ZJE follows its lines. Amounts the operator typed
//      (stock-in, opening stock, a stocktake's gain) are never changed otherwise;
//   4. the kind's extension, when given, writes what else the audit changes;
//   5. when a move would leave stock below zero or the extension threw StockShortage, one
//      StockShortage lists every line refused by either, and nothing is kept;
//   6. commit; then the warnings kept during the posting, then "<操作>成功！".
// Any failure rolls everything back and reports "<操作>失败！原因：...". The target must name a
// document kind's tables (isDocumentTarget); others are refused.
PostingOutcome postDocument(Database &db, const PostingTarget &target, PostingAction action, const QString &documentId,
                            const PostingOptions &options, MessageSink &messages,
                            const PostingExtension &extension = {});
