/*
 * Checks the Decimal value type, which keeps six decimal places. The tests cover parsing plain and
 * exponent text, rounding half away from zero on the exact value, exact sums, products and
 * quotients, and reading a double through its 15-digit text. They also cover ordering beyond
 * 64-bit units, storage inside a QVariant, and exceptions for overflow and division by zero.
 * Table-driven cases use TestWithParam with a PrintTo overload so a failing row is named by its
 * input. The helper d turns literal text into a Decimal and fails the test when it does not parse.
 */
#include "common/Decimal.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <cstdint>
#include <iterator>
#include <limits>

namespace {

Decimal d(const char *text)
{
    // Literal Latin-1 text is enough for every number used here.
    auto value = Decimal::parse(QString::fromLatin1(text));
    EXPECT_TRUE(value.has_value()) << text;
    // A default Decimal is zero, so a refused text still lets the test report it and run on.
    return value.value_or(Decimal());
}

struct RoundCase {
    const char *input;
    int places;
    const char *expected;
};

// gtest calls this to name a failing case by its input and places instead of dumping the struct's
// bytes.
void PrintTo(const RoundCase &c, std::ostream *os)
{
    *os << c.input << " to " << c.places;
}

class DecimalRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(DecimalRounding, RoundsHalfAwayFromZeroOnTheExactValue)
{
    const RoundCase &c = GetParam();
    // 1.005 and 2.675 round up even though their nearest doubles lie just below the half, so
    // rounding works on decimal digits; −0.004 gives "0.00" with no minus sign.
    EXPECT_EQ(d(c.input).rounded(c.places).toString(c.places), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, DecimalRounding,
                         ::testing::Values(RoundCase{"2.345", 2, "2.35"}, RoundCase{"2.675", 2, "2.68"},
                                           RoundCase{"-2.345", 2, "-2.35"}, RoundCase{"0.57", 2, "0.57"},
                                           RoundCase{"1.005", 2, "1.01"}, RoundCase{"1.115", 2, "1.12"},
                                           RoundCase{"2.5", 0, "3"}, RoundCase{"-2.5", 0, "-3"},
                                           RoundCase{"0.0000005", 6, "0.000001"}, RoundCase{"-0.004", 2, "0.00"},
                                           RoundCase{"123.4567", 3, "123.457"}));

TEST(Decimal, ParsesAndFormatsPlainNotation)
{
    // Spaces around the text are accepted and toString without places drops trailing zeros.
    EXPECT_EQ(d("  12.50 ").toString(), "12.5");
    EXPECT_EQ(d("-0.000001").toString(), "-0.000001");
    // Exponents are expanded into plain digits.
    EXPECT_EQ(d("1.5e3").toString(), "1500");
    // toString(2) pads to two places.
    EXPECT_EQ(d("+7").toString(2), "7.00");
    // A ',' is never a decimal point: "1,234" would otherwise read as 1.234 on one screen and be
    // refused as no number on another.
    for (const char *bad : {"", "abc", "1.2.3", "1e", "--1", "12a", "1e99", "1,234", "3,25", ",5", "1,"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad)).has_value()) << bad;
    // fromText gives zero for text that parse refuses.
    EXPECT_TRUE(Decimal::fromText(u"abc").isZero());
}

struct ParseCase {
    const char *text;
    const char *expected; // nullptr: refused
};

void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class DecimalParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DecimalParse, ReadsLongTextsToTheSixthDecimal)
{
    const ParseCase &c = GetParam();
    const std::optional<Decimal> value = Decimal::parse(QString::fromLatin1(c.text));
    if (!c.expected) {
        EXPECT_FALSE(value.has_value());
        return;
    }
    ASSERT_TRUE(value.has_value());
    // toString(6) shows all six held decimals, so rounding at the sixth place is visible.
    EXPECT_EQ(value->toString(6), QString::fromLatin1(c.expected));
}

