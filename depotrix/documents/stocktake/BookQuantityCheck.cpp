#include "depotrix/documents/stocktake/BookQuantityCheck.h"

#include "depotrix/documents/posting/StockShortage.h"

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
    QList<CheckedLine> lines;
    QHash<QString, Decimal> posted; // per stock row: what this audit moved
    QHash<QString, Decimal> now;    // per stock row: what it holds after this audit
    // Each line with its stock row in one statement; a line without a batch posts into the row of the
    // empty batch, which is '' and never NULL, and a row that is missing holds nothing.
    QSqlQuery query = db.exec(QStringLiteral("SELECT M.XH, M.SPBM, M.PH, M.ZMSL, M.SL, K.KCSL FROM PDD_MX M "
                                             "JOIN PDD_ZB Z ON Z.ID = M.ID "
                                             "LEFT JOIN KC_KCDTB K ON K.CKBM = Z.CKBM AND K.SPBM = M.SPBM "
                                             "AND K.PH = COALESCE(M.PH, '') "
                                             "WHERE M.ID = ? ORDER BY M.XH DESC"),
                              {documentId});
    while (query.next()) {
        const QString batch = query.value(2).isNull() ? QStringLiteral("") : query.value(2).toString();
        const QString key = query.value(1).toString().trimmed().toUpper() + QChar(0x1f) + batch;
        lines.append({query.value(0).toInt(), key, toDecimal(query.value(3), kQuantityPlaces)});
        posted[key] += toDecimal(query.value(4), kQuantityPlaces);
        now.insert(key, toDecimal(query.value(5), kQuantityPlaces));
    }
    QList<RefusedLine> changed;
    for (const CheckedLine &line : lines) {
        const Decimal book = now.value(line.key) - posted.value(line.key);
        if (line.book == book)
            continue;
        changed.append({line.lineNumber, QStringLiteral("当前行") + options.goodsWord
                                             + QStringLiteral("的[帐面数量]发生变化，其值(即当前库存数量)为")
                                             + book.toString() + QStringLiteral("。")});
    }
    if (!changed.isEmpty())
        throw StockShortage(changed, QStringLiteral("建议在该盘点单中取消选择该") + options.goodsWord
                                         + QStringLiteral("或重新生成盘点单。"));
}
