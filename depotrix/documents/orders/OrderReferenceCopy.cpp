/*
 * Adapts the shared source-line copy to orders. copySourceLines copies the listed text columns
 * from the source kind's line table. It then calls back once per copied row with the source's
 * quantity, price and amount, and the callback writes them into the session. The source's kind
 * decides which quantity column is read and whether the amount is recomputed or taken as stored.
 */
#include "depotrix/documents/orders/OrderReferenceCopy.h"

#include "depotrix/documents/reference/SourceLines.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/SqlValues.h"

namespace {

constexpr int kQuantityPlaces = 4;
constexpr int kAmountPlaces = 2;

const QStringList kCopiedTexts{col::SPBM, col::SPMC, col::SX01, col::SX02, col::SX03, col::SX04, col::JLDW, col::CB};

} // namespace

int copyOrderReferenceLines(Database &db, DocumentSession &session, DocumentKind source, const QString &sourceNumber,
                            int currentRow)
{
    const QString number = sourceNumber.trimmed();
    if (number.isEmpty() || !session.isOpen() || session.isAudited())
        return 0;
    // Only a purchase-order source reads WDSL and recomputes the amount. For example, WDSL 3 at
    // price 2.5 gives 7.50, whereas any other source's JE is copied unchanged.
    const bool outstanding = source == DocumentKind::PurchaseOrder;
    const QString quantity = outstanding ? col::WDSL : col::SL;
    CachedDataSet &lines = session.lines();
    return copySourceLines(db, session, kindTraits(source).lineTable(), number, kCopiedTexts,
                           {quantity, col::DJ, col::JE}, currentRow, [&](int row, const QVariantList &values) {
                               const Decimal copiedQuantity = toDecimal(values[0], kQuantityPlaces);
                               // The price is read at 4 places, like the quantity, not at the
                               // amount's 2.
                               const Decimal price = toDecimal(values[1], kQuantityPlaces);
                               const Decimal amount = outstanding
                                                          ? copiedQuantity.multipliedRounded(price, kAmountPlaces)
                                                          : toDecimal(values[2], kAmountPlaces);
                               lines.setValue(row, col::YDSL, QVariant());
                               // The quantity goes through lineEntry, while YDSL, DJ and JE are
                               // written straight into lines.
                               session.lineEntry().setValue(row, col::SL, QVariant::fromValue(copiedQuantity));
                               lines.setValue(row, col::DJ, QVariant::fromValue(price));
                               lines.setValue(row, col::JE, QVariant::fromValue(amount));
                           });
}
