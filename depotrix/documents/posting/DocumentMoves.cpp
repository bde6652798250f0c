#include "depotrix/documents/posting/DocumentMoves.h"

#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

namespace {

constexpr int kQuantityPlaces = 4; // SL
constexpr int kAmountPlaces = 2;   // JE

// One goods entry of a document as stored: a line, or the goods of a split or assembly header.
struct StoredGoods {
    int lineNumber = 0;
    QString goods, batch;
    Decimal quantity, amount;
    QString costing; // CB
};

StoredGoods goodsAt(const QSqlQuery &row, int first, int lineNumber)
{
    StoredGoods stored;
    stored.lineNumber = lineNumber;
    stored.goods = row.value(first).toString();
    stored.batch = row.value(first + 1).toString(); // a NULL batch is the empty batch
    stored.quantity = toDecimal(row.value(first + 2), kQuantityPlaces);
    stored.amount = toDecimal(row.value(first + 3), kAmountPlaces);
    return stored;
}

// Whose amount a move posts: the operator's (typed or copied) or the program's (priced at cost).
enum class Amount { Typed, Computed };

class MoveList {
public:
    // Cancelling turns every sign of the audit round and moves exactly what the lines hold.
    explicit MoveList(PostingAction action) : m_audit(action == PostingAction::Audit) {}

    void add(const QString &warehouse, const StoredGoods &stored, int effectSign, const QString &place, Amount amount,
             int valueGroup = 0, bool takesResidue = false)
    {
        const int sign = m_audit ? effectSign : -effectSign;
        // A line of no quantity moves no value.
        const Decimal value = m_audit && stored.quantity.isZero() ? Decimal() : stored.amount;
        StockMove move;
        move.warehouse = warehouse;
        move.goods = stored.goods;
        move.batch = stored.batch;
        move.quantity = sign < 0 ? -stored.quantity : stored.quantity;
        move.amount = sign < 0 ? -value : value;
        move.lineNumber = stored.lineNumber;
        move.place = place;
        move.carriesResidue = m_audit && amount == Amount::Computed;
        move.valueGroup = valueGroup;
        move.takesResidue = takesResidue;
        m_result.moves.append(move);
        m_result.signs.append(sign);
        m_result.storedAmounts.append(stored.amount);
    }
    DocumentMoves take() { return std::move(m_result); }

private:
    bool m_audit;
    DocumentMoves m_result;
};

QSqlQuery readHeader(Database &db, const PostingTarget &target, const QString &columns, const QString &documentId)
{
    QSqlQuery header = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(columns, target.headerTable),
                               {documentId});
    if (!header.next())
        throw DbError(QStringLiteral("单据[%1]不存在！").arg(documentId));
    return header;
}

// Last line first.
QList<StoredGoods> readLines(Database &db, const PostingTarget &target, const QString &documentId)
{
    QList<StoredGoods> lines;
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT XH, SPBM, PH, SL, JE, CB FROM %1 WHERE ID = ? ORDER BY XH DESC").arg(target.lineTable),
        {documentId});
    while (query.next()) {
        StoredGoods line = goodsAt(query, 1, query.value(0).toInt());
        line.costing = query.value(5).toString();
        lines.append(line);
    }
    return lines;
}

const QString kCurrentLine = QStringLiteral("当前行");

} // namespace

DocumentMoves readDocumentMoves(Database &db, const PostingTarget &target, const QString &documentId,
                                PostingAction action)
{
    MoveList moves(action);
    switch (target.effect) {
    case StockEffect::None:
        break;
    case StockEffect::LinesIn:
    case StockEffect::SignedDifference: // a stocktake line carries its own sign
    case StockEffect::LinesOut: {
        const QString warehouse = readHeader(db, target, col::CKBM, documentId).value(0).toString();
        const int sign = target.effect == StockEffect::LinesOut ? -1 : 1;
        for (const StoredGoods &line : readLines(db, target, documentId)) {
            // Receipts are typed; issues are priced at cost, and so is a stocktake's loss.
            const bool computed = target.effect == StockEffect::LinesOut
                                  || (target.effect == StockEffect::SignedDifference && line.quantity.isNegative());
            moves.add(warehouse, line, sign, kCurrentLine, computed ? Amount::Computed : Amount::Typed);
        }
        break;
    }
    case StockEffect::TransferOutIn: {
        const QSqlQuery header = readHeader(db, target, QStringLiteral("DCCKBM, DRCKBM"), documentId);
        const QString from = header.value(0).toString(), to = header.value(1).toString();
        int group = 0;
        for (const StoredGoods &line : readLines(db, target, documentId)) {
            ++group;
            moves.add(from, line, -1, QStringLiteral("调出仓库当前行"), Amount::Computed, group);
            moves.add(to, line, 1, QStringLiteral("调入仓库当前行"), Amount::Computed, group, true);
        }
        break;
    }
    case StockEffect::HeaderOutLinesIn:
    case StockEffect::HeaderInLinesOut: {
        const QSqlQuery header = readHeader(db, target, QStringLiteral("CKBM, SPBM, PH, SL, JE"), documentId);
        const QString warehouse = header.value(0).toString();
        const bool split = target.effect == StockEffect::HeaderOutLinesIn;
        // The value the header goods give (split) or receive (assembly) is the lines'; a residue goes
        // to the product of an assembly, or to the first line of a split, as its form puts it there.
        constexpr int kGroup = 1;
        moves.add(warehouse, goodsAt(header, 1, 0), split ? -1 : 1,
                  split ? QStringLiteral("拆零") : QStringLiteral("组装"), Amount::Computed, kGroup, !split);
        const QList<StoredGoods> lines = readLines(db, target, documentId);
        for (const StoredGoods &line : lines) {
            // Components without stock keeping go into the product without leaving any stock.
            if (!split && line.costing.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
                continue;
            moves.add(warehouse, line, split ? 1 : -1, kCurrentLine, Amount::Computed, kGroup,
                      split && &line == &lines.last());
        }
        break;
    }
    }
    return moves.take();
}
