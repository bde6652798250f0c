#include "depotrix/documents/posting/StockPoster.h"

#include "depotrix/documents/posting/KeyText.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/NumberColumnRange.h"
#include "depotrix/shell/values/RoundedQuotient.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/MultiRowStatement.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Scales of KC_KCDTB and of the document lines.
constexpr int kQuantityPlaces = 4; // KCSL, SL
constexpr int kAmountPlaces = 2;   // KCJE, JE
constexpr int kCostPlaces = 4;     // CBJJ

using RowKey = std::tuple<QString, QString, QString>;

RowKey keyOf(const StockMove &move)
{
    return {foldedKeyText(move.warehouse), foldedKeyText(move.goods), foldedKeyText(move.batch)};
}

struct StockRow {
    StockRow(QString warehouse, QString goods, QString batch)
        : warehouse(std::move(warehouse)), goods(std::move(goods)), batch(std::move(batch))
    {
    }
    QString warehouse, goods, batch; // as the first move names them
    Decimal storedQuantity, storedAmount, storedCost;
    Decimal quantity, amount, cost;
    // What the refused moves took: each later move is checked against the row without them, so a
    // line is refused for its own quantity only.
    Decimal refused;
    // The last move that left the row at exactly 0 (-1: none): that move's amount was fixed by what
    // the moves before it left in the row, so none of them may change afterwards.
    qsizetype lastEmptiedBy = -1;
    bool changed() const { return quantity != storedQuantity || amount != storedAmount || cost != storedCost; }
};

using StockRows = std::map<RowKey, StockRow>;

// A null text binds as NULL; the batch of goods without batches is the empty text.
QString keyText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QString incremented(const Database &db, const QString &column, int places)
{
    return db.dialect().storedNumber(QStringLiteral("KC_KCDTB.%1 + excluded.%1").arg(column), places);
}

// Creates the missing rows and locks every row, in key order (the map's), reading what they hold; a
// few hundred rows per round trip.
void lockAndRead(Database &db, StockRows &rows)
{
    // The no-op update locks an existing row on PostgreSQL as SELECT ... FOR UPDATE would, and waits
    // for a row that another posting is creating; SQLite's BEGIN IMMEDIATE holds the whole file already.
    MultiRowStatement lock(db, QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ)"),
                           QStringLiteral("(?, ?, ?, 0, 0, 0)"),
                           QStringLiteral("ON CONFLICT (CKBM, SPBM, PH) DO UPDATE SET KCSL = KC_KCDTB.KCSL "
                                          "RETURNING CKBM, SPBM, PH, KCSL, KCJE, CBJJ"));
    qsizetype read = 0;
    lock.onResult = [&](QSqlQuery &result) {
        while (result.next()) {
            const auto found = rows.find({foldedKeyText(result.value(0).toString()),
                                          foldedKeyText(result.value(1).toString()),
                                          foldedKeyText(result.value(2).toString())});
            if (found == rows.end())
                continue;
            StockRow &row = found->second;
            row.storedQuantity = row.quantity = toDecimal(result.value(3), kQuantityPlaces);
            row.storedAmount = row.amount = toDecimal(result.value(4), kAmountPlaces);
            row.storedCost = row.cost = toDecimal(result.value(5), kCostPlaces);
            ++read;
        }
    };
    for (const auto &[key, row] : rows)
        lock.add({row.warehouse, row.goods, row.batch});
    lock.finish();
    if (read != qsizetype(rows.size()))
        throw DbError(QStringLiteral("库存行读取不全：%1/%2").arg(read).arg(rows.size()));
}

// The rows exist and are locked: the insert always takes its update branch, which adds the changes.
void writeChanges(Database &db, const StockRows &rows)
{
    MultiRowStatement update(
        db, QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ)"),
        QStringLiteral("(?, ?, ?, ?, ?, ?)"),
        QStringLiteral("ON CONFLICT (CKBM, SPBM, PH) DO UPDATE SET KCSL = %1, KCJE = %2, CBJJ = excluded.CBJJ")
            .arg(incremented(db, col::KCSL, kQuantityPlaces), incremented(db, col::KCJE, kAmountPlaces)));
    for (const auto &[key, row] : rows)
        if (row.changed())
            update.add({row.warehouse, row.goods, row.batch, QVariant::fromValue(row.quantity - row.storedQuantity),
                        QVariant::fromValue(row.amount - row.storedAmount), QVariant::fromValue(row.cost)});
    update.finish();
}

