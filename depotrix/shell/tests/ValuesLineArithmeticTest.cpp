/*
 * Tests the arithmetic on a document line through the LineFields interface. recalcAmount keeps JE
 * equal to SL times DJ, and recalcPackageQty keeps SL equal to MJSL times JS plus SS. FakeLine
 * stores values in a map, records each written field and calls onChange inside every write, so a
 * recalculation that writes a field is re-entered the way a dataset field event would re-enter it.
 * Each function takes a guard flag, enabled or busy, and the tests check that the guard stops the
 * nested call and ends as it began. splitPackages divides a quantity into whole packages and loose
 * units.
 */
#include "depotrix/shell/values/LineArithmetic.h"

#include "testsupport/RecordingMessageSink.h"

#include <QMap>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a Decimal from Latin-1 text, so cases can be written as string literals.
Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

// A line whose writes fire the change handler again, as a dataset's field events do.
class FakeLine : public LineFields {
public:
    Decimal value(const QString &field) const override { return values.value(field); }
    // Stores the value, records the field, then calls the handler before returning, so the handler
    // runs inside the write.
    void setValue(const QString &field, Decimal v) override
    {
        values[field] = v;
        written << field;
        if (onChange)
            onChange(field);
    }

    QMap<QString, Decimal> values;
    QStringList written;
    // Stays empty unless a test sets it; once set, every setValue calls it.
    std::function<void(const QString &)> onChange;
};

// One case holds the field that changed, the starting SL, DJ and JE, and the values expected
// afterwards.
struct AmountCase {
    const char *changed;
    const char *sl, *dj, *je;
    const char *expectSl, *expectDj, *expectJe;
};

// GoogleTest uses this to print a failing parameter readably instead of as raw bytes.
void PrintTo(const AmountCase &c, std::ostream *os)
{
    *os << c.changed << " SL " << c.sl << " DJ " << c.dj << " JE " << c.je;
}

class RecalcAmountCases : public ::testing::TestWithParam<AmountCase> {};

