#include "depotrix/documents/orders/OrderReferenceCopy.h"

#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

namespace {

constexpr int kQuantityPlaces = 4;
constexpr int kAmountPlaces = 2;

const QStringList kCopiedTexts{col::SPBM, col::SPMC, col::SX01, col::SX02,
                               col::SX03, col::SX04, col::JLDW, col::CB};

} // namespace

int copyOrderReferenceLines(Database &db, DocumentSession &session, DocumentKind source, const QString &sourceNumber,
                            int currentRow)
{
    const QString number = sourceNumber.trimmed();
    if (number.isEmpty() || !session.isOpen() || session.isAudited())
        return 0;
    const bool outstanding = source == DocumentKind::PurchaseOrder;
    const QString quantity = outstanding ? col::WDSL : col::SL;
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
        lines.setValue(row, col::YDSL, QVariant());
        session.setValue(row, col::SL, QVariant::fromValue(copiedQuantity));
        lines.setValue(row, col::DJ, QVariant::fromValue(price));
        lines.setValue(row, col::JE, QVariant::fromValue(amount));
        ++copied;
    }
    session.setRecalculation(true);
    session.calculate();
    return copied;
}
