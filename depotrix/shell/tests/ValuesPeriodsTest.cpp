/*
 * Checks that each named period, taken on a given "today", resolves to an inclusive from/to range
 * of days. It also checks that the list of names comes in a fixed order, led by a prompt entry
 * that resolves to nothing, and that days format as eight-digit texts. The parameterised cases
 * cover the leap day, the turn of the year, short Februaries and weeks that begin on Monday.
 */
#include "depotrix/shell/values/Periods.h"

#include <gtest/gtest.h>

namespace {

// One expectation: the period name as UTF-8, the day used as today, and the two inclusive bounds
// the range must have.
struct PeriodCase {
    const char *name;
    QDate today, from, to;
};

// Lets gtest name a failing parameter by its period and day instead of dumping the struct's raw
// bytes.
void PrintTo(const PeriodCase &c, std::ostream *os)
{
    *os << c.name << " " << c.today.toString(Qt::ISODate).toStdString();
}

class PeriodCases : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodCases, CoverTheirDays)
{
    const PeriodCase c = GetParam();
    const std::optional<DateRange> range = periodRange(QString::fromUtf8(c.name), c.today);
    ASSERT_TRUE(range.has_value()) << c.name;
    EXPECT_EQ(range->from, c.from) << c.name << " on " << c.today.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(range->to, c.to) << c.name << " on " << c.today.toString(Qt::ISODate).toStdString();
}

// A Sunday and the Monday after it. On the Monday the current week is that day alone and the
// previous week ends on kSunday, which shows that weeks begin on Monday.
const QDate kSunday(2024, 3, 10);
const QDate kMonday(2024, 3, 11);

INSTANTIATE_TEST_SUITE_P(
    Values, PeriodCases,
    ::testing::Values(PeriodCase{"今天", kSunday, kSunday, kSunday},
                      PeriodCase{"昨天", QDate(2024, 3, 1), QDate(2024, 2, 29), QDate(2024, 2, 29)},
                      PeriodCase{"前天", QDate(2024, 1, 1), QDate(2023, 12, 30), QDate(2023, 12, 30)},
                      PeriodCase{"本周", kSunday, QDate(2024, 3, 4), kSunday},
                      PeriodCase{"本周", kMonday, kMonday, kMonday},
                      PeriodCase{"上周", kMonday, QDate(2024, 3, 4), kSunday},
                      PeriodCase{"上周", kSunday, QDate(2024, 2, 26), QDate(2024, 3, 3)},
                      PeriodCase{"本月", kSunday, QDate(2024, 3, 1), kSunday},
                      PeriodCase{"上月", QDate(2024, 1, 15), QDate(2023, 12, 1), QDate(2023, 12, 31)},
                      PeriodCase{"上月", QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 2, 29)},
                      PeriodCase{"上旬", QDate(2024, 2, 25), QDate(2024, 2, 1), QDate(2024, 2, 10)},
                      PeriodCase{"中旬", QDate(2024, 2, 5), QDate(2024, 2, 11), QDate(2024, 2, 20)},
                      PeriodCase{"下旬", QDate(2024, 2, 5), QDate(2024, 2, 21), QDate(2024, 2, 29)},
                      PeriodCase{"下旬", QDate(2023, 2, 5), QDate(2023, 2, 21), QDate(2023, 2, 28)},
                      PeriodCase{"近七天", kSunday, QDate(2024, 3, 3), kSunday},
                      PeriodCase{"近一个月", kSunday, QDate(2024, 2, 9), kSunday},
                      PeriodCase{"今年", kSunday, QDate(2024, 1, 1), kSunday},
                      PeriodCase{"去年", kSunday, QDate(2023, 1, 1), QDate(2023, 12, 31)}));

TEST(Periods, NamesInTheirOrderWithThePromptFirst)
{
    const QStringList names = periodNames();
    EXPECT_EQ(names.join(u','),
              QStringLiteral("时段选择,今天,昨天,前天,本周,上周,本月,上月,上旬,中旬,下旬,近七天,近一个月,今年,去年"));
    // The prompt entry and a name outside the list give no range, while every listed name after
    // the prompt gives one.
    EXPECT_FALSE(periodRange(QStringLiteral("时段选择"), kSunday).has_value());
    EXPECT_FALSE(periodRange(QStringLiteral("明天"), kSunday).has_value());
    for (const QString &name : names.mid(1))
        EXPECT_TRUE(periodRange(name, kSunday).has_value()) << name.toStdString();
}

TEST(Periods, DayTexts)
{
    EXPECT_EQ(dateToYyyymmdd(QDate(2024, 3, 9)), QStringLiteral("20240309"));
    EXPECT_EQ(todayYyyymmdd(kSunday), QStringLiteral("20240310"));
}

} // namespace