// The goods codes the moves name that BM_SP does not hold, as refusals of the lines naming them (the
// first move of each code). On PostgreSQL the goods found stay share-locked until the commit, so
// they cannot be deleted under the posting; the lock does not stop a price update.
QList<RefusedLine> unknownGoods(Database &db, const QList<StockMove> &moves, const QString &goodsWord)
{
    std::map<QString, const StockMove *> named;
    for (const StockMove &move : moves)
        named.try_emplace(foldedKeyText(keyText(move.goods)), &move);
    constexpr qsizetype kCodesPerQuery = 500;
    const QString lock = db.dialect().lockAgainstDelete();
    QStringList codes;
    for (const auto &[folded, move] : named)
        codes << keyText(move->goods);
    for (qsizetype first = 0; first < codes.size(); first += kCodesPerQuery) {
        const QStringList chunk = codes.mid(first, kCodesPerQuery);
        QStringList marks;
        QVariantList values;
        for (const QString &code : chunk) {
            marks << QStringLiteral("?");
            values << code;
        }
        QSqlQuery found = db.exec(
            QStringLiteral("SELECT BM FROM BM_SP WHERE BM IN (%1) ORDER BY BM").arg(marks.join(u',')) + lock, values);
        while (found.next())
            named.erase(foldedKeyText(found.value(0).toString()));
    }
    QList<RefusedLine> refused;
    for (const auto &[folded, move] : named) {
        const QString place = move->lineNumber > 0 ? QStringLiteral("当前行") : move->place;
        refused.append({move->lineNumber, QStringLiteral("%1%2[%3]不存在！").arg(place, goodsWord, move->goods)});
    }
    return refused;
}

void setCost(StockRow &row, int priceDecimals, MessageSink &warnings)
{
    if (row.quantity > Decimal())
        row.cost = roundToDecimals(priceDecimals, QStringLiteral("成本均价"),
                                   roundedQuotient(row.amount, row.quantity, priceDecimals), warnings);
}

// Changes the amount of move `i` by `change`, and its row's value with it.
void shiftAmount(qsizetype i, Decimal change, const QList<StockMove> &moves, QList<StockMove> &posted, StockRows &rows,
                 int priceDecimals, MessageSink &warnings)
{
    StockRow &row = rows.at(keyOf(moves[i]));
    posted[i].amount += change;
    row.amount += change;
    setCost(row, priceDecimals, warnings);
}

Decimal residueOf(const QList<qsizetype> &members, const QList<StockMove> &moves, const QList<StockMove> &posted)
{
    Decimal residue;
    for (qsizetype i : members)
        residue += posted[i].amount - moves[i].amount.rounded(kAmountPlaces);
    return residue;
}

// The moves of each value group take in what they take out: what the group's emptied rows changed
// goes into one move of the group whose row no later move emptied and that does not end empty, the
// move marked to take it first, then the others from the last to the first. When there is no such
// move, every row of the group was emptied: the incoming moves give back what their own rows left
// them, and the marked move receives what the outgoing side took, so that the document's one amount
// per line is what left and what arrived.
void balanceGroups(const QList<StockMove> &moves, QList<StockMove> &posted, StockRows &rows, int priceDecimals,
                   MessageSink &warnings)
{
    std::map<int, QList<qsizetype>> groups;
    for (qsizetype i = 0; i < moves.size(); ++i)
        if (moves[i].valueGroup != 0)
            groups[moves[i].valueGroup].append(i);
    for (const auto &[group, members] : groups) {
        const Decimal residue = residueOf(members, moves, posted);
        if (residue.isZero())
            continue;
        QList<qsizetype> candidates;
        for (qsizetype i : members)
            if (moves[i].takesResidue)
                candidates.append(i);
        for (auto i = members.crbegin(); i != members.crend(); ++i)
            if (!moves[*i].takesResidue)
                candidates.append(*i);
        const auto taker = std::find_if(candidates.cbegin(), candidates.cend(), [&](qsizetype i) {
            const StockRow &row = rows.at(keyOf(moves[i]));
            return row.lastEmptiedBy < i && !row.quantity.isZero();
        });
        if (taker != candidates.cend()) {
            shiftAmount(*taker, -residue, moves, posted, rows, priceDecimals, warnings);
            continue;
        }
        for (qsizetype i : members)
            if (moves[i].quantity > Decimal())
                shiftAmount(i, moves[i].amount.rounded(kAmountPlaces) - posted[i].amount, moves, posted, rows,
                            priceDecimals, warnings);
        if (!candidates.isEmpty())
            shiftAmount(candidates.first(), -residueOf(members, moves, posted), moves, posted, rows, priceDecimals,
                        warnings);
    }
}

