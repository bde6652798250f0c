/*
 * Tests numbers against the ranges columns hold: fitsNumberColumn compares the value, rounded to
 * the column's scale, with ten to the power of its whole digits, fitsIntegerColumn with 32-bit
 * bounds, and fitsCatalogueColumn looks the column up in the catalogue first.
 */
#include "depotrix/shell/data/NumberColumnRange.h"

#include "depotrix/shell/catalogue/TableCatalogue.h"

#include <algorithm>
#include <limits>

namespace {

// Significant digits a double keeps exactly through its 15-digit text.
constexpr int kExactDigits = 15;

} // namespace

bool fitsNumberColumn(Decimal value, int precision, int scale)
{
    const int digits = std::min(precision, kExactDigits);
    const int places = std::clamp(scale, 0, Decimal::kScaleDigits);
    const int wholeDigits = std::max(digits - scale, 0);
    std::int64_t limit = 1;
    for (int i = 0; i < wholeDigits; ++i)
        limit *= 10;
    // For numeric(14,2): min(14,15) is 14 digits, 12 of them whole, so the limit is 10^12;
    // 999999999999.995 rounds up to 10^12 and does not fit.
    return value.rounded(places).abs() < Decimal::fromInt64(limit);
}

bool fitsIntegerColumn(Decimal value)
{
    return value >= Decimal::fromInt64(std::numeric_limits<qint32>::min())
           && value <= Decimal::fromInt64(std::numeric_limits<qint32>::max());
}

bool fitsCatalogueColumn(const QString &table, const QString &column, Decimal value)
{
    const CatalogueTable *found = TableCatalogue::shipped().table(table);
    const CatalogueColumn *number = found ? found->column(column) : nullptr;
    if (!number || number->type != u"numeric")
        return true;
    return fitsNumberColumn(value, number->width, number->decimals);
}