// ...3456785 rounds up to 345679, while ...34567849999 stays at 345678 because the dropped part is
// below half; ...9999995 rounds up to 33 whole digits and is refused, whereas ...9999994 fits;
// 1e-5000 becomes zero, and leading zeros do not count.
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalParse,
    ::testing::Values(
        ParseCase{"12345678901234567890123456789012.3456785", "12345678901234567890123456789012.345679"},
        ParseCase{"12345678901234567890123456789012.34567849999", "12345678901234567890123456789012.345678"},
        ParseCase{"1234567890123456789012345678901234567890e-10", "123456789012345678901234567890.123457"},
        ParseCase{"0.00000049999999999999999999999999999999999999", "0.000000"},
        ParseCase{"000000000000000000000000000000000000000000001.5", "1.500000"}, ParseCase{"0.1234565e1", "1.234565"},
        ParseCase{"1e-5000", "0.000000"},
        ParseCase{"-99999999999999999999999999999999.9999994", "-99999999999999999999999999999999.999999"},
        ParseCase{"-99999999999999999999999999999999.9999995", nullptr},
        ParseCase{"123456789012345678901234567890123", nullptr}, ParseCase{"1e5000", nullptr}));

TEST(Decimal, ArithmeticIsExact)
{
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum += d("0.1");
    // Ten additions of 0.1 give exactly 1, which binary doubles do not.
    EXPECT_EQ(sum, Decimal(1));
    EXPECT_EQ((d("0.1") + d("0.2")), d("0.3"));
    EXPECT_EQ((d("19.99") * d("3")).toString(), "59.97");
    // Quotients round at the sixth decimal: 2/3 = 0.6666666… gives 0.666667, and −10/3 mirrors
    // 10/3.
    EXPECT_EQ((d("10") / d("3")).toString(), "3.333333");
    EXPECT_EQ((d("-10") / d("3")).toString(), "-3.333333");
    EXPECT_EQ((d("2") / d("3")).toString(), "0.666667");
    EXPECT_EQ(Decimal::fromDouble(0.57).toString(), "0.57");
    // 0.1 + 0.2 prints as 0.3 at 15 digits, so it reads as 0.3.
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), "0.3");
    EXPECT_LT(d("-1"), d("0.5"));
    // Both truncations cut toward zero: 5.999 to two places is 5.99, and −5.999 as an integer is
    // −5.
    EXPECT_EQ(d("5.999").truncatedTo(2).toString(), "5.99");
    EXPECT_EQ(d("-5.999").truncated(), -5);
    // Whole units of a scale: the largest 64-bit count of ten-thousandths and a negative cent count.
    EXPECT_EQ(Decimal::fromScaledInt64(std::numeric_limits<std::int64_t>::max(), 4).toString(), "922337203685477.5807");
    EXPECT_EQ(Decimal::fromScaledInt64(-12345, 2).toString(), "-123.45");
    EXPECT_EQ(Decimal::fromScaledInt64(7, 0), Decimal(7));
}

// A double reads as its 15-digit text would: the values a stored number takes (up to six decimals),
// those with more decimals or digits than a unit holds, halves of the sixth decimal and the limits.
TEST(Decimal, DoubleReadsAsItsFifteenDigitText)
{
    // The reference: the double printed with 15 significant digits, then parsed as text.
    const auto throughText = [](double value) { return Decimal::fromText(QString::number(value, 'g', 15)); };
    const double cases[] = {0.0,
                            -0.0,
                            0.57,
                            0.1 + 0.2,
                            1.005,
                            2.675,
                            -2.345,
                            0.000001,
                            -0.000001,
                            0.0000005,
                            -0.0000005,
                            0.0000015,
                            0.00000049999,
                            1.0000005,
                            123.4567895,
                            0.1234567,
                            999999999.999999,
                            -999999999.999999,
                            999999999.9999995,
                            1e9,
                            -1e9,
                            1e9 + 0.5,
                            123456789012.345,
                            1e15,
                            9e30,
                            4503599627.370497,
                            1.7976931348623157e308,
                            5e-324,
                            1e-7};
    // Streams the 17-digit form so a failure shows the exact double.
    for (const double value : cases)
        EXPECT_EQ(Decimal::fromDouble(value), throughText(value)) << QString::number(value, 'g', 17).toStdString();
    // Every step of a few scales, as amounts, quantities and prices are stored, on both sides of zero.
    for (const double scale : {1.0, 100.0, 10000.0, 1000000.0, 10000000.0})
        for (std::int64_t n = -3001; n <= 3001; n += 7)
            for (const std::int64_t whole : {std::int64_t(0), std::int64_t(12345), std::int64_t(999999999)}) {
                // n steps by 7 from −3001 to 3001 and is divided by each scale, then added to one
                // of three whole parts; whole 12345, n −3001, scale 100 gives 12314.99, and scale
                // 10000000 gives seven decimals that must round like the text.
                const double value = double(whole) + double(n) / scale;
                ASSERT_EQ(Decimal::fromDouble(value), throughText(value))
                    << QString::number(value, 'g', 17).toStdString();
            }
}