// What a row would hold that KCSL or KCJE cannot keep exactly on both engines, as a refusal of the
// last move into that row; a column the moves leave as it was is not judged.
QList<RefusedLine> beyondStoredRange(const QList<StockMove> &moves, const StockRows &rows, const QString &operation,
                                     const QString &goodsWord)
{
    QList<RefusedLine> refused;
    for (const auto &[key, row] : rows) {
        const bool quantityFits = row.quantity == row.storedQuantity
                                  || fitsCatalogueColumn(tbl::KC_KCDTB, col::KCSL, row.quantity);
        const bool amountFits = row.amount == row.storedAmount
                                || fitsCatalogueColumn(tbl::KC_KCDTB, col::KCJE, row.amount);
        if (quantityFits && amountFits)
            continue;
        const auto last = std::find_if(moves.crbegin(), moves.crend(),
                                       [&](const StockMove &m) { return keyOf(m) == key; });
        const QString field = quantityFits ? QStringLiteral("库存金额") : QStringLiteral("库存数量");
        const Decimal value = quantityFits ? row.amount : row.quantity;
        refused.append(
            {last->lineNumber, QStringLiteral("%1后，%2%3[%4]的%5(%6)超出允许范围！")
                                   .arg(operation, last->place, goodsWord, row.goods, field, value.toString())});
    }
    return refused;
}

} // namespace

StockPoster::StockPoster(Database &db, PostingOptions options, GoodsCheck goodsCheck)
    : m_db(db), m_options(std::move(options)), m_goodsCheck(goodsCheck)
{
}

QList<StockMove> StockPoster::post(const QList<StockMove> &moves, PostingAction action, MessageSink &warnings)
{
    QList<RefusedLine> shortLines;
    const QList<StockMove> posted = postMoves(moves, action, warnings, shortLines, false);
    if (!shortLines.isEmpty())
        throw StockShortage(shortLines);
    return posted;
}

QList<StockMove> StockPoster::post(const QList<StockMove> &moves, PostingAction action, MessageSink &warnings,
                                   QList<RefusedLine> &shortLines)
{
    return postMoves(moves, action, warnings, shortLines, true);
}

QList<StockMove> StockPoster::postMoves(const QList<StockMove> &moves, PostingAction action, MessageSink &warnings,
                                        QList<RefusedLine> &shortLines, bool writeRefused)
{
    if (!m_db.inTransaction())
        throw std::logic_error("stock is posted inside the caller's transaction");

    if (m_goodsCheck == GoodsCheck::KnownGoodsOnly) {
        const QList<RefusedLine> unknown = unknownGoods(m_db, moves, m_options.goodsWord);
        if (!unknown.isEmpty())
            throw StockShortage(unknown);
    }

    StockRows rows;
    for (const StockMove &move : moves)
        rows.try_emplace(keyOf(move), keyText(move.warehouse), keyText(move.goods), keyText(move.batch));
    lockAndRead(m_db, rows);

    const QString operation = operationName(action);
    QList<StockMove> posted;
    posted.reserve(moves.size());
    for (const StockMove &move : moves) {
        StockMove done = move;
        done.quantity = move.quantity.rounded(kQuantityPlaces);
        done.amount = move.amount.rounded(kAmountPlaces);
        StockRow &row = rows.at(keyOf(move));
        const Decimal before = row.quantity - row.refused;
        row.quantity += done.quantity;
        row.amount += done.amount;
        if (!m_options.allowNegativeStock && (row.quantity - row.refused).isNegative()) {
            shortLines.append(
                {move.lineNumber, QStringLiteral("%1后，%2%3的库存数量(%4)将为负数！")
                                      .arg(operation, move.place, m_options.goodsWord, before.toString())});
            row.refused += done.quantity;
        }
        if (move.carriesResidue && !done.quantity.isZero() && row.quantity.isZero()) {
            done.amount -= row.amount;
            row.amount = Decimal();
            row.lastEmptiedBy = posted.size();
        }
        setCost(row, m_options.priceDecimals, warnings);
        posted.append(done);
    }
    balanceGroups(moves, posted, rows, m_options.priceDecimals, warnings);
    if (const QList<RefusedLine> tooLarge = beyondStoredRange(moves, rows, operation, m_options.goodsWord);
        !tooLarge.isEmpty())
        throw StockShortage(tooLarge);

    if (shortLines.isEmpty() || writeRefused)
        writeChanges(m_db, rows);
    return posted;
}
