/*
 * Copies a source document's lines into a stock-in through copySourceLines, then finishes each
 * copied line in a callback. The callback receives the quantity, DJ and CB values in that order.
 * It writes the quantity, price, amount, costing and batch, then fetches the goods' current units
 * per package and bar code from BM_SP. It derives the packages from SL last, once MJSL is in
 * place.
 */
#include "depotrix/documents/stockin/StockInReferenceCopy.h"

#include "depotrix/documents/reference/SourceLines.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/stockin/PlainLineFields.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/values/Periods.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

namespace {

// Places to which copied quantities and prices, and the goods' units per package, are read.
constexpr int kQuantityPlaces = 4;

const QStringList kCopiedTexts{col::SPBM, col::SPMC, col::SX01, col::SX02, col::SX03, col::SX04, col::JLDW};

bool isOrderOrRequest(DocumentKind kind)
{
    return kind == DocumentKind::PurchaseOrder || kind == DocumentKind::PurchaseRequest;
}

// Any choice of the menu drops the old link first: lines copied from elsewhere must never fulfil an
// order or request the stock-in no longer comes from.
void linkSource(DocumentSession &session, DocumentKind source, const QString &number)
{
    CachedDataSet &header = session.header();
    // At most one link can be set; a stock-in or stock-out source leaves both empty.
    header.setValue(0, col::ID_DHD, source == DocumentKind::PurchaseOrder ? number : QString());
    header.setValue(0, col::ID_SGD, source == DocumentKind::PurchaseRequest ? number : QString());
}

struct GoodsFacts {
    Decimal perPackage;
    QString barCode;
};

GoodsFacts goodsFactsOf(Database &db, const QString &goods)
{
    QSqlQuery query = db.exec(QStringLiteral("SELECT MJSL, TM FROM BM_SP WHERE BM = ?"), {goods});
    // Goods missing from BM_SP give an empty bar code and a default-constructed units per package.
    if (!query.next())
        return {};
    return {toDecimal(query.value(0), kQuantityPlaces), query.value(1).toString()};
}

} // namespace

int copyReferenceLines(Database &db, DocumentSession &session, DocumentKind source, const QString &sourceNumber,
                       int currentRow)
{
    const QString number = sourceNumber.trimmed();
    if (!session.isOpen() || session.isAudited())
        return 0;
    linkSource(session, source, number);
    if (number.isEmpty())
        return 0;
    const QString quantity = isOrderOrRequest(source) ? col::WDSL : col::SL;
    CachedDataSet &lines = session.lines();
    // One batch serves all copied lines: the login's server date as yyyymmdd, used only for
    // costing A.
    const QString batch = todayYyyymmdd(session.loginState().serverDate);
    MessageSink &messages = session.messages();
    return copySourceLines(
        db, session, kindTraits(source).lineTable(), number, kCopiedTexts, {quantity, col::DJ, col::CB}, currentRow,
        [&](int row, const QVariantList &values) {
            // The values follow the order of the column list passed above: quantity, DJ, CB.
            const Decimal copiedQuantity = toDecimal(values[0], kQuantityPlaces);
            const Decimal price = toDecimal(values[1], kQuantityPlaces);
            const QString costing = values[2].toString().trimmed();
            lines.setValue(row, col::SL, QVariant::fromValue(copiedQuantity));
            lines.setValue(row, col::DJ, QVariant::fromValue(price));
            lines.setValue(row, col::JE,
                           QVariant::fromValue(roundAmount(QStringLiteral("金额"), price * copiedQuantity, messages)));
            lines.setValue(row, col::CB, costing);
            // The costing is compared without case. Any other costing sets PH empty, so a reused
            // line keeps no earlier batch.
            lines.setValue(row, col::PH,
                           costing.compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0 ? batch : QString());
            const GoodsFacts goods = goodsFactsOf(db, lines.text(row, col::SPBM));
            lines.setValue(row, col::MJSL, QVariant::fromValue(goods.perPackage));
            lines.setValue(row, col::SPTM, goods.barCode);
            PlainLineFields line(lines, row);
            bool busy = false;
            // Runs after MJSL is set, so the packages come from the goods' current units per
            // package; busy is a fresh flag for this one call.
            recalcPackageQty(col::SL, line, busy, session.loginState().qtyDecimals);
        });
}
