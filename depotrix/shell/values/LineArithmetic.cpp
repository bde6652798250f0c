/*
 * Keeps the fields of a document line consistent after an edit. recalcAmount ties quantity, price
 * and amount together, recalcPackageQty ties quantity to whole packages and loose units, and
 * splitPackages divides a quantity into whole packages and the rest. Both recalc routines write
 * back through LineFields, and those writes may call them again. Each one therefore guards itself
 * with a flag that the caller owns, and a FlagHolder holds that flag for as long as its writes
 * last.
 */
#include "depotrix/shell/values/LineArithmetic.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/values/RoundedQuotient.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/SqlValues.h"

namespace {

// Whole times `divisor` goes into `value`, toward zero, on the exact quotient so that 2.999999 / 1
// never becomes 3 through a rounded quotient.
Decimal wholeTimes(Decimal value, Decimal divisor)
{
    // The quotient is cut to 0 decimals: 7 / 3 gives 2.
    return value.dividedTruncated(divisor, 0);
}

// Holds a re-entrancy flag at `during` for as long as it lives, then sets the opposite.
class FlagHolder {
public:
    FlagHolder(bool &flag, bool during) : m_flag(flag), m_during(during) { m_flag = during; }
    // The destructor writes the opposite of `during`, not the flag's earlier value, so the flag
    // always ends at !during.
    ~FlagHolder() { m_flag = !m_during; }
    FlagHolder(const FlagHolder &) = delete;
    FlagHolder &operator=(const FlagHolder &) = delete;

private:
    bool &m_flag;
    bool m_during;
};

} // namespace

void recalcAmount(const QString &changedField, LineFields &line, bool &enabled, MessageSink &messages)
{
    if (!enabled)
        return;
    // `enabled` stays false while the fields are written, so the handlers those writes fire return
    // at once. When the function returns, it is true again.
    FlagHolder hold(enabled, false);
    const QString field = changedField.toUpper();
    if (field == col::SL || field == col::DJ) {
        // The product is rounded to 2 decimals here, before roundAmount sees it.
        const Decimal amount = line.value(col::SL).multipliedRounded(line.value(col::DJ), 2);
        line.setValue(col::JE, roundAmount(QStringLiteral("金额"), amount, messages));
    } else if (field == col::JE) {
        const Decimal amount = line.value(col::JE);
        const Decimal quantity = line.value(col::SL);
        const Decimal price = line.value(col::DJ);
        // The price is derived when the quantity is non-zero, otherwise the quantity is derived
        // from the price. With both zero, nothing changes.
        if (!quantity.isZero())
            line.setValue(col::DJ, roundAmount(QStringLiteral("单价"), roundedQuotient(amount, quantity, 2), messages));
        else if (!price.isZero())
            line.setValue(col::SL, roundAmount(QStringLiteral("数量"), roundedQuotient(amount, price, 2), messages));
    }
}

void recalcPackageQty(const QString &changedField, LineFields &line, bool &busy, int qtyDecimals)
{
    if (busy)
        return;
    FlagHolder hold(busy, true);
    const QString field = changedField.toUpper();
    const Decimal perPackage = line.value(col::MJSL);
    if (field == col::SL) {
        const Decimal quantity = line.value(col::SL);
        if (perPackage.isZero()) {
            line.setValue(col::JS, Decimal());
            line.setValue(col::SS, quantity);
        } else {
            // Example: SL 25 with MJSL 12 gives JS 2 and SS 1. SL 25.5 also gives SS 1, because
            // the remaining 1.5 is truncated.
            const Decimal packages = wholeTimes(quantity, perPackage);
            line.setValue(col::JS, packages);
            // Loose units are whole units; a fraction of a unit is dropped here.
            line.setValue(col::SS, (quantity - packages * perPackage).truncatedTo(0));
        }
    } else if (field == col::JS) {
        // When the units per package are zero or negative, a JS edit leaves the line unchanged.
        if (perPackage > Decimal()) {
            line.setValue(col::SS, Decimal());
            const Decimal quantity = perPackage.multipliedRounded(line.value(col::JS), qtyDecimals);
            line.setValue(col::SL, roundToDecimals(qtyDecimals, quantity));
        }
    } else if (field == col::SS) {
        // An SS edit recomputes SL = SS + JS × MJSL. With MJSL 0 that is just SS.
        line.setValue(col::SL, roundToDecimals(qtyDecimals, line.value(col::SS) + line.value(col::JS) * perPackage));
    }
}

PackageSplit splitPackages(Decimal quantity, Decimal perPackage)
{
    if (perPackage <= Decimal())
        return {Decimal(), quantity};
    const Decimal packages = wholeTimes(quantity, perPackage);
    // Unlike recalcPackageQty, the loose part keeps its fraction: 25.5 split by 12 gives 2
    // packages and 1.5 loose.
    return {packages, quantity - perPackage * packages};
}

PackageSplit splitPackages(Database &db, const QString &goodsCode, Decimal quantity)
{
    const QVariant perPackage = db.scalar(QStringLiteral("SELECT MJSL FROM BM_SP WHERE BM = ?"), {goodsCode});
    return splitPackages(quantity, toDecimal(perPackage));
}
