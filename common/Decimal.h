#pragma once

#include <QString>
#include <QStringView>
#include <QMetaType>

#include <compare>
#include <cstdint>
#include <optional>

// Quantities, prices and amounts: a 64-bit integer scaled by 10^6, so sums and equality tests are
// exact and rounding works on the true decimal value instead of a binary approximation.
class Decimal {
public:
    static constexpr int kScaleDigits = 6;
    static constexpr std::int64_t kScale = 1'000'000;

    constexpr Decimal() = default;
    constexpr Decimal(int value) : m_units(std::int64_t(value) * kScale) {}
    static constexpr Decimal fromUnits(std::int64_t units) { Decimal d; d.m_units = units; return d; }
    static Decimal fromInt64(std::int64_t value);

    // Accepts an optional sign, digits, an optional '.' or ',' decimal point and an optional exponent
    // ("1.5e3"); surrounding blanks are ignored. Digits beyond the sixth decimal are rounded.
    static std::optional<Decimal> parse(QStringView text);
    // Like parse, but an empty or invalid text gives 0.
    static Decimal fromText(QStringView text);
    // Through the shortest text of at most 15 significant digits, so 0.57 stays 0.57.
    static Decimal fromDouble(double value);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const;
    // Whole part toward zero.
    std::int64_t truncated() const { return m_units / kScale; }

    // Plain notation without trailing zeros ("2.5", "-3", "0.000001").
    QString toString() const;
    // Exactly `places` decimals (0..6), rounded half away from zero.
    QString toString(int places) const;

    Decimal rounded(int places) const;  // half away from zero, places 0..6
    Decimal truncatedTo(int places) const;  // toward zero
    Decimal abs() const { return m_units < 0 ? fromUnits(-m_units) : *this; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    int signum() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }

    Decimal operator-() const { return fromUnits(-m_units); }
    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal operator*(Decimal o) const;  // exact product rounded to 6 places
    Decimal operator/(Decimal o) const;  // quotient rounded to 6 places; throws on division by zero
    Decimal &operator+=(Decimal o) { return *this = *this + o; }
    Decimal &operator-=(Decimal o) { return *this = *this - o; }
    Decimal &operator*=(Decimal o) { return *this = *this * o; }
    Decimal &operator/=(Decimal o) { return *this = *this / o; }

    constexpr auto operator<=>(const Decimal &) const = default;
    constexpr bool operator==(const Decimal &) const = default;

private:
    std::int64_t m_units = 0;
};

Q_DECLARE_METATYPE(Decimal)
