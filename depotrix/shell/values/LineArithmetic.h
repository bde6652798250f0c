#pragma once

#include "common/Decimal.h"

#include <QString>

class Database;
class MessageSink;

// One document line as the line arithmetic sees it: fields by name (SL quantity, DJ price, JE amount,
// MJSL units per package, JS whole packages, SS loose units); a missing or empty value reads as 0.
// A dataset row implements it; writing a field may fire that row's change handlers again, which is
// why the routines below take a re-entrancy flag.
class LineFields {
public:
    virtual ~LineFields() = default;
    virtual Decimal value(const QString &field) const = 0;
    virtual void setValue(const QString &field, Decimal value) = 0;
};

// After `changedField` (SL, DJ or JE) was edited: keeps amount = quantity × price, deriving whichever
// is missing. Works only while `enabled` is true and holds it false during its own assignments.
void recalcAmount(const QString &changedField, LineFields &line, bool &enabled, MessageSink &messages);

// After `changedField` (SL, JS or SS) was edited on a line with packages: keeps quantity = packages ×
// units per package + loose units. Does nothing while `busy` is set and sets it during its assignments.
void recalcPackageQty(const QString &changedField, LineFields &line, bool &busy, int qtyDecimals);

struct PackageSplit {
    Decimal packages; // whole packages
    Decimal loose;    // the rest of the quantity, fractions kept
};
// Whole packages and loose units of `quantity`; everything is loose when `perPackage` is not positive.
PackageSplit splitPackages(Decimal quantity, Decimal perPackage);
// The same with the units per package of the goods `goodsCode` (BM_SP.MJSL).
PackageSplit splitPackages(Database &db, const QString &goodsCode, Decimal quantity);
