#include "common/Decimal.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

Decimal d(const char *text)
{
    auto value = Decimal::parse(QString::fromLatin1(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal());
}

struct RoundCase {
    const char *input;
    int places;
    const char *expected;
};

void PrintTo(const RoundCase &c, std::ostream *os)
{
    *os << c.input << " to " << c.places;
}

class DecimalRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(DecimalRounding, RoundsHalfAwayFromZeroOnTheExactValue)
{
    const RoundCase &c = GetParam();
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
    EXPECT_EQ(d("  12.50 ").toString(), "12.5");
    EXPECT_EQ(d("-0.000001").toString(), "-0.000001");
    EXPECT_EQ(d("1.5e3").toString(), "1500");
    EXPECT_EQ(d("3,25").toString(), "3.25");
    EXPECT_EQ(d("+7").toString(2), "7.00");
    for (const char *bad : {"", "abc", "1.2.3", "1e", "--1", "12a", "1e99"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_TRUE(Decimal::fromText(u"abc").isZero());
}

TEST(Decimal, ArithmeticIsExact)
{
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum += d("0.1");
    EXPECT_EQ(sum, Decimal(1));
    EXPECT_EQ((d("0.1") + d("0.2")), d("0.3"));
    EXPECT_EQ((d("19.99") * d("3")).toString(), "59.97");
    EXPECT_EQ((d("10") / d("3")).toString(), "3.333333");
    EXPECT_EQ((d("-10") / d("3")).toString(), "-3.333333");
    EXPECT_EQ((d("2") / d("3")).toString(), "0.666667");
    EXPECT_EQ(Decimal::fromDouble(0.57).toString(), "0.57");
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), "0.3");
    EXPECT_LT(d("-1"), d("0.5"));
    EXPECT_EQ(d("5.999").truncatedTo(2).toString(), "5.99");
    EXPECT_EQ(d("-5.999").truncated(), -5);
}

TEST(Decimal, RefusesOverflowAndDivisionByZero)
{
    EXPECT_THROW(d("1") / Decimal(), std::domain_error);
    const Decimal big = Decimal::fromInt64(9'000'000'000'000LL);
    EXPECT_THROW(big * big, std::overflow_error);
    EXPECT_THROW(big + big, std::overflow_error);
}

} // namespace
