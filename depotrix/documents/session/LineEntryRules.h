#pragma once

#include "depotrix/documents/session/GoodsLookup.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Database;
class DocumentSession;
class MessageSink;
struct AccountSetSettings;

// Why the lines are checked before a save.
enum class LineCheckPurpose {
    Explicit, // the save button
    Output,   // the silent save before print and export
    Audit,    // the silent save before the audit
};

// What a kind adds to the shared line entry: its own handling of typed text and of the goods a line
// is filled with. A session without rules behaves as the stock-in does.
class LineEntryRules {
public:
    virtual ~LineEntryRules() = default;
    // Text typed into `field` of line `row`: whether it was taken, or nothing to let the shared rules
    // handle it.
    virtual std::optional<bool> typed(DocumentSession &session, int row, const QString &field, const QString &text) = 0;
    // The goods that `text` may fill a line with, or nothing for the shared lookup. An empty list
    // fills nothing; the rules have told the user why (there is no offer to add goods).
    virtual std::optional<QList<GoodsRow>> goodsMatches(DocumentSession &session, const QString &text,
                                                        GoodsMatch match) = 0;
    // The goods were copied into line `row` at their own price.
    virtual void goodsFilled(DocumentSession &session, int row) = 0;
    // Lines from `firstRow` on were appended by an import, the recalculation switch still off: the
    // kind completes them. Nothing by default.
    virtual void linesImported(DocumentSession &, int) {}

    // A header check of the kind's own, made after the shared ones before every save: the header
    // column to put the focus on and the message, or nothing.
    struct HeaderProblem {
        QString column;
        QString message;
    };
    virtual std::optional<HeaderProblem> headerProblem(DocumentSession &) { return std::nullopt; }

    // Whether line `row` counts in the header totals (a stocktake counts its selected lines only).
    virtual bool countsInTotals(DocumentSession &, int) const { return true; }
    // The kind's own line check before a save, replacing the shared one; nothing keeps the shared
    // check. false when refused; the user was told why.
    virtual std::optional<bool> checkLines(DocumentSession &, LineCheckPurpose) { return std::nullopt; }
    // A header column was set by the user (the warehouse, say).
    virtual void headerChanged(DocumentSession &, const QString &) {}
};

// The line rules of the session's kind, which the session owns from the start, with or without a
// window: null where the shared rules are all (the stock-in, the opening stock, the orders). Their
// batch questions go to the session's UI port. The rules of the split and the assembly work on the
// session they are built for. Defined with the kinds (extensions/KindLineRules.cpp), which sit above
// the session: the session asks by kind without including them.
std::unique_ptr<LineEntryRules> lineEntryRulesOf(DocumentSession &session, Database &db,
                                                 const AccountSetSettings &settings, MessageSink &messages);
