/*
 * Tests how number texts are read and checked. isNumber and parseNumber accept exactly the texts
 * Decimal::parse reads: a dot as decimal point, an optional sign and exponent, and spaces around
 * the number. They refuse commas, hex, inf and nan. The file also covers the plus and decimal
 * predicates, toIntOrZero and formatNumber. checkNumericTextFor grades typed text against a scale,
 * and checkNumericText and setNumericText turn a refused grade into a warning through the sink.
 */
#include "depotrix/shell/values/NumericText.h"

#include "testsupport/RecordingMessageSink.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberTexts, AreReadTheSameEverywhere)
{
    for (const char *good : {"12", "-3.5", "+0.25", ".5", "5.", "1e3", " 7 ", "1.5E-2"})
        EXPECT_TRUE(isNumber(QString::fromLatin1(good))) << good;
    for (const char *bad : {"", " ", "1,5", "abc", "1.2.3", "--1", "1e", "0x10", "inf", "nan", "+"})
        EXPECT_FALSE(isNumber(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(parseNumber(QStringLiteral("1e3")), Decimal(1000));
    EXPECT_FALSE(parseNumber(QStringLiteral("1,5")).has_value());
}

// What counts as a number is decided in one place: a text is a number for the input checks exactly
// when it reads as a value (within the range a value can hold).
TEST(NumberTexts, InputChecksAndValuesReadTextsAlike)
{
    // Accepted and refused texts alike must get the same answer from isNumber, parseNumber and
    // Decimal::parse, comma forms included.
    for (const char *text : {"12", "-3.5",  "+0.25", ".5", "5.", "1e3", " 7 ",   "1.5E-2", "1,234", "3,25", ",5",
                             "1,", "1,5e2", "1.5,",  "",   " ",  "abc", "1.2.3", "--1",    "1e",    "+",    "1 000"}) {
        const QString t = QString::fromLatin1(text);
        EXPECT_EQ(isNumber(t), Decimal::parse(t).has_value()) << text;
        EXPECT_EQ(parseNumber(t), Decimal::parse(t)) << text;
    }
    // A thousands separator is not read, so "1,234" has no value.
    EXPECT_FALSE(Decimal::parse(u"1,234").has_value());
}

TEST(NumberTexts, BarCodeBoxPredicates)
{
    // A "+" followed by up to twelve digits passes; a lone "+", no sign, or thirteen digits fail.
    EXPECT_TRUE(isPlusNumberText(QStringLiteral("+3")));
    EXPECT_FALSE(isPlusNumberText(QStringLiteral("+")));
    EXPECT_FALSE(isPlusNumberText(QStringLiteral("3")));
    EXPECT_TRUE(isPlusNumberText(QStringLiteral("+123456789012")));
    EXPECT_FALSE(isPlusNumberText(QStringLiteral("+1234567890123")));

    // A dot is required, with at most ten integer digits: 1234567890.1 passes and 12345678901.1
    // fails.
    EXPECT_FALSE(isDecimalText(QStringLiteral("12")));
    EXPECT_TRUE(isDecimalText(QStringLiteral("12.5")));
    EXPECT_TRUE(isDecimalText(QStringLiteral("1234567890.1")));
    EXPECT_FALSE(isDecimalText(QStringLiteral("12345678901.1")));
    EXPECT_FALSE(isDecimalText(QStringLiteral("1.2.")));
}

TEST(NumberTexts, IntegersAndFormatting)
{
    EXPECT_EQ(toIntOrZero(QStringLiteral("42")), 42);
    EXPECT_EQ(toIntOrZero(QStringLiteral("-7")), -7);
    // Empty, fractional and non-numeric text all give 0.
    EXPECT_EQ(toIntOrZero(QString()), 0);
    EXPECT_EQ(toIntOrZero(QStringLiteral("4.2")), 0);
    EXPECT_EQ(toIntOrZero(QStringLiteral("abc")), 0);

    // With the flag false a default Decimal prints as empty text, and with it true as "0.00". -2.5
    // at scale 0 becomes -3.
    EXPECT_EQ(formatNumber(2, false, Decimal()), QString());
    EXPECT_EQ(formatNumber(2, true, Decimal()), QStringLiteral("0.00"));
    EXPECT_EQ(formatNumber(2, false, Decimal::fromText(u"1234.5")), QStringLiteral("1234.50"));
    EXPECT_EQ(formatNumber(0, false, Decimal::fromText(u"-2.5")), QStringLiteral("-3"));
}

// One case: the typed text, the column scale and the grade expected.
struct TypedCase {
    const char *text;
    int scale;
    NumericTextCheck expected;
};

// Prints the text and scale of a failing case.
void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << '"' << c.text << "\" scale " << c.scale;
}

class TypedIntoField : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedIntoField, IsCheckedAgainstTheFieldWidth)
{
    const TypedCase c = GetParam();
    EXPECT_EQ(checkNumericTextFor(QString::fromLatin1(c.text), c.scale), c.expected) << c.text;
}

