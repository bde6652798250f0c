/*
 * Checks a value already converted to its field's kind against the column that stores it, and
 * words the message for a typed value that fails; a null passes, and kinds other than Text, Number
 * and Integer always pass.
 */
#include "depotrix/shell/data/FieldInputCheck.h"

#include "depotrix/shell/data/FieldValues.h"
#include "depotrix/shell/data/NumberColumnRange.h"

bool fitsField(const DataField &field, const QVariant &value)
{
    if (FieldValues::isNull(value))
        return true;
    switch (field.kind) {
    case FieldKind::Text:
        // Counted in characters, as the databases count them.
        return field.size <= 0 || value.toString().toUcs4().size() <= field.size;
    case FieldKind::Number: {
        // A number field with no precision set is not checked; otherwise the field's size serves
        // as the column's scale.
        return field.precision <= 0 || fitsNumberColumn(value.value<Decimal>(), field.precision, field.size);
    }
    case FieldKind::Integer: {
        // An unstored integer (a lookup or computed field) is never written, so any value fits.
        return !field.stored || fitsIntegerColumn(Decimal::fromInt64(value.toLongLong()));
    }
    default:
        return true;
    }
}

QString outOfRangeMessage(const DataField &field, const QVariant &typed)
{
    const QString text = typed.metaType() == QMetaType::fromType<Decimal>() ? typed.value<Decimal>().toString()
                                                                            : typed.toString();
    return QStringLiteral("[%1]的值[%2]超出允许范围！").arg(field.caption(), text);
}