TEST_P(RecalcAmountCases, KeepsAmountEqualToQuantityTimesPrice)
{
    const AmountCase c = GetParam();
    FakeLine line;
    line.values = {
        {QStringLiteral("SL"), dec(c.sl)}, {QStringLiteral("DJ"), dec(c.dj)}, {QStringLiteral("JE"), dec(c.je)}};
    RecordingMessageSink messages;
    bool enabled = true;
    int reentered = 0;
    // The handler counts re-entries and calls recalcAmount again with the same flag, as a field
    // event would.
    line.onChange = [&](const QString &field) {
        ++reentered;
        recalcAmount(field, line, enabled, messages);
    };
    recalcAmount(QString::fromLatin1(c.changed), line, enabled, messages);
    EXPECT_EQ(line.value(QStringLiteral("SL")), dec(c.expectSl));
    EXPECT_EQ(line.value(QStringLiteral("DJ")), dec(c.expectDj));
    EXPECT_EQ(line.value(QStringLiteral("JE")), dec(c.expectJe));
    EXPECT_LE(line.written.size(), 1) << "its own write must not start it again";
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Traced cases: 3×2.5 = 7.5. 1.5×0.333 = 0.4995 rounds to 0.5. A lower-case "dj" is accepted. A
// changed JE with DJ 8 gives SL 100/8 = 12.5, and with SL and DJ both zero nothing moves. MC is
// none of the three fields, so it writes nothing.
INSTANTIATE_TEST_SUITE_P(Values, RecalcAmountCases,
                         ::testing::Values(AmountCase{"SL", "3", "2.5", "0", "3", "2.5", "7.5"},
                                           AmountCase{"DJ", "1.5", "0.333", "0", "1.5", "0.333", "0.5"},
                                           AmountCase{"dj", "2", "1.115", "0", "2", "1.115", "2.23"},
                                           AmountCase{"JE", "0", "8", "100", "12.5", "8", "100"},
                                           AmountCase{"JE", "0", "0", "100", "0", "0", "100"},
                                           // A derived price keeps two decimals, whatever the price precision.
                                           AmountCase{"JE", "3", "0", "10", "3", "3.33", "10"},
                                           AmountCase{"JE", "-4", "2", "-10", "-4", "2.5", "-10"},
                                           // The amount is rounded once from the exact product 0.00499999, never
                                           // through a product already rounded to six places (0.005).
                                           AmountCase{"SL", "0.0001", "49.9999", "0", "0.0001", "49.9999", "0"},
                                           AmountCase{"DJ", "-0.0001", "49.9999", "0", "-0.0001", "49.9999", "0"},
                                           AmountCase{"SL", "0.0001", "50", "0", "0.0001", "50", "0.01"},
                                           AmountCase{"MC", "3", "2", "1", "3", "2", "1"}));

TEST(RecalcAmount, DoesNothingWhileTheFlagIsOff)
{
    FakeLine line;
    line.values = {{QStringLiteral("SL"), Decimal(3)}, {QStringLiteral("DJ"), Decimal(2)}};
    RecordingMessageSink messages;
    bool enabled = false;
    // With the flag off nothing is written and the flag stays off.
    recalcAmount(QStringLiteral("SL"), line, enabled, messages);
    EXPECT_TRUE(line.written.isEmpty());
    EXPECT_FALSE(enabled);
}

TEST(RecalcAmount, AnAmountOutOfRangeBecomesZeroWithTheMessage)
{
    FakeLine line;
    // 100000×1000000 = 100000000000, which is beyond the allowed amount range.
    line.values = {{QStringLiteral("SL"), dec("100000")}, {QStringLiteral("DJ"), dec("1000000")}};
    RecordingMessageSink messages;
    bool enabled = true;
    recalcAmount(QStringLiteral("DJ"), line, enabled, messages);
    EXPECT_EQ(line.value(QStringLiteral("JE")), Decimal());
    EXPECT_EQ(messages.lastText(), QStringLiteral("[金额]的值[100000000000]超出允许范围！"));
}

TEST(RecalcAmount, TwelveDigitQuantityAndPriceGiveTheMessageNotAFailure)
{
    FakeLine line;
    // The full product, 999999999998000000000001, is worked out exactly and shown without
    // throwing, and enabled ends true again.
    line.values = {{QStringLiteral("SL"), dec("999999999999")}, {QStringLiteral("DJ"), dec("999999999999")}};
    RecordingMessageSink messages;
    bool enabled = true;
    EXPECT_NO_THROW(recalcAmount(QStringLiteral("SL"), line, enabled, messages));
    EXPECT_EQ(line.value(QStringLiteral("JE")), Decimal());
    EXPECT_EQ(messages.lastText(), QStringLiteral("[金额]的值[999999999998000000000001]超出允许范围！"));
    EXPECT_TRUE(enabled);
}

struct PackageCase {
    const char *changed;
    const char *mjsl, *sl, *js, *ss;
    const char *expectSl, *expectJs, *expectSs;
};

void PrintTo(const PackageCase &c, std::ostream *os)
{
    *os << c.changed << " MJSL " << c.mjsl << " SL " << c.sl << " JS " << c.js << " SS " << c.ss;
}

class RecalcPackageCases : public ::testing::TestWithParam<PackageCase> {};

TEST_P(RecalcPackageCases, KeepsQuantityEqualToPackagesAndLooseUnits)
{
    const PackageCase c = GetParam();
    FakeLine line;
    line.values = {{QStringLiteral("MJSL"), dec(c.mjsl)},
                   {QStringLiteral("SL"), dec(c.sl)},
                   {QStringLiteral("JS"), dec(c.js)},
                   {QStringLiteral("SS"), dec(c.ss)}};
    // busy starts false and must be false again at the end. The handler passes the same flag, so
    // the nested call sees it set. The last argument, 2, is the scale.
    bool busy = false;
    line.onChange = [&](const QString &field) { recalcPackageQty(field, line, busy, 2); };
    recalcPackageQty(QString::fromLatin1(c.changed), line, busy, 2);
    EXPECT_EQ(line.value(QStringLiteral("SL")), dec(c.expectSl));
    EXPECT_EQ(line.value(QStringLiteral("JS")), dec(c.expectJs));
    EXPECT_EQ(line.value(QStringLiteral("SS")), dec(c.expectSs));
    EXPECT_FALSE(busy);
}

// Traced cases: a changed SS gives 4×2+3 = 11. With MJSL 0 it gives SL 3.456 rounded to 3.46 at
// scale 2, while SS keeps 3.456. A changed JS with MJSL 4 gives SL 4×3 = 12 and SS 0, and with
// MJSL 0 nothing moves.
INSTANTIATE_TEST_SUITE_P(Values, RecalcPackageCases,
                         ::testing::Values(PackageCase{"SL", "4", "10.5", "0", "0", "10.5", "2", "2"},
                                           PackageCase{"SL", "0", "10.5", "3", "1", "10.5", "0", "10.5"},
                                           PackageCase{"SL", "3", "2.999999", "0", "0", "2.999999", "0", "2"},
                                           PackageCase{"SL", "4", "-9", "0", "0", "-9", "-2", "-1"},
                                           PackageCase{"JS", "4", "10.5", "3", "2", "12", "3", "0"},
                                           PackageCase{"JS", "0", "10.5", "3", "2", "10.5", "3", "2"},
                                           // Rounded once from the exact product 0.00499999.
                                           PackageCase{"JS", "49.9999", "5", "0.0001", "1", "0", "0.0001", "0"},
                                           PackageCase{"SS", "4", "0", "2", "3", "11", "2", "3"},
                                           PackageCase{"SS", "0", "0", "2", "3.456", "3.46", "2", "3.456"},
                                           // Out of range without a caption: the quantity silently becomes 0.
                                           PackageCase{"JS", "1000000", "0", "1000000", "0", "0", "1000000", "0"}));

// While busy is already set, no field is written and busy stays set.
TEST(RecalcPackageQty, DoesNothingWhileBusy)
{
    FakeLine line;
    line.values = {{QStringLiteral("MJSL"), Decimal(4)}, {QStringLiteral("SL"), Decimal(9)}};
    bool busy = true;
    recalcPackageQty(QStringLiteral("SL"), line, busy, 2);
    EXPECT_TRUE(line.written.isEmpty());
    EXPECT_TRUE(busy);
}

TEST(SplitPackages, KeepsTheFractionInTheLooseUnits)
{
    // 10.5 with a package size of 4 gives 2 packages and 2.5 loose. A zero or negative size leaves
    // the whole quantity loose.
    const PackageSplit split = splitPackages(dec("10.5"), Decimal(4));
    EXPECT_EQ(split.packages, Decimal(2));
    EXPECT_EQ(split.loose, dec("2.5"));

    const PackageSplit none = splitPackages(dec("10.5"), Decimal());
    EXPECT_EQ(none.packages, Decimal());
    EXPECT_EQ(none.loose, dec("10.5"));

    const PackageSplit negative = splitPackages(dec("10.5"), Decimal(-4));
    EXPECT_EQ(negative.packages, Decimal());
    EXPECT_EQ(negative.loose, dec("10.5"));
}

} // namespace
