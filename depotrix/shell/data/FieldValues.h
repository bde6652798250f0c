#pragma once

#include "depotrix/shell/data/DataField.h"

#include "common/Decimal.h"

#include <QString>
#include <QVariant>

// The values a dataset's fields hold (see FieldKind): what a driver, code or a user hands over is
// converted into the kind a field keeps, and compared and shown from there.
namespace FieldValues {

// Null: an invalid or a null QVariant.
bool isNull(const QVariant &value);
// Equal as values of one field: nulls are equal to each other only, decimals by value.
bool same(const QVariant &a, const QVariant &b);
// `value` in the kind `field` keeps it (a text "1.5" becomes a Decimal, a bool a "T"/"F" flag, a
// blank text a null); throws std::invalid_argument for a text that is no number or date of that kind.
QVariant converted(const DataField &field, const QVariant &value);
// The plain text of a value: null gives "", a number its exact digits, a date-time "yyyy-MM-dd HH:mm:ss".
QString text(const QVariant &value);
// The text a grid shows: numbers and date-times after the field's display format.
QString displayText(const DataField &field, const QVariant &value);

} // namespace FieldValues

// Shared helpers for formatted numbers: "0.000" has 3 decimals; a format without a point none;
// an empty format shows the exact value.
int decimalsOfFormat(const QString &format);
QString formatDecimal(const Decimal &value, const QString &format);
