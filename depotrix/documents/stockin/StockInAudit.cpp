#include "depotrix/documents/stockin/StockInAudit.h"

#include "depotrix/documents/posting/KeyText.h"
#include "depotrix/documents/posting/StockPoster.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

#include <algorithm>
#include <map>

namespace {

constexpr int kQuantityPlaces = 4;
constexpr int kPricePlaces = 4;

struct ReceivedLine {
    int lineNumber = 0;
    QString goods, batch;
    Decimal quantity, price;
    QVariantList userValues; // DEF1..DEF5
};

struct SourceLine {
    int lineNumber = 0;
    QString goods;
    Decimal received, outstanding; // YDSL, WDSL
    bool changed = false;
};

bool sameGoods(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Last line first, as the stock was posted.
QList<ReceivedLine> readLines(Database &db, const QString &documentId)
{
    QList<ReceivedLine> lines;
    QSqlQuery query = db.exec(QStringLiteral("SELECT XH, SPBM, PH, SL, DJ, DEF1, DEF2, DEF3, DEF4, DEF5 FROM RKD_MX "
                                             "WHERE ID = ? ORDER BY XH DESC"),
                              {documentId});
    while (query.next()) {
        ReceivedLine line;
        line.lineNumber = query.value(0).toInt();
        line.goods = query.value(1).toString();
        line.batch = query.value(2).toString();
        line.quantity = toDecimal(query.value(3), kQuantityPlaces);
        line.price = toDecimal(query.value(4), kPricePlaces);
        for (int i = 5; i < 10; ++i)
            line.userValues << query.value(i);
        lines.append(line);
    }
    return lines;
}

// Each goods item takes the price of its first line. The goods rows are written in key order, the
// one order every audit locks rows in: two stock-ins sharing goods queue instead of deadlocking.
void updatePrices(Database &db, const QList<ReceivedLine> &lines)
{
    std::map<QString, const ReceivedLine *> firstLines;
    for (const ReceivedLine &line : lines) // last line first: the first line of a goods item is seen last
        firstLines[foldedKeyText(line.goods)] = &line;
    for (const auto &[key, line] : firstLines)
        db.exec(QStringLiteral("UPDATE BM_SP SET DJ = ? WHERE BM = ?"),
                {QVariant::fromValue(line->price), line->goods});
}

void copyUserValues(Database &db, const QString &warehouse, const QList<ReceivedLine> &lines)
{
    for (const ReceivedLine &line : lines) {
        db.exec(QStringLiteral("UPDATE KC_KCDTB SET DEF1 = ?, DEF2 = ?, DEF3 = ?, DEF4 = ?, DEF5 = ? "
                               "WHERE CKBM = ? AND SPBM = ? AND PH = ?"),
                line.userValues
                    + QVariantList{warehouse, line.goods, line.batch.isNull() ? QStringLiteral("") : line.batch});
    }
}

// A purchase order or request whose lines the stock-in fulfils.
struct SourceKind {
    const char *lineTable;
    const char *orderedWord; // the quantity the message compares with
};
const SourceKind kOrder{tbl::DHD_MX, "订货数量"};
const SourceKind kRequest{tbl::SGD_MX, "申购数量"};

QList<SourceLine> readAndLockSourceLines(Database &db, const SourceKind &kind, const QString &sourceId)
{
    const QString lock = db.dialect().lockForUpdate();
    QSqlQuery query = db.exec(QStringLiteral("SELECT XH, SPBM, YDSL, WDSL FROM %1 WHERE ID = ? ORDER BY XH")
                                      .arg(QString::fromLatin1(kind.lineTable))
                                  + lock,
                              {sourceId});
    QList<SourceLine> lines;
    while (query.next())
        lines.append({query.value(0).toInt(), query.value(1).toString(), toDecimal(query.value(2), kQuantityPlaces),
                      toDecimal(query.value(3), kQuantityPlaces)});
    return lines;
}

// Moves `quantity` of the line's goods from outstanding to received, source line by source line; a
// negative quantity moves it back, from the last line up. Returns what found no room: more than is
// outstanding, or more given back than was received.
Decimal receive(QList<SourceLine> &sources, const QString &goods, Decimal quantity)
{
    const bool back = quantity.isNegative();
    Decimal left = quantity.abs();
    for (qsizetype i = 0; i < sources.size() && !left.isZero(); ++i) {
        SourceLine &source = sources[back ? sources.size() - 1 - i : i];
        if (!sameGoods(source.goods, goods))
            continue;
        const Decimal room = back ? source.received : source.outstanding;
        const Decimal take = std::min(left, std::max(room, Decimal()));
        if (take.isZero())
            continue;
        source.received += back ? -take : take;
        source.outstanding += back ? take : -take;
        source.changed = true;
        left -= take;
    }
    return left;
}

// One goods item's lines added up, named by its first line. A stock-in that returns on one line and
// receives on another moves the order by the net, so the audit and its cancel move opposite totals
// whatever order the lines come in.
struct GoodsTotal {
    int firstLineNumber = 0;
    QString goods;
    Decimal quantity;
};

QList<GoodsTotal> totalsByGoods(const QList<ReceivedLine> &lines)
{
    QList<GoodsTotal> totals;
    for (const ReceivedLine &line : lines) {
        const auto total = std::find_if(totals.begin(), totals.end(),
                                        [&](const GoodsTotal &t) { return sameGoods(t.goods, line.goods); });
        if (total == totals.end()) {
            totals.append({line.lineNumber, line.goods, line.quantity});
            continue;
        }
        total->firstLineNumber = std::min(total->firstLineNumber, line.lineNumber);
        total->quantity += line.quantity;
    }
    return totals;
}

// A cancel moves the source lines back by exactly what its audit moved, so every goods item's total moves
// in full or the whole audit (cancel) is refused: a receipt beyond what is outstanding, or a return
// (or a receipt's cancel) beyond what was received, which could never be reversed exactly.
void fulfil(Database &db, const SourceKind &kind, const QString &sourceId, PostingAction action,
            const QList<ReceivedLine> &lines, const PostingOptions &options)
{
    if (sourceId.trimmed().isEmpty())
        return;
    QList<SourceLine> sources = readAndLockSourceLines(db, kind, sourceId.trimmed());
    for (const GoodsTotal &total : totalsByGoods(lines)) {
        const bool ordered = std::any_of(sources.begin(), sources.end(),
                                         [&](const SourceLine &s) { return sameGoods(s.goods, total.goods); });
        if (!ordered)
            continue;
        const Decimal signedQuantity = action == PostingAction::Audit ? total.quantity : -total.quantity;
        if (receive(sources, total.goods, signedQuantity).isZero())
            continue;
        const QString place = operationName(action) + QStringLiteral("后，当前行") + options.goodsWord;
        throw StockShortage(signedQuantity.isNegative()
                                ? place + QStringLiteral("的已到货数量将为负数！")
                                : place + QStringLiteral("的入库数量大于%1！").arg(QString::fromUtf8(kind.orderedWord)),
                            total.firstLineNumber);
    }
    for (const SourceLine &source : sources) {
        if (source.changed)
            db.exec(QStringLiteral("UPDATE %1 SET YDSL = ?, WDSL = ? WHERE ID = ? AND XH = ?")
                        .arg(QString::fromLatin1(kind.lineTable)),
                    {QVariant::fromValue(source.received), QVariant::fromValue(source.outstanding), sourceId.trimmed(),
                     source.lineNumber});
    }
}

} // namespace

void postStockInAdditions(Database &db, PostingAction action, const QString &documentId, const PostingOptions &options)
{
    QSqlQuery header = db.exec(QStringLiteral("SELECT CKBM, ID_DHD, ID_SGD FROM RKD_ZB WHERE ID = ?"), {documentId});
    if (!header.next())
        return;
    const QString warehouse = header.value(0).toString();
    const QString orderId = header.value(1).toString(), requestId = header.value(2).toString();
    const QList<ReceivedLine> lines = readLines(db, documentId);
    if (action == PostingAction::Audit)
        updatePrices(db, lines);
    copyUserValues(db, warehouse, lines);
    fulfil(db, kOrder, orderId, action, lines, options);
    fulfil(db, kRequest, requestId, action, lines, options);
}
