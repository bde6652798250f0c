#pragma once

#include "depotrix/documents/posting/PostingOptions.h"
#include "depotrix/documents/posting/StockMove.h"
#include "depotrix/documents/posting/StockShortage.h"

#include <QList>

class Database;
class MessageSink;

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
// - Unless negative stock is allowed, a move that leaves KCSL below 0 is refused: every such move is
//   found, and one StockShortage lists them all before anything is written.
// - A move that carries residue (StockMove) and leaves its row at exactly 0 quantity takes the row's
//   remaining value with it, so that row is worth exactly 0 (otherwise the cent left by a rounded
//   average price would spoil the next receipt's average). Within a value group the incoming side
//   receives that residue, so the group still takes in what it takes out; where every row of the
//   group was emptied, the incoming side takes in exactly what the outgoing side took out and its
//   row keeps the rest. The returned moves carry the amounts so changed; the caller writes them back
//   to its lines, so that undoing the posting later reverses exactly what was posted. Other moves
//   post their amounts unchanged.
// - A row that would hold a quantity or value its column cannot keep exactly on both engines
//   (fitsCatalogueColumn) is refused before anything is written: one StockShortage names the last
//   line into each such row ("当前行<货品>[code]的库存数量(value)超出允许范围！").
// - With GoodsCheck::KnownGoodsOnly, goods codes that BM_SP does not hold are refused before anything
//   is written: one StockShortage names every such line ("当前行<货品>[code]不存在！").
//
// Returns the moves as posted.
// Whether the moved goods must exist in BM_SP: so for counts typed into a stocktake, where a mistyped
// code must never become stock; every other document posts by its own rules.
enum class GoodsCheck { AnyCode, KnownGoodsOnly };

class StockPoster {
public:
    StockPoster(Database &db, PostingOptions options, GoodsCheck goodsCheck = GoodsCheck::AnyCode);
    QList<StockMove> post(const QList<StockMove> &moves, PostingAction action, MessageSink &warnings);
    // The same, but the refused moves are posted too, the rows written, and each refusal added to
    // `shortLines`: for a caller that runs more checks over the whole posting first and then refuses
    // them all at once. It must not commit while `shortLines` holds any.
    QList<StockMove> post(const QList<StockMove> &moves, PostingAction action, MessageSink &warnings,
                          QList<RefusedLine> &shortLines);

private:
    QList<StockMove> postMoves(const QList<StockMove> &moves, PostingAction action, MessageSink &warnings,
                               QList<RefusedLine> &shortLines, bool writeRefused);

    Database &m_db;
    PostingOptions m_options;
    GoodsCheck m_goodsCheck;
};