// 1234567890.12 fits at scale 2, but -1234567890 is refused though it has as many integer digits.
// Scale 0 takes twelve digits but no fraction. 1e15 and 1e-5 are short texts judged by the value
// they give.
INSTANTIATE_TEST_SUITE_P(Values, TypedIntoField,
                         ::testing::Values(TypedCase{"1234567890.12", 2, NumericTextCheck::Valid},
                                           TypedCase{"12345678901", 2, NumericTextCheck::IntegerPartTooLong},
                                           TypedCase{"-1234567890", 2, NumericTextCheck::IntegerPartTooLong},
                                           TypedCase{"1.234", 2, NumericTextCheck::FractionTooLong},
                                           // Both limits exceeded: the decimal part is reported.
                                           TypedCase{"12345678901.234", 2, NumericTextCheck::FractionTooLong},
                                           TypedCase{"1,5", 2, NumericTextCheck::NotNumber},
                                           TypedCase{"", 2, NumericTextCheck::Empty},
                                           TypedCase{"123456789012", 0, NumericTextCheck::Valid},
                                           TypedCase{"12.5", 0, NumericTextCheck::FractionTooLong},
                                           // Short texts whose value the column cannot hold.
                                           TypedCase{"1e15", 2, NumericTextCheck::IntegerPartTooLong},
                                           TypedCase{"1e-5", 2, NumericTextCheck::FractionTooLong}));

TEST(NumericText, MessagesNameTheFieldAndTheText)
{
    RecordingMessageSink messages;
    // A true result means the text was refused and a warning naming the field and the text was
    // posted.
    EXPECT_TRUE(checkNumericText(QStringLiteral("12345678901"), 2, QStringLiteral("单价"), messages));
    EXPECT_EQ(messages.lastText(), QStringLiteral("对于[单价]的值[12345678901],其整数部分超出允许范围！"));
    EXPECT_TRUE(checkNumericText(QStringLiteral("1.234"), 2, QStringLiteral("单价"), messages));
    EXPECT_EQ(messages.lastText(), QStringLiteral("对于[单价]的值[1.234],其小数部分超出允许范围！"));
    EXPECT_TRUE(checkNumericText(QStringLiteral("1,5"), 2, QStringLiteral("单价"), messages));
    EXPECT_EQ(messages.lastText(), QStringLiteral("[单价]的值[1,5]不是合法的数字！"));
    EXPECT_EQ(messages.messages.last().caption, QStringLiteral("提示"));
    for (const auto &refusal : messages.messages)
        EXPECT_EQ(refusal.icon, MsgIcon::Warning) << refusal.text.toStdString();

    const qsizetype shown = messages.messages.size();
    // Empty and valid texts return false and post nothing, so the count stays the same.
    EXPECT_FALSE(checkNumericText(QString(), 2, QStringLiteral("单价"), messages));
    EXPECT_FALSE(checkNumericText(QStringLiteral("8.5"), 2, QStringLiteral("单价"), messages));
    EXPECT_EQ(messages.messages.size(), shown);
}

TEST(NumericText, SetStoresNullForEmptyAndKeepsTheFieldOnRefusal)
{
    RecordingMessageSink messages;
    // Empty text gives a null QVariant to store rather than zero.
    const std::optional<QVariant> cleared = setNumericText(QString(), 2, QStringLiteral("数量"), messages);
    ASSERT_TRUE(cleared.has_value());
    EXPECT_TRUE(cleared->isNull());

    const std::optional<QVariant> stored = setNumericText(QStringLiteral("12.5"), 2, QStringLiteral("数量"), messages);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value<Decimal>(), Decimal::fromText(u"12.5"));
    EXPECT_TRUE(messages.messages.isEmpty());

    // Refused text gives no value, so the caller keeps the field unchanged, and one warning is
    // posted.
    EXPECT_FALSE(setNumericText(QStringLiteral("abc"), 2, QStringLiteral("数量"), messages).has_value());
    EXPECT_EQ(messages.messages.size(), 1);
}

} // namespace