TEST(Decimal, OrdersAcrossSignAndBeyondSixtyFourBitsAndSitsInsideAVariant)
{
    // Ascending, with values whose units need more than 64 bits on both sides of zero.
    const char *const ascending[] = {
        "-9e31",    "-18446744073709.551617", "-18446744073709.551616", "-1",  "-0.000001", "0",
        "0.000001", "18446744073709.551615",  "18446744073709.551616",  "9e31"};
    // Each neighbour pair is checked both ways, along with equality, double negation and
    // subtract-then-add; 18446744073709.551616 is 2^64 millionths, so the list straddles 64 bits.
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        SCOPED_TRACE(ascending[i]);
        EXPECT_LT(d(ascending[i]), d(ascending[i + 1]));
        EXPECT_GT(d(ascending[i + 1]), d(ascending[i]));
        EXPECT_EQ(d(ascending[i]), d(ascending[i]));
        EXPECT_EQ(-(-d(ascending[i])), d(ascending[i]));
        EXPECT_EQ(d(ascending[i + 1]) - d(ascending[i]) + d(ascending[i]), d(ascending[i + 1]));
    }
    const QVariant held = QVariant::fromValue(d("-18446744073709.551617"));
    // An unshared variant payload means the Decimal is stored inline.
    EXPECT_FALSE(held.data_ptr().is_shared) << "held inside the variant, not on the heap";
    EXPECT_EQ(held.value<Decimal>(), d("-18446744073709.551617"));
}

TEST(Decimal, RefusesOverflowAndDivisionByZero)
{
    // Dividing by a default Decimal, which is zero, throws std::domain_error.
    EXPECT_THROW(d("1") / Decimal(), std::domain_error);
    // Values up to 32 whole digits are held; beyond that an operation fails rather than wraps.
    EXPECT_EQ(d("99999999999999999999999999999999.999999").toString(), "99999999999999999999999999999999.999999");
    // 1e32 needs 33 whole digits and is refused, as is a negative 33-digit number.
    EXPECT_FALSE(Decimal::parse(u"1e32").has_value());
    EXPECT_FALSE(Decimal::parse(u"-100000000000000000000000000000000").has_value());
    // Texts whose digits fill the 128 bits before the scale is applied are out of range too, not wrapped.
    for (const char *text : {"8507059173023461586584365185794210.2864", "99999999999999999999999999999999999999",
                             "-17014118346046923173168730371588410.5728", "8.50705917302346e+33", "1e38",
                             "12345678901234567890123456789012e1"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(text)).has_value()) << text;
    const Decimal huge = d("9e31");
    // 9e31 fits, but twice it (1.8e32), 1e20 × 1e20 = 1e40, and 9e31 / 0.001 = 9e34 all overflow.
    EXPECT_THROW(huge + huge, std::overflow_error);
    EXPECT_THROW(-huge - huge, std::overflow_error);
    EXPECT_THROW(d("1e20") * d("1e20"), std::overflow_error);
    EXPECT_THROW(huge / d("0.001"), std::overflow_error);
    // truncated throws because 9e31 exceeds the 64-bit range.
    EXPECT_THROW(huge.truncated(), std::overflow_error);
    // The negative limit itself still formats in full.
    EXPECT_EQ(d("-9e31").toString(0), "-90000000000000000000000000000000");
}

