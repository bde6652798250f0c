/*
 * Works out, for each stock row, the exact reverse of what the audited documents dated on or after
 * a given day posted. It reads each kind's audited headers and then their moves as a cancel would
 * post them. StockPlace is the map key, and it compares codes without regard to letter case, so
 * that "m1" and "M1" add into one entry, as they share one stock row.
 */
#include "depotrix/yearend/StockUndoing.h"

#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/posting/DocumentMoves.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"

#include <QSqlQuery>

#include <tuple>

bool StockPlace::operator<(const StockPlace &other) const
{
    // Upper-casing all three parts makes warehouse "a1" with goods "x" equal to "A1" with "X". The
    // tuple orders by warehouse first, then goods, then batch.
    const auto key = [](const StockPlace &p) {
        return std::make_tuple(p.warehouse.toUpper(), p.goods.toUpper(), p.batch.toUpper());
    };
    return key(*this) < key(other);
}

bool StockPlace::isIn(const QString &warehouseCode) const
{
    return warehouse.compare(warehouseCode, Qt::CaseInsensitive) == 0;
}

QMap<StockPlace, StockChange> stockChangesUndoing(Database &db, const QDate &day)
{
    QMap<StockPlace, StockChange> changes;
    for (const KindTraits &traits : allKindTraits()) {
        // A kind whose audit moves no stock has nothing to undo, so its header table is never
        // queried.
        if (traits.auditEffect == StockEffect::None)
            continue;
        const PostingTarget target = postingTarget(traits);
        // Only audited documents (SH on) dated from `day` on are listed, in ID order. The whole ID
        // list is read before any document's moves are read.
        QStringList documents;
        QSqlQuery query = db.exec(
            QStringLiteral("SELECT ID FROM %1 WHERE RQ >= ? AND %2 ORDER BY ID")
                .arg(db.dialect().quoteIdentifier(target.headerTable), flagOnCondition(QStringLiteral("SH"))),
            {dateText(day)});
        while (query.next())
            documents << query.value(0).toString();
        for (const QString &document : documents)
            for (const StockMove &move : readDocumentMoves(db, target, document, PostingAction::Cancel).moves) {
                // A place seen for the first time starts from a default StockChange. Moves of the
                // same warehouse, goods and batch from different documents add into one entry.
                StockChange &change = changes[{move.warehouse, move.goods, move.batch}];
                change.quantity += move.quantity;
                change.amount += move.amount;
            }
    }
    return changes;
}
