#include "common/Decimal.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using Wide = __int128;
using UnsignedWide = unsigned __int128;

constexpr Wide powerOfTen(int exponent)
{
    Wide result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// Units stay below 10^38 in magnitude (values below 10^32), which leaves room in 128 bits for
// rounding and for the sign of every result.
constexpr int kUnitDigits = 38;
constexpr Wide kUnitLimit = powerOfTen(kUnitDigits);

[[noreturn]] void overflow()
{
    throw std::overflow_error("数值超出范围");
}

Wide checked(Wide units)
{
    if (units >= kUnitLimit || units <= -kUnitLimit)
        overflow();
    return units;
}

Wide add(Wide a, Wide b)
{
    Wide sum;
    if (__builtin_add_overflow(a, b, &sum))
        overflow();
    return checked(sum);
}

Wide multiply(Wide a, Wide b)
{
    Wide product;
    if (__builtin_mul_overflow(a, b, &product))
        overflow();
    return product;
}

// Divides and rounds the quotient half away from zero.
Wide divideRounded(Wide numerator, Wide denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0)
        remainder = -remainder;
    if (remainder >= denominator - remainder)
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

int boundedPlaces(int places)
{
    return places < 0 ? 0 : (places > Decimal::kScaleDigits ? Decimal::kScaleDigits : places);
}

QString digitsOf(UnsignedWide value)
{
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

// A number text taken apart: value = ±mantissa × 10^(droppedWholeDigits + exponent - fractionDigits),
// where the mantissa holds the leading significant digits and `firstDropped` the digit after them.
struct NumberParts {
    bool negative = false;
    Wide mantissa = 0;
    int fractionDigits = 0;
    int droppedWholeDigits = 0;
    int firstDropped = -1;
    int exponent = 0;
};

// Below 10^32 every digit down to the sixth decimal lies within the first 38 significant ones.
constexpr int kKeptDigits = kUnitDigits;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The one reading of number texts: an optional sign, digits with at most one '.', an optional
// exponent, blanks around.
std::optional<NumberParts> scanNumber(QStringView text)
{
    text = text.trimmed();
    NumberParts parts;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        parts.negative = text[i] == u'-';
        ++i;
    }
    int digits = 0;
    int significant = 0;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isAsciiDigit(c)) {
            ++digits;
            const int digit = c.unicode() - u'0';
            if (significant < kKeptDigits) {
                parts.mantissa = parts.mantissa * 10 + digit;
                if (parts.mantissa != 0)
                    ++significant;
                if (seenPoint)
                    ++parts.fractionDigits;
            } else {
                if (parts.firstDropped < 0)
                    parts.firstDropped = digit;
                if (!seenPoint)
                    ++parts.droppedWholeDigits;
            }
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        int exponentDigits = 0;
        for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
            // Any exponent beyond this gives a value out of range or 0 all the same.
            if (parts.exponent < 100000)
                parts.exponent = parts.exponent * 10 + (text[i].unicode() - u'0');
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
        if (negativeExponent)
            parts.exponent = -parts.exponent;
    }
    if (i != text.size())
        return std::nullopt;
    return parts;
}

} // namespace

Decimal Decimal::fromInt64(std::int64_t value)
{
    return fromUnits(Wide(value) * kScale);
}

Decimal Decimal::fromScaledInt64(std::int64_t value, int places)
{
    return fromUnits(Wide(value) * powerOfTen(kScaleDigits - boundedPlaces(places)));
}

bool Decimal::isNumberText(QStringView text)
{
    return scanNumber(text).has_value();
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    const std::optional<NumberParts> parts = scanNumber(text);
    if (!parts)
        return std::nullopt;
    const int shift = parts->droppedWholeDigits + parts->exponent - parts->fractionDigits + kScaleDigits;
    Wide units = parts->mantissa;
    if (units != 0 && shift >= 0) {
        // Checked before each step: 38 kept digits times ten no longer fit 128 bits.
        for (int k = 0; k < shift; ++k) {
            if (units >= kUnitLimit / 10)
                return std::nullopt;
            units *= 10;
        }
        // The last kept digit is the sixth decimal: the next one decides the rounding.
        if (shift == 0 && parts->firstDropped >= 5)
            ++units;
    } else if (shift < 0) {
        // Digits dropped behind the kept ones lie below the rounding point and cannot tip it.
        units = -shift > kUnitDigits ? 0 : divideRounded(units, powerOfTen(-shift));
    }
    if (units >= kUnitLimit)
        return std::nullopt;
    return fromUnits(parts->negative ? -units : units);
}

