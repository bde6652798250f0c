#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

// Quantities, prices and amounts: a 128-bit integer scaled by 10^6, so sums and equality tests are
// exact and rounding works on the true decimal value instead of a binary approximation. A stored
// value has at most 12 significant digits; held in 128 bits, any sum of such values and any product
// of two of them stays exact. Values up to 32 whole digits are held; an operation whose result lies
// beyond throws std::overflow_error.
class Decimal {
    using Units = __int128;

public:
    static constexpr int kScaleDigits = 6;
    static constexpr std::int64_t kScale = 1'000'000;

    constexpr Decimal() = default;
    constexpr Decimal(int value) { setUnits(Units(value) * kScale); }
    static Decimal fromInt64(std::int64_t value);
    // `value` units of 10^-places (places 0..6), exactly: fromScaledInt64(12345, 2) is 123.45.
    static Decimal fromScaledInt64(std::int64_t value, int places);

    // Accepts an optional sign, digits, an optional '.' decimal point and an optional exponent
    // ("1.5e3"); surrounding blanks are ignored. A ',' is never a decimal point. Digits beyond the
    // sixth decimal are rounded; nothing comes back for a text of another form or a value too large.
    static std::optional<Decimal> parse(QStringView text);
    // Whether `text` has the form parse() reads, whatever the size of its value.
    static bool isNumberText(QStringView text);
    // Like parse, but an empty or invalid text gives 0.
    static Decimal fromText(QStringView text);
    // Through the shortest text of at most 15 significant digits, so 0.57 stays 0.57.
    static Decimal fromDouble(double value);

    double toDouble() const;
    // Whole part toward zero; throws std::overflow_error when it does not fit 64 bits.
    std::int64_t truncated() const;

    // Plain notation without trailing zeros ("2.5", "-3", "0.000001").
    QString toString() const;
    // Exactly `places` decimals (0..6), rounded half away from zero.
    QString toString(int places) const;

    Decimal rounded(int places) const;     // half away from zero, places 0..6
    Decimal truncatedTo(int places) const; // toward zero
    Decimal abs() const { return units() < 0 ? fromUnits(-units()) : *this; }
    bool isZero() const { return units() == 0; }
    bool isNegative() const { return units() < 0; }
    int signum() const { return units() > 0 ? 1 : (units() < 0 ? -1 : 0); }

    Decimal operator-() const { return fromUnits(-units()); }
    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal operator*(Decimal o) const; // exact product rounded to 6 places
    Decimal operator/(Decimal o) const; // quotient rounded to 6 places; throws on division by zero
    Decimal &operator+=(Decimal o) { return *this = *this + o; }
    Decimal &operator-=(Decimal o) { return *this = *this - o; }
    Decimal &operator*=(Decimal o) { return *this = *this * o; }
    Decimal &operator/=(Decimal o) { return *this = *this / o; }

    // The exact product rounded once, half away from zero, to `places` (0..6): an amount of
    // 0.0001 x 49.9999 = 0.00499999 is 0.00, where rounding the six-place product 0.005 would give 0.01.
    Decimal multipliedRounded(Decimal factor, int places) const;
    // The exact quotient cut toward zero to `places` (0..6), so 5.999999 / 2 holds 2 whole times;
    // throws on division by zero.
    Decimal dividedTruncated(Decimal divisor, int places) const;

    constexpr std::strong_ordering operator<=>(const Decimal &o) const { return units() <=> o.units(); }
    constexpr bool operator==(const Decimal &) const = default;

private:
    static constexpr Decimal fromUnits(Units units)
    {
        Decimal d;
        d.setUnits(units);
        return d;
    }
    constexpr Units units() const { return (Units(m_high) << 64) | Units(m_low); }
    constexpr void setUnits(Units units)
    {
        m_low = std::uint64_t(units);
        m_high = std::int64_t(units >> 64);
    }

    // Two 64-bit halves rather than one __int128: aligned to 8 bytes, a Decimal fits inside a QVariant,
    // where a 16-byte alignment puts every value a grid or report holds on the heap.
    std::uint64_t m_low = 0;
    std::int64_t m_high = 0;
};

static_assert(sizeof(Decimal) == 16 && alignof(Decimal) <= alignof(double), "a Decimal must fit inside a QVariant");

Q_DECLARE_METATYPE(Decimal)
