#pragma once

#include "depotrix/documents/posting/PostingOptions.h"
#include "depotrix/documents/posting/StockMove.h"

#include <QList>

#include <stdexcept>

class Database;
class MessageSink;

// A move that would leave a stock row below zero while negative stock is not allowed. what() is the
// message shown after "<操作>失败！原因："; lineNumber() is the line to make current (0: the header's goods).
class StockShortage : public std::runtime_error {
public:
    StockShortage(const QString &message, int lineNumber)
        : std::runtime_error(message.toStdString()), m_lineNumber(lineNumber)
    {
    }
    int lineNumber() const { return m_lineNumber; }

private:
    int m_lineNumber;
};

// Posts the moves of one document into the stock table KC_KCDTB, one row per (CKBM, SPBM, PH), inside
// the caller's transaction; the caller commits, or rolls back on any exception.
//
//     Transaction tx(db);
//     DeferredMessageSink warnings;
//     const QList<StockMove> posted = StockPoster(db, options).post(moves, PostingAction::Audit, warnings);
//     ...write back the amounts that changed...
//     tx.commit();
//     warnings.showIn(messages);
//
// - The moves are taken in the order given; each sees its row as the moves before it left it, so two
//   lines on one row both count. Quantities are rounded to 4 places and amounts to 2 (the columns' scale).
// - Every row the moves touch is created when missing and locked, in key order, before any is changed:
//   two postings that share rows queue instead of deadlocking. The rows then change by increments
//   (KCSL = KCSL + change). Both steps send a few hundred rows per statement.
// - After each move, CBJJ = KCJE / KCSL rounded to the price places while KCSL > 0, and keeps its value
//   otherwise; a cost out of the stored range becomes 0 and its warning goes to `warnings`, to be shown
//   after the commit.
// - Unless negative stock is allowed, a move that leaves KCSL below 0 throws StockShortage.
// - Audit only: a move out of stock that leaves its row at exactly 0 quantity takes the row's remaining
//   value with it, so an empty row is worth exactly 0 (otherwise the cent left by a rounded average
//   price would spoil the next receipt's average). The returned move carries that amount; the caller
//   writes it back to its line, and cancelling the audit then reverses exactly what was posted.
//
// Returns the moves as posted.
class StockPoster {
public:
    StockPoster(Database &db, PostingOptions options);
    QList<StockMove> post(const QList<StockMove> &moves, PostingAction action, MessageSink &warnings);

private:
    Database &m_db;
    PostingOptions m_options;
};