Decimal Decimal::fromText(QStringView text)
{
    return parse(text).value_or(Decimal());
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return Decimal();
    // SQLite hands every stored number with decimals over as a double, and most hold at most six
    // decimals and 15 digits: when the nearest whole number of units gives back the very double, that
    // number is what its 15-digit text reads as (such texts survive the trip through a double), and
    // a report of many rows skips writing and reading one text per value.
    constexpr double kDirectLimit = 1e9; // 9 whole digits and 6 decimals are 15
    if (std::fabs(value) < kDirectLimit) {
        const double units = std::nearbyint(value * double(kScale));
        if (units / double(kScale) == value)
            return fromUnits(Wide(std::int64_t(units)));
    }
    return fromText(QString::number(value, 'g', 15));
}

double Decimal::toDouble() const
{
    return double(units() / kScale) + double(units() % kScale) / double(kScale);
}

std::int64_t Decimal::truncated() const
{
    const Wide whole = units() / kScale;
    if (whole > std::numeric_limits<std::int64_t>::max() || whole < std::numeric_limits<std::int64_t>::min())
        overflow();
    return std::int64_t(whole);
}

QString Decimal::toString() const
{
    QString text = toString(kScaleDigits);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QString Decimal::toString(int places) const
{
    places = boundedPlaces(places);
    // Rounded here without the range check: showing a value never fails.
    const Wide shown = divideRounded(units(), powerOfTen(kScaleDigits - places));
    const UnsignedWide magnitude = shown < 0 ? UnsignedWide(-shown) : UnsignedWide(shown);
    const UnsignedWide step = UnsignedWide(powerOfTen(places));
    QString text = digitsOf(magnitude / step);
    if (places > 0)
        text += u'.' + digitsOf(magnitude % step).rightJustified(places, u'0');
    if (shown < 0)
        text.prepend(u'-');
    return text;
}

Decimal Decimal::rounded(int places) const
{
    if (boundedPlaces(places) == kScaleDigits)
        return *this; // already there; a 128-bit division by one is not free
    const Wide step = powerOfTen(kScaleDigits - boundedPlaces(places));
    return fromUnits(checked(divideRounded(units(), step) * step));
}

Decimal Decimal::truncatedTo(int places) const
{
    const Wide step = powerOfTen(kScaleDigits - boundedPlaces(places));
    return fromUnits((units() / step) * step);
}

Decimal Decimal::operator+(Decimal o) const
{
    return fromUnits(add(units(), o.units()));
}

Decimal Decimal::operator-(Decimal o) const
{
    return fromUnits(add(units(), -o.units()));
}

Decimal Decimal::operator*(Decimal o) const
{
    return multipliedRounded(o, kScaleDigits);
}

Decimal Decimal::operator/(Decimal o) const
{
    if (o.units() == 0)
        throw std::domain_error("除数不能为0");
    return fromUnits(checked(divideRounded(multiply(units(), kScale), o.units())));
}

Decimal Decimal::multipliedRounded(Decimal factor, int places) const
{
    places = boundedPlaces(places);
    // The exact product carries twice the scale; one division brings it to `places`.
    const Wide exact = multiply(units(), factor.units());
    const Wide step = powerOfTen(kScaleDigits - places);
    return fromUnits(checked(multiply(divideRounded(exact, powerOfTen(kScaleDigits) * step), step)));
}

Decimal Decimal::dividedTruncated(Decimal divisor, int places) const
{
    if (divisor.units() == 0)
        throw std::domain_error("除数不能为0");
    places = boundedPlaces(places);
    const Wide quotient = multiply(units(), powerOfTen(places)) / divisor.units();
    return fromUnits(checked(multiply(quotient, powerOfTen(kScaleDigits - places))));
}
