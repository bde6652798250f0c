/*
 * Checks the console's text handling without a database. classifyConsoleInput sorts input by its
 * first word, and holdsSeveralStatements finds a semicolon followed by more SQL while skipping
 * quotes and comments. evaluateExpression works out plain arithmetic as a Decimal, and gbkWidth,
 * queryResultText and withConsoleBlock shape the printed output. Each is a free function checked
 * against tables of inputs, so the tests share no state.
 */
#include "depotrix/shell/tools/ConsoleInput.h"
#include "depotrix/shell/tools/ConsoleText.h"
#include "depotrix/shell/tools/ExpressionEvaluator.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleInput, TheFirstWordDecidesWhatATextIs)
{
    using K = ConsoleInputKind;
    // The cases expect DELETE, UPDATE, INSERT, ALTER and DROP to give a Statement and SELECT to
    // give a Query, in any letter case and after leading whitespace. Blank input is Nothing, and
    // any other first word, including CREATE, TRUNCATE and WITH, falls to Expression.
    const struct {
        const char *input;
        K kind;
    } cases[] = {
        {"", K::Nothing},
        {"   \n\t", K::Nothing},
        {"  DELETE from GG_LOG", K::Statement},
        {"update BM_SP set MC = 'x'", K::Statement},
        {"Insert into GG_LOG (BM) values ('1')", K::Statement},
        {"ALTER table BM_SP add X int", K::Statement},
        {"drop table BM_SP", K::Statement},
        {"select 1", K::Query},
        {"\n  SELECT * from GG_LOG", K::Query},
        {"1", K::Expression},
        {"1+2", K::Expression},
        {"create table t(a int)", K::Expression},
        {"truncate GG_LOG", K::Expression},
        {"with x as (select 1) select * from x", K::Expression},
        {"AdminPassword from GG_XTBL", K::Expression},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classifyConsoleInput(QString::fromUtf8(c.input)), c.kind) << c.input;
}

TEST(ConsoleInput, ASemicolonBeforeMoreTextMakesSeveralStatements)
{
    const struct {
        const char *sql;
        bool several;
    } cases[] = {
        {"select 1", false},
        {"select 1;", false},
        {"select 1 ;  ;\n", false},
        {"select 1; -- done", false},
        {"select 1; /* done */", false},
        {"select ';' from GG_LOG", false},
        {"select 'it''s; fine'", false},
        {"select \"a;b\" from t", false},
        {"select 1 -- ; delete from GG_LOG", false},
        {"select /* ; delete */ 1", false},
        {"select /* outer /* inner */ ; still comment */ 1", false},
        {"select 1; delete from GG_LOG", true},
        {"1; delete from GG_LOG", true},
        {"select 'a';delete from GG_LOG", true},
        {"select 1 /* c */; drop table BM_SP", true},
        {"select E'\\''; delete from GG_LOG", true},
        {"select 'x\\'; delete from GG_LOG", true},
    };
    // In E'\\'' the backslash escapes the quote, so the string ends at the next quote. In 'x\\'
    // the backslash is an ordinary character, so the string ends right after it. Either way the
    // semicolon that follows lies outside quotes and precedes a DELETE.
    for (const auto &c : cases)
        EXPECT_EQ(holdsSeveralStatements(QString::fromUtf8(c.sql)), c.several) << c.sql;
}

TEST(ExpressionEvaluator, WorksOutArithmeticExactly)
{
    const struct {
        const char *text;
        const char *value; // nullptr: not an expression the calculator reads
    } cases[] = {
        {"1", "1"},
        {"1+2", "3"},
        {" 2 * (3 + 4) ", "14"},
        {"10-4-3", "3"},
        {"2*3+4*5", "26"},
        {"-3+1", "-2"},
        {"-(2-5)", "3"},
        {"+5", "5"},
        {"0.1+0.2", "0.3"},
        {"1/3", "0.333333"},
        {"7/2", "3.5"},
        {"1.5*1.5", "2.25"},
        {"((1))", "1"},
        {"", nullptr},
        {"1/0", nullptr},
        {"1+", nullptr},
        {"(1+2", nullptr},
        {"1+2)", nullptr},
        {"2 3", nullptr},
        {"1..2", nullptr},
        {".", nullptr},
        {"AdminPassword from GG_XTBL", nullptr},
        {"MM from BM_YG", nullptr},
        {"1; delete from GG_LOG", nullptr},
        {"create table t(a int)", nullptr},
        {"99999999999999999999999999999999*99999999999999999999999999999999", nullptr},
    };
    // Results are exact decimals, so 0.1+0.2 prints 0.3 rather than a binary approximation. A
    // non-terminating quotient such as 1/3 ends at six decimal places, and 7/2 prints as 3.5
    // without trailing zeros.
    for (const auto &c : cases) {
        const std::optional<Decimal> value = evaluateExpression(QString::fromUtf8(c.text));
        if (c.value) {
            ASSERT_TRUE(value.has_value()) << c.text;
            EXPECT_EQ(value->toString(), QString::fromUtf8(c.value)) << c.text;
        } else {
            // Division by zero, unbalanced parentheses, two numbers side by side, malformed
            // numbers, words, semicolons and a product too large for Decimal all give no value
            // rather than throwing.
            EXPECT_FALSE(value.has_value()) << c.text;
        }
    }
}

