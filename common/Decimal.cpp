#include "Decimal.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using Wide = __int128;

constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

std::int64_t checked(Wide value)
{
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("数值超出范围");
    return static_cast<std::int64_t>(value);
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
    if (remainder * 2 >= denominator)
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

} // namespace

Decimal Decimal::fromInt64(std::int64_t value)
{
    return fromUnits(checked(Wide(value) * kScale));
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
    }
    Wide mantissa = 0;
    int fractionDigits = 0;
    int digits = 0;
    bool seenPoint = false;
    // Digits after the first 30 significant ones cannot change a value held to 6 places within range.
    int significant = 0;
    int droppedWholeDigits = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            ++digits;
            if (significant < 30) {
                mantissa = mantissa * 10 + (c.unicode() - '0');
                if (mantissa != 0)
                    ++significant;
                if (seenPoint)
                    ++fractionDigits;
            } else if (!seenPoint) {
                ++droppedWholeDigits;
            }
        } else if ((c == u'.' || c == u',') && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    int exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        int expDigits = 0;
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            exponent = exponent * 10 + (text[i].unicode() - '0');
            if (exponent > 1000)
                return std::nullopt;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;

    // value = mantissa * 10^(droppedWholeDigits + exponent - fractionDigits); we want units = value * 10^6
    int shift = droppedWholeDigits + exponent - fractionDigits + kScaleDigits;
    Wide units = mantissa;
    try {
        if (shift >= 0) {
            for (int k = 0; k < shift; ++k) {
                units *= 10;
                if (units > Wide(std::numeric_limits<std::int64_t>::max()))
                    return std::nullopt;
            }
        } else {
            Wide divisor = 1;
            for (int k = 0; k < -shift; ++k) {
                divisor *= 10;
                if (divisor > units * 10 + 10)
                    break;  // the quotient is already 0 before rounding
            }
            units = divideRounded(units, divisor);
        }
        return fromUnits(checked(negative ? -units : units));
    } catch (const std::overflow_error &) {
        return std::nullopt;
    }
}

Decimal Decimal::fromText(QStringView text)
{
    return parse(text).value_or(Decimal());
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return Decimal();
    return fromText(QString::number(value, 'g', 15));
}

double Decimal::toDouble() const
{
    return double(m_units) / double(kScale);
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
    places = qBound(0, places, kScaleDigits);
    const std::int64_t units = rounded(places).m_units;
    const bool negative = units < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(-(units + 1)) + 1 : std::uint64_t(units);
    const std::uint64_t whole = magnitude / kScale;
    std::uint64_t fraction = magnitude % kScale;
    QString text = QString::number(whole);
    if (places > 0) {
        fraction /= kPow10[kScaleDigits - places];
        text += u'.' + QString::number(fraction).rightJustified(places, u'0');
    }
    if (negative && magnitude != 0)
        text.prepend(u'-');
    return text;
}

Decimal Decimal::rounded(int places) const
{
    places = qBound(0, places, kScaleDigits);
    const std::int64_t step = kPow10[kScaleDigits - places];
    return fromUnits(checked(divideRounded(m_units, step) * step));
}

Decimal Decimal::truncatedTo(int places) const
{
    places = qBound(0, places, kScaleDigits);
    const std::int64_t step = kPow10[kScaleDigits - places];
    return fromUnits((m_units / step) * step);
}

Decimal Decimal::operator+(Decimal o) const
{
    return fromUnits(checked(Wide(m_units) + o.m_units));
}

Decimal Decimal::operator-(Decimal o) const
{
    return fromUnits(checked(Wide(m_units) - o.m_units));
}

Decimal Decimal::operator*(Decimal o) const
{
    return fromUnits(checked(divideRounded(Wide(m_units) * o.m_units, kScale)));
}

Decimal Decimal::operator/(Decimal o) const
{
    if (o.m_units == 0)
        throw std::domain_error("除数不能为0");
    return fromUnits(checked(divideRounded(Wide(m_units) * kScale, o.m_units)));
}
