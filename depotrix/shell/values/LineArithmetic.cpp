#include "depotrix/shell/values/LineArithmetic.h"

#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/SqlValues.h"

namespace {

// Whole times `divisor` goes into `value`, toward zero, on the exact quotient so that 2.999999 / 1
// never becomes 3 through a rounded quotient.
Decimal wholeTimes(Decimal value, Decimal divisor)
{
    return value.dividedTruncated(divisor, 0);
}

// Holds a re-entrancy flag at `during` for as long as it lives, then sets the opposite.
class FlagHolder {
public:
    FlagHolder(bool &flag, bool during) : m_flag(flag), m_during(during) { m_flag = during; }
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
    FlagHolder hold(enabled, false);
    const QString field = changedField.toUpper();
    if (field == u"SL" || field == u"DJ") {
        const Decimal amount = line.value(QStringLiteral("SL")).multipliedRounded(line.value(QStringLiteral("DJ")), 2);
        line.setValue(QStringLiteral("JE"), roundAmount(QStringLiteral("金额"), amount, messages));
    } else if (field == u"JE") {
        const Decimal amount = line.value(QStringLiteral("JE"));
        const Decimal quantity = line.value(QStringLiteral("SL"));
        const Decimal price = line.value(QStringLiteral("DJ"));
        if (!quantity.isZero())
            line.setValue(QStringLiteral("DJ"), roundAmount(QStringLiteral("单价"), amount / quantity, messages));
        else if (!price.isZero())
            line.setValue(QStringLiteral("SL"), roundAmount(QStringLiteral("数量"), amount / price, messages));
    }
}

void recalcPackageQty(const QString &changedField, LineFields &line, bool &busy, int qtyDecimals)
{
    if (busy)
        return;
    FlagHolder hold(busy, true);
    const QString field = changedField.toUpper();
    const Decimal perPackage = line.value(QStringLiteral("MJSL"));
    if (field == u"SL") {
        const Decimal quantity = line.value(QStringLiteral("SL"));
        if (perPackage.isZero()) {
            line.setValue(QStringLiteral("JS"), Decimal());
            line.setValue(QStringLiteral("SS"), quantity);
        } else {
            const Decimal packages = wholeTimes(quantity, perPackage);
            line.setValue(QStringLiteral("JS"), packages);
            // Loose units are whole units; a fraction of a unit is dropped here.
            line.setValue(QStringLiteral("SS"), (quantity - packages * perPackage).truncatedTo(0));
        }
    } else if (field == u"JS") {
        if (perPackage > Decimal()) {
            line.setValue(QStringLiteral("SS"), Decimal());
            const Decimal quantity = perPackage.multipliedRounded(line.value(QStringLiteral("JS")), qtyDecimals);
            line.setValue(QStringLiteral("SL"), roundToDecimals(qtyDecimals, quantity));
        }
    } else if (field == u"SS") {
        line.setValue(QStringLiteral("SL"),
                      roundToDecimals(qtyDecimals, line.value(QStringLiteral("SS")) + line.value(QStringLiteral("JS")) * perPackage));
    }
}

PackageSplit splitPackages(Decimal quantity, Decimal perPackage)
{
    if (perPackage <= Decimal())
        return {Decimal(), quantity};
    const Decimal packages = wholeTimes(quantity, perPackage);
    return {packages, quantity - perPackage * packages};
}

PackageSplit splitPackages(Database &db, const QString &goodsCode, Decimal quantity)
{
    const QVariant perPackage = db.scalar(QStringLiteral("SELECT MJSL FROM BM_SP WHERE BM = ?"), {goodsCode});
    return splitPackages(quantity, toDecimal(perPackage));
}
