#pragma once

#include "depotrix/shell/data/DataField.h"

#include <QString>
#include <QVariant>

// Whether a value, already converted to its field's kind, fits the field as a database column holds
// it: text no longer than its size, a number as both engines keep it exactly (fitsNumberColumn), a
// stored integer within what a database integer holds. A null always fits.
bool fitsField(const DataField &field, const QVariant &value);
// "[caption]的值[typed]超出允许范围！", what a user is told of a typed value that does not fit.
QString outOfRangeMessage(const DataField &field, const QVariant &typed);