// A stored value has at most 12 significant digits; footer sums and line products of such values
// must come out exact, whatever their number.
TEST(Decimal, SumsAndProductsOfStoredValuesAreExact)
{
    const Decimal twelveDigits = d("999999999999");
    Decimal total;
    for (int i = 0; i < 100000; ++i)
        total += twelveDigits;
    // 999999999999 added 100000 times is 99999999999900000 with no lost digit.
    EXPECT_EQ(total.toString(), "99999999999900000");
    // The square of a twelve-digit value has 24 digits, well inside 32.
    EXPECT_EQ((twelveDigits * twelveDigits).toString(), "999999999998000000000001");
    EXPECT_EQ((d("9999999999.99") * d("-9999999999.99")).toString(), "-99999999999800000000.0001");
    // Multiplying and then dividing by the same value returns it exactly.
    EXPECT_EQ((d("999999999999") * d("999999999999") / d("999999999999")), twelveDigits);
    // The 64-bit extremes pass through fromInt64 and back without loss.
    const Decimal widest = Decimal::fromInt64(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(widest.toString(), "9223372036854775807");
    EXPECT_EQ(widest.truncated(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Decimal::fromInt64(std::numeric_limits<std::int64_t>::min()).toString(), "-9223372036854775808");
    EXPECT_DOUBLE_EQ(d("123456789012.5").toDouble(), 123456789012.5);
}

// Rounding a product to fewer places goes from the exact product, never from the product already
// rounded to six places.
struct ProductCase {
    const char *a, *b;
    int places;
    const char *expected;
};

void PrintTo(const ProductCase &c, std::ostream *os)
{
    *os << c.a << " x " << c.b << " to " << c.places;
}

class DecimalProduct : public ::testing::TestWithParam<ProductCase> {};

TEST_P(DecimalProduct, IsRoundedOnceFromTheExactValue)
{
    const ProductCase &c = GetParam();
    // 0.0001 × 49.9999 = 0.00499999 gives 0.00; rounding first to six places (0.005000) would give
    // 0.01.
    EXPECT_EQ(d(c.a).multipliedRounded(d(c.b), c.places).toString(c.places), QString::fromLatin1(c.expected));
}

// 0.000001 × 0.5 = 0.0000005 is exactly half at the sixth place and rounds up, and 2.5 × −1 rounds
// away from zero to −3.
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalProduct,
    ::testing::Values(ProductCase{"0.0001", "49.9999", 2, "0.00"}, ProductCase{"-0.0001", "49.9999", 2, "0.00"},
                      ProductCase{"0.0001", "50", 2, "0.01"}, ProductCase{"0.000001", "0.5", 6, "0.000001"},
                      ProductCase{"0.000001", "0.4999", 6, "0.000000"}, ProductCase{"1.005", "1", 2, "1.01"},
                      ProductCase{"19.99", "3", 2, "59.97"}, ProductCase{"2.5", "-1", 0, "-3"},
                      ProductCase{"999999999999", "999999999999", 0, "999999999998000000000001"}));

TEST(Decimal, QuotientCutTowardZero)
{
    // 2.999999 / 3 = 0.99999966… cuts to 0, and 5.999999 / 2 = 2.9999995 cuts to 2 rather than
    // rounding to 3.
    EXPECT_EQ(d("2.999999").dividedTruncated(d("3"), 0), Decimal());
    EXPECT_EQ(d("5.999999").dividedTruncated(d("2"), 0), Decimal(2));
    // −9 / 4 = −2.25 cuts toward zero to −2, not down to −3.
    EXPECT_EQ(d("-9").dividedTruncated(d("4"), 0), Decimal(-2));
    EXPECT_EQ(d("10").dividedTruncated(d("3"), 2).toString(), "3.33");
    // A zero divisor throws std::domain_error here too.
    EXPECT_THROW(d("1").dividedTruncated(Decimal(), 0), std::domain_error);
}

} // namespace