TEST(ExpressionEvaluator, RefusesATextNestedTooDeeplyInsteadOfExhaustingTheStack)
{
    // A hundred thousand nested parentheses or unary minus signs must be refused rather than
    // recursed into. Fifty levels still evaluate, so the depth limit lies between those two.
    EXPECT_FALSE(evaluateExpression(QString(100000, u'(') + u'1' + QString(100000, u')')).has_value());
    EXPECT_FALSE(evaluateExpression(QString(100000, u'-') + u'1').has_value());
    EXPECT_EQ(evaluateExpression(QString(50, u'(') + u'1' + QString(50, u')')), Decimal(1));
}

TEST(ConsoleText, WidthsCountAChineseCharacterAsTwo)
{
    // A Chinese character counts two columns and an ASCII character one, so a货b is 1 + 2 + 1 = 4.
    EXPECT_EQ(gbkWidth(QString()), 0);
    EXPECT_EQ(gbkWidth(QStringLiteral("BM")), 2);
    EXPECT_EQ(gbkWidth(QStringLiteral("管理员")), 6);
    EXPECT_EQ(gbkWidth(QStringLiteral("a货b")), 4);
}

TEST(ConsoleText, AQueryResultIsATextTablePaddedToTheWidestTextOfEachColumn)
{
    // Each column is its widest text in gbkWidth terms plus one space. The first column's widest
    // text is 0512, width 4, so the column is 5; the second's is 管理员, width 6, so it is 7. That
    // gives 12, which is also the length of each dash rule. The last argument, the seconds taken,
    // goes into the summary line together with the row count.
    const QString text = queryResultText(
        {QStringLiteral("BM"), QStringLiteral("MC")},
        {{QStringLiteral("01"), QStringLiteral("管理员")}, {QStringLiteral("0512"), QStringLiteral("张三")}}, 0);
    const QStringList expected = {
        QStringLiteral("------------"),
        QStringLiteral("BM   MC     "),
        QStringLiteral("------------"),
        QStringLiteral("01   管理员 "),
        QStringLiteral("0512 张三   "),
        QStringLiteral("------------"),
        QStringLiteral("本次查询耗时0秒,共2条记录"),
    };
    EXPECT_EQ(text.split(u'\n'), expected);
}

TEST(ConsoleText, ACaptionWiderThanItsValuesSetsTheWidthAndEmptyValuesArePadded)
{
    // LONG_CAPTION is 12 wide, so its column is 13, and X's column is 2, for a rule of 15. The
    // empty value becomes 13 spaces.
    const QString text = queryResultText({QStringLiteral("LONG_CAPTION"), QStringLiteral("X")},
                                         {{QString(), QStringLiteral("1")}}, 3);
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.at(1), QStringLiteral("LONG_CAPTION X "));
    EXPECT_EQ(lines.at(3), QStringLiteral("             1 "));
    for (int rule : {0, 2, 4})
        EXPECT_EQ(lines.at(rule), QString(15, u'-'));
    EXPECT_EQ(lines.at(5), QStringLiteral("本次查询耗时3秒,共1条记录"));
}

TEST(ConsoleText, AQueryWithoutRowsSaysSo)
{
    // With no rows only the no-data message comes back, with no captions, rules or summary.
    EXPECT_EQ(queryResultText({QStringLiteral("BM")}, {}, 0), QStringLiteral("无符合条件的数据！"));
}

TEST(ConsoleText, ABlockFollowsAnEmptyLineWhenThereIsOutputAlready)
{
    // A new block goes after a blank line only when there is earlier output, and an empty block
    // leaves the output as it was.
    EXPECT_EQ(withConsoleBlock(QString(), QStringLiteral("1=1")), QStringLiteral("1=1"));
    EXPECT_EQ(withConsoleBlock(QStringLiteral("1=1"), QStringLiteral("1+2=3")), QStringLiteral("1=1\n\n1+2=3"));
    EXPECT_EQ(withConsoleBlock(QStringLiteral("1=1"), QString()), QStringLiteral("1=1"));
}

} // namespace
