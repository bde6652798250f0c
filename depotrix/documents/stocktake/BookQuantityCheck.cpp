#include "depotrix/documents/stocktake/BookQuantityCheck.h"

#include "depotrix/documents/posting/StockPoster.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QHash>
#include <QSqlQuery>

namespace {

constexpr int kQuantityPlaces = 4;

struct CheckedLine {
    int lineNumber;
    QString key;
    Decimal book;
};

} // namespace

void checkBookQuantities(Database &db, PostingAction action, const QString &documentId, const PostingOptions &options)
{
    if (action != PostingAction::Audit)
        return;
    const QString warehouse = db.scalar(QStringLiteral("SELECT CKBM FROM PDD_ZB WHERE ID = ?"), {documentId}).toString();
    QList<CheckedLine> lines;
    QHash<QString, Decimal> posted;             // per stock row: what this audit moved
    QHash<QString, QPair<QString, QString>> rows;  // key -> goods, batch
    QSqlQuery query = db.exec(QStringLiteral("SELECT XH, SPBM, PH, ZMSL, SL FROM PDD_MX WHERE ID = ? ORDER BY XH DESC"),
                              {documentId});
    while (query.next()) {
        const QString goods = query.value(1).toString();
        // A line without a batch posts into the row of the empty batch, which is '' and never NULL.
        const QString batch = query.value(2).isNull() ? QStringLiteral("") : query.value(2).toString();
        const QString key = goods.trimmed().toUpper() + QChar(0x1f) + batch;
        lines.append({query.value(0).toInt(), key, toDecimal(query.value(3), kQuantityPlaces)});
        posted[key] += toDecimal(query.value(4), kQuantityPlaces);
        rows.insert(key, {goods, batch});
    }
    QHash<QString, Decimal> before;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const QVariant now = db.scalar(QStringLiteral("SELECT KCSL FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ? AND PH = ?"),
                                       {warehouse, it->first, it->second});
        before.insert(it.key(), toDecimal(now, kQuantityPlaces) - posted.value(it.key()));
    }
    for (const CheckedLine &line : lines) {
        const Decimal book = before.value(line.key);
        if (line.book == book)
            continue;
        throw StockShortage(QStringLiteral("当前行") + options.goodsWord + QStringLiteral("的[帐面数量]发生变化，其值(即当前库存数量)为")
                                + book.toString() + QStringLiteral("。\r\n\r\n建议在该盘点单中取消选择该") + options.goodsWord
                                + QStringLiteral("或重新生成盘点单。"),
                            line.lineNumber);
    }
}
