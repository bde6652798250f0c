#include "depotrix/documents/orders/OrderReferenceCopy.h"

#include "depotrix/documents/session/DocumentSession.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

namespace {

constexpr int kQuantityPlaces = 4;
constexpr int kAmountPlaces = 2;

const QStringList kCopiedTexts{QStringLiteral("SPBM"), QStringLiteral("SPMC"), QStringLiteral("SX01"), QStringLiteral("SX02"),
                               QStringLiteral("SX03"), QStringLiteral("SX04"), QStringLiteral("JLDW"), QStringLiteral("CB")};

} // namespace

int copyOrderReferenceLines(Database &db, DocumentSession &session, DocumentKind source, const QString &sourceNumber,
                            int currentRow)
{
    const QString number = sourceNumber.trimmed();
    if (number.isEmpty() || !session.isOpen() || session.isAudited())
        return 0;
    const bool outstanding = source == DocumentKind::PurchaseOrder;
    const QString quantity = outstanding ? QStringLiteral("WDSL") : QStringLiteral("SL");
    // The table comes from the kind table and the quantity column from the two above.
    QSqlQuery query = db.exec(QStringLiteral("SELECT %1, %2, DJ, JE FROM %3 WHERE ID = ? ORDER BY XH")
                                  .arg(kCopiedTexts.join(QStringLiteral(", ")), quantity, kindTraits(source).lineTable()),
                              {number});
    CachedDataSet &lines = session.lines();
    int copied = 0;
    session.setRecalculation(false);
    while (query.next()) {
        const int row = session.lineToFill(copied > 0 ? -1 : currentRow);
        for (int i = 0; i < kCopiedTexts.size(); ++i)
            lines.setValue(row, kCopiedTexts[i], query.value(i).toString());
        const int next = int(kCopiedTexts.size());
        const Decimal copiedQuantity = toDecimal(query.value(next), kQuantityPlaces);
        const Decimal price = toDecimal(query.value(next + 1), kQuantityPlaces);
        const Decimal amount = outstanding ? copiedQuantity.multipliedRounded(price, kAmountPlaces)
                                           : toDecimal(query.value(next + 2), kAmountPlaces);
        lines.setValue(row, QStringLiteral("YDSL"), QVariant());
        session.setValue(row, QStringLiteral("SL"), QVariant::fromValue(copiedQuantity));
        lines.setValue(row, QStringLiteral("DJ"), QVariant::fromValue(price));
        lines.setValue(row, QStringLiteral("JE"), QVariant::fromValue(amount));
        ++copied;
    }
    session.setRecalculation(true);
    session.calculate();
    return copied;
}
