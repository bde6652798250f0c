/*
 * Checks rounding and range checks on exact Decimal values. roundToDecimals and roundAmount round
 * half away from zero. An out-of-range value gives zero, with a warning only when the function is
 * told to speak. roundedQuotient rounds a division once from its exact value, and fitsNumberColumn
 * and fitsCatalogueColumn decide whether a value fits a numeric column. A RecordingMessageSink
 * stands in for the message box, so the tests can assert each message's count, text, caption,
 * buttons and icon.
 */
#include "depotrix/shell/data/NumberColumnRange.h"
#include "depotrix/shell/values/RoundedQuotient.h"
#include "depotrix/shell/values/Rounding.h"

#include "testsupport/RecordingMessageSink.h"

#include <gtest/gtest.h>

namespace {

// Builds every value from text, so each case is an exact decimal and never passes through a binary
// double.
Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

struct RoundCase {
    const char *value;
    int places;
    const char *expected;
};

void PrintTo(const RoundCase &c, std::ostream *os)
{
    *os << c.value << " to " << c.places;
}

class RoundToDecimalsCases : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToDecimalsCases, RoundsHalfAwayFromZeroOnTheExactValue)
{
    // The captioned overload and the one without a sink must agree, and an in-range value must
    // raise no message.
    const RoundCase c = GetParam();
    RecordingMessageSink messages;
    EXPECT_EQ(roundToDecimals(c.places, QStringLiteral("数量"), dec(c.value), messages), dec(c.expected));
    EXPECT_EQ(roundToDecimals(c.places, dec(c.value)), dec(c.expected));
    EXPECT_TRUE(messages.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Values, RoundToDecimalsCases,
                         ::testing::Values(RoundCase{"2.125", 2, "2.13"}, RoundCase{"-2.125", 2, "-2.13"},
                                           // Exact decimals: no binary approximation pulls these below the half.
                                           RoundCase{"2.345", 2, "2.35"}, RoundCase{"2.675", 2, "2.68"},
                                           RoundCase{"1.005", 2, "1.01"}, RoundCase{"-2.345", 2, "-2.35"},
                                           RoundCase{"0.57", 2, "0.57"}, RoundCase{"1.23449", 3, "1.234"},
                                           RoundCase{"7.5", 0, "8"}, RoundCase{"-0.0005", 3, "-0.001"},
                                           // At the edge of the range: 10 whole digits, 12 characters with a point.
                                           RoundCase{"1234567890", 2, "1234567890"},
                                           RoundCase{"123456789.01", 2, "123456789.01"},
                                           RoundCase{"-12345678.01", 2, "-12345678.01"}));

// roundAmount rounds to two places with the same half-away-from-zero rule as roundToDecimals.
TEST(RoundAmount, RoundsToCents)
{
    RecordingMessageSink messages;
    EXPECT_EQ(roundAmount(QStringLiteral("金额"), dec("2.125"), messages), dec("2.13"));
    EXPECT_EQ(roundAmount(QStringLiteral("金额"), dec("-2.125"), messages), dec("-2.13"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

struct OutOfRangeCase {
    const char *value;
    const char *shownText;
};

void PrintTo(const OutOfRangeCase &c, std::ostream *os)
{
    *os << c.value;
}

class RoundAmountOutOfRange : public ::testing::TestWithParam<OutOfRangeCase> {};

TEST_P(RoundAmountOutOfRange, GivesZeroAndSaysSo)
{
    // An amount past the range comes back as a default Decimal, which is zero, and raises exactly
    // one message. The text shown is the value after rounding to cents, so -123456789.125 is
    // reported as -123456789.13.
    const OutOfRangeCase c = GetParam();
    RecordingMessageSink messages;
    EXPECT_EQ(roundAmount(QStringLiteral("金额"), dec(c.value), messages), Decimal());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("[金额]的值[%1]超出允许范围！").arg(QString::fromLatin1(c.shownText)));
    EXPECT_EQ(messages.messages.last().caption, QStringLiteral("提示"));
    EXPECT_EQ(messages.messages.last().buttons, int(MsgOk));
}

// With the sign and the point counted, each of these values goes past the range that the three
// signed cases in RoundToDecimalsCases still fit.
INSTANTIATE_TEST_SUITE_P(Values, RoundAmountOutOfRange,
                         ::testing::Values(OutOfRangeCase{"12345678901", "12345678901"},
                                           // A minus sign costs a character, as does the point.
                                           OutOfRangeCase{"-1234567890", "-1234567890"},
                                           OutOfRangeCase{"1234567890.12", "1234567890.12"},
                                           OutOfRangeCase{"-123456789.125", "-123456789.13"}));

// roundAmount warns even with an empty caption, unlike roundToDecimals in the next test.
TEST(RoundAmount, TellsEvenWithoutCaption)
{
    RecordingMessageSink messages;
    EXPECT_EQ(roundAmount(QString(), dec("99999999999"), messages), Decimal());
    EXPECT_EQ(messages.messages.size(), 1);
}

// roundToDecimals returns zero in silence with an empty caption or without a sink. Only a named
// field gets the warning, with a warning icon and the value in its text.
TEST(RoundToDecimals, OutOfRangeIsSilentWithoutCaption)
{
    RecordingMessageSink messages;
    EXPECT_EQ(roundToDecimals(3, QString(), dec("1000000000000"), messages), Decimal());
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(roundToDecimals(3, dec("1000000000000")), Decimal());

    EXPECT_EQ(roundToDecimals(3, QStringLiteral("数量"), dec("1000000000000"), messages), Decimal());
    EXPECT_EQ(messages.lastText(), QStringLiteral("[数量]的值[1000000000000]超出允许范围！"));
    EXPECT_EQ(messages.messages.last().icon, MsgIcon::Warning) << "a refusal";
}

// A quotient is rounded once from its exact value, half away from zero, never from the six-place one.
TEST(RoundedQuotient, IsRoundedOnceFromTheExactValue)
{
    const struct {
        const char *dividend, *divisor;
        int places;
        const char *expected;
    } cases[] = {
        {"0.01", "2.0001", 2, "0"}, // 0.0049997...: the six-place quotient 0.005 would give 0.01
        {"-0.01", "2.0001", 2, "0"}, {"0.01", "-2.0001", 2, "0"},
        {"0.01", "2", 2, "0.01"},                                   // exactly half: away from zero
        {"-0.01", "2", 2, "-0.01"},  {"0.01", "1.9999", 2, "0.01"}, // 0.0050002...
        {"2", "3", 4, "0.6667"},     {"1", "3", 6, "0.333333"},
        {"-10", "4", 0, "-3"},       {"999999999999.99", "0.0001", 0, "9999999999999900"},
    };
    // The last case divides by a small divisor and still expects the exact whole result with no
    // loss.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.dividend) + " / " + c.divisor);
        EXPECT_EQ(roundedQuotient(dec(c.dividend), dec(c.divisor), c.places), dec(c.expected));
    }
    // A zero divisor, here a default Decimal, throws std::domain_error rather than giving a value.
    EXPECT_THROW(roundedQuotient(dec("1"), Decimal(), 2), std::domain_error);
}

// What a number column holds exactly on both engines: min(precision, 15) digits at its scale.
TEST(NumberColumnRange, FifteenDigitsAtTheColumnsScaleAtMost)
{
    // A value is first rounded to the column's scale, and then its digits must number at most
    // min(precision, 15). For numeric(16,4) that leaves 11 whole digits, so 99999999999.9999 fits.
    // 99999999999.99995 rounds up to 100000000000.0000 and fails. For numeric(14,2) and
    // numeric(12,2) the precision itself is the limit, leaving 12 and 10 whole digits.
    const struct {
        const char *value;
        int precision, scale;
        bool fits;
    } cases[] = {
        {"99999999999.9999", 16, 4, true},
        {"-99999999999.9999", 16, 4, true},
        {"100000000000", 16, 4, false},
        {"99999999999.99995", 16, 4, false}, // rounded to the scale
        {"99999999999.99994", 16, 4, true},
        {"999999999999.99", 14, 2, true},
        {"1000000000000", 14, 2, false},
        {"-999999999999.995", 14, 2, false},
        {"9999999999.99", 12, 2, true},
        {"10000000000", 12, 2, false},
        {"0", 16, 4, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fitsNumberColumn(dec(c.value), c.precision, c.scale), c.fits)
            << c.value << " numeric(" << c.precision << "," << c.scale << ")";
    // fitsCatalogueColumn finds a column's limits by table and column name. KCSL refuses the same
    // values as the numeric(16,4) cases, and SPBM accepts a value that KCJE refuses.
    EXPECT_TRUE(fitsCatalogueColumn(QStringLiteral("KC_KCDTB"), QStringLiteral("KCSL"), dec("99999999999.9999")));
    EXPECT_FALSE(fitsCatalogueColumn(QStringLiteral("KC_KCDTB"), QStringLiteral("KCSL"), dec("100000000000")));
    EXPECT_FALSE(fitsCatalogueColumn(QStringLiteral("KC_KCDTB"), QStringLiteral("KCJE"), dec("1000000000000")));
    EXPECT_TRUE(fitsCatalogueColumn(QStringLiteral("KC_KCDTB"), QStringLiteral("SPBM"), dec("1000000000000")));
}

} // namespace
