/*
 * Checks amountInWords against a table of decimal amounts and their expected capital-numeral
 * texts. It runs one parameterized test per case, parsing each amount with Decimal::fromText
 * first.
 */
#include "depotrix/shell/printing/AmountInWords.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Both strings are UTF-8 literals, converted with QString::fromUtf8 when the test runs.
struct WordsCase {
    const char *amount;
    const char *words;
};

class AmountInWordsCases : public ::testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWordsCases, WritesCapitalNumerals)
{
    const WordsCase c = GetParam();
    // Whole strings are compared, so any missing or extra zero word fails the case.
    EXPECT_EQ(amountInWords(Decimal::fromText(QString::fromUtf8(c.amount))), QString::fromUtf8(c.words));
}

// The cases cover a fraction alone, zeros inside and at the end, negatives, and zero itself. They
// also cover the ten-thousand and hundred-million unit boundaries and rounding of amounts finer
// than a cent.
INSTANTIATE_TEST_SUITE_P(Amounts, AmountInWordsCases,
                         ::testing::Values(WordsCase{"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
                                           WordsCase{"1000", "壹仟元整"}, WordsCase{"1001", "壹仟零壹元整"},
                                           WordsCase{"100000", "壹拾万整"}, WordsCase{"0.5", "伍角"},
                                           WordsCase{"0.05", "零伍分"}, WordsCase{"-8", "负捌元整"},
                                           WordsCase{"0", "零元整"}, WordsCase{"10000000", "壹仟万整"},
                                           WordsCase{"100000000", "壹亿元整"}, WordsCase{"1010", "壹仟零壹拾元整"},
                                           WordsCase{"0.99", "玖角玖分"}, WordsCase{"12.30", "壹拾贰元叁角"},
                                           WordsCase{"105000.07", "壹拾万伍仟元零柒分"}, WordsCase{"-0.4", "负肆角"},
                                           // Thirteen integer digits: the largest amount the exact number type holds.
                                           WordsCase{"9000000000001", "玖万亿零壹元整"},
                                           // Fractions of a cent are rounded first: 1.999 is two yuan, not "壹元拾角".
                                           WordsCase{"1.999", "贰元整"}, WordsCase{"0.004", "零元整"}));

} // namespace
