/*
 * Runs the report helper functions against seeded tables on both database engines. The filter
 * builders for warehouses, day ranges, years and categories return an SqlCondition, whose SQL is
 * appended after a fixed "where 1 = 1" and whose parameters are bound to the same query.
 * ColumnSums builds a total row that showRows then loads into a CachedDataSet. averageByAddingHalf
 * is checked for its rounding, and periodTablePrint for the print request it builds from a date
 * range.
 */
#include "depotrix/reports/AverageCost.h"
#include "depotrix/reports/PeriodReportTexts.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/session/LoginState.h"

#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class ReportFiltersTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // "0101" lies under "01". "0_1" holds the LIKE wildcard "_", so a key of "0_" must match
        // it letter for letter and must not match "01" or "0101".
        for (const char *code : {"01", "0101", "02", "0_1"})
            db().exec(QStringLiteral("insert into BM_CK (BM, MC) values (?, ?)"),
                      {QString::fromLatin1(code), QStringLiteral("库")});
    }

    QStringList warehouses(const SqlCondition &filter)
    {
        QStringList codes;
        // The fixed "1 = 1" lets an empty filter return every row. Ordering by BM makes the list
        // comparable to the expected one element by element.
        QSqlQuery q = db().exec(QStringLiteral("select BM from BM_CK where 1 = 1") + filter.sql
                                    + QStringLiteral(" order by BM"),
                                filter.params);
        while (q.next())
            codes << q.value(0).toString();
        return codes;
    }
};

TEST_P(ReportFiltersTest, AWarehouseIncludesItsSubWarehousesAndAllFollowsTheRights)
{
    // The administrator is given no warehouseRights yet sees every warehouse under "%". The
    // clerk's rights are a quoted, comma-separated list of codes, and nobody has none.
    LoginState admin;
    admin.currentLoginName = QStringLiteral("admin");
    LoginState clerk;
    clerk.currentLoginName = QStringLiteral("zhang");
    clerk.warehouseRights = QStringLiteral("'01','02'");
    LoginState nobody;
    nobody.currentLoginName = QStringLiteral("li");
    const struct {
        const char *name;
        const LoginState &state;
        const char *key;
        QStringList expected;
    } cases[] = {
        {"a chosen warehouse and its sub-warehouses", admin, "01", {"01", "0101"}},
        {"a chosen warehouse needs no right", nobody, "02", {"02"}},
        {"pattern characters in a code are plain text", admin, "0_", {"0_1"}},
        {"all warehouses for the administrator", admin, "%", {"01", "0101", "02", "0_1"}},
        {"all warehouses of an operator's rights", clerk, "%", {"01", "02"}},
        {"no rights, no rows", nobody, "%", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            warehouses(warehouseFilter(db().dialect(), c.state, QString::fromLatin1(c.key), QStringLiteral("BM"))),
            c.expected);
    }
    // "%" for the administrator produces no condition at all, whatever column name is passed.
    EXPECT_TRUE(warehouseFilter(db().dialect(), admin, QStringLiteral("%"), QStringLiteral("Z.CKBM")).isEmpty());
    // A column name that is not a plain name, such as one carrying ";--", throws DbError instead
    // of being written into the SQL.
    EXPECT_THROW(warehouseFilter(db().dialect(), admin, QStringLiteral("01"), QStringLiteral("CKBM;--")), DbError);
}

TEST_P(ReportFiltersTest, DayRangesIncludeBothEndsAndYearsEndBeforeTheNextYear)
{
    // The column type comes from the dialect, so the same table works on both engines.
    db().exec(QStringLiteral("create table T (RQ %1)").arg(db().dialect().columnType(ColumnKind::DateTime)));
    // The four dates sit on either side of two new years, so each test range can include or
    // exclude exactly one end.
    for (const QDate &d : {QDate(2023, 12, 31), QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2025, 1, 1)})
        db().exec(QStringLiteral("insert into T (RQ) values (?)"), {QVariant(d)});
    const auto count = [this](const SqlCondition &filter) {
        return db().scalar(QStringLiteral("select count(*) from T where 1 = 1") + filter.sql, filter.params).toInt();
    };
    // 2024-01-01 and 2024-12-31 both count, so both ends of the range are inclusive and give 2.
    EXPECT_EQ(count(dayRangeFilter(QStringLiteral("RQ"), QDate(2024, 1, 1), QDate(2024, 12, 31))), 2);
    EXPECT_EQ(count(dayRangeFilter(QStringLiteral("RQ"), QDate(2023, 12, 31), QDate(2023, 12, 31))), 1);
    EXPECT_EQ(count(yearFilter(QStringLiteral("RQ"), 2024)), 2);
    // A range whose start is after its end matches nothing; the ends are not swapped.
    EXPECT_EQ(count(dayRangeFilter(QStringLiteral("RQ"), QDate(2024, 2, 1), QDate(2024, 1, 1))), 0);
}

TEST_P(ReportFiltersTest, ACategoryIncludesItsSubCategories)
{
    // B's category "0102" lies under "01", and C's "02" does not.
    db().exec(QStringLiteral("insert into BM_SP (BM, LB) values ('A', '01'), ('B', '0102'), ('C', '02')"));
    const auto goods = [this](const QString &key) {
        const SqlCondition filter = categoryFilter(db().dialect(), key, QStringLiteral("S.BM"));
        QStringList codes;
        QSqlQuery q = db().exec(QStringLiteral("select S.BM from BM_SP S where 1 = 1") + filter.sql
                                    + QStringLiteral(" order by S.BM"),
                                filter.params);
        while (q.next())
            codes << q.value(0).toString();
        return codes;
    };
    EXPECT_EQ(goods(QStringLiteral("01")), QStringList({"A", "B"}));
    EXPECT_EQ(goods(QStringLiteral("%")), QStringList({"A", "B", "C"}));
}

INSTANTIATE_ON_BOTH_ENGINES(ReportFiltersTest);

// Only QCSL and JCSL are summed; CBJJ is left out of the sums on purpose.
TEST(ReportRows, TheTotalRowHoldsNonZeroSumsOnlyAndTheFilterChoosesTheShownRows)
{
    CachedDataSet table;
    addClientField(table, QStringLiteral("SPMC"), QStringLiteral("名称"), true, 0, 20, ClientFieldKind::Text);
    addClientField(table, QStringLiteral("QCSL"), QStringLiteral("期初|数量"), true, 0, 0, ClientFieldKind::Number);
    addClientField(table, QStringLiteral("JCSL"), QStringLiteral("结存|数量"), true, 0, 0, ClientFieldKind::Number);
    addClientField(table, QStringLiteral("CBJJ"), QStringLiteral("结存|均价"), true, 0, 0, ClientFieldKind::Number);
    ColumnSums sums(table, {QStringLiteral("QCSL"), QStringLiteral("JCSL")});
    const QList<QVariantList> details = {
        {QStringLiteral("甲"), QVariant::fromValue(Decimal(2)), QVariant::fromValue(Decimal(5)),
         QVariant::fromValue(Decimal(3))},
        {QStringLiteral("乙"), QVariant::fromValue(Decimal(-2)), QVariant(), QVariant::fromValue(Decimal(1))},
    };
    for (const QVariantList &row : details)
        sums.addRow(row);
    QList<QVariantList> rows = details;
    // The total row's name column holds "合  计". QCSL sums 2 + -2 = 0 and is left empty. JCSL sums
    // 5 plus an empty cell to 5. CBJJ stays empty because it is not summed.
    rows.append(sums.totalRow(QStringLiteral("SPMC")));
    showRows(table, rows);
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.text(2, QStringLiteral("SPMC")), QStringLiteral("合  计"));
    EXPECT_FALSE(table.value(2, QStringLiteral("QCSL")).isValid()) << "2 - 2 is zero: empty, not 0";
    EXPECT_EQ(table.decimal(2, QStringLiteral("JCSL")), Decimal(5));
    EXPECT_FALSE(table.value(2, QStringLiteral("CBJJ")).isValid());
    // Loading rows for display leaves no pending updates behind.
    EXPECT_FALSE(table.hasPendingUpdates());
    // row[2] is JCSL, which 乙 lacks. The filter therefore keeps 甲 and the total row, giving 2
    // rows.
    showRows(table, rows, [](const QVariantList &row) { return row[2].isValid(); });
    EXPECT_EQ(table.rowCount(), 2);
}

// The result is amount / quantity plus half a unit of the last place, then cut toward zero.
// Examples: 62/6 = 10.333… + 0.005 = 10.338… → 10.33; -1.235 + 0.005 = -1.230 → -1.23; 2/3 +
// 0.00005 → 0.6667; 5/2 = 2.5 + 0.5 → 3.
TEST(AverageCost, AddsOneHalfAndCutsTowardZero)
{
    const struct {
        const char *amount, *quantity;
        int places;
        const char *expected;
    } cases[] = {
        {"0.125", "1", 2, "0.13"},   {"1.005", "1", 2, "1.01"}, {"-1.237", "1", 2, "-1.23"},
        {"-1.235", "1", 2, "-1.23"}, {"62", "6", 2, "10.33"},   {"10", "3", 0, "3"},
        {"5", "2", 0, "3"},          {"1", "3", 4, "0.3333"},   {"2", "3", 4, "0.6667"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(averageByAddingHalf(Decimal::fromText(QString::fromLatin1(c.amount)),
                                      Decimal::fromText(QString::fromLatin1(c.quantity)), c.places)
                      .toString(),
                  QString::fromLatin1(c.expected))
            << c.amount << "/" << c.quantity;
    // A default-constructed Decimal as the quantity throws std::domain_error.
    EXPECT_THROW(averageByAddingHalf(Decimal(1), Decimal(), 2), std::domain_error);
}

TEST(PeriodReportTexts, ThePlainPrintNamesTheRangeAndTheDayItWasMade)
{
    PeriodStockRequest request;
    request.from = QDate(2024, 3, 1);
    request.to = QDate(2024, 3, 31);
    // The page header spans the start date from 00:00:00 to the end date at 23:59:59. The footer
    // shows the date passed in, not either end of the range.
    const TablePrintRequest print = periodTablePrint(QStringLiteral("货品库存分析表"), request, QDate(2024, 4, 2));
    EXPECT_EQ(print.title, QStringLiteral("货品库存分析表"));
    EXPECT_EQ(print.pageHeader, QStringLiteral("日期范围:2024-03-01 00:00:00至2024-03-31 23:59:59"));
    EXPECT_EQ(print.pageFooter, QStringLiteral("制表日期：2024-04-02"));
    EXPECT_EQ(print.paperNumber, 9);
    EXPECT_TRUE(print.landscape);
    EXPECT_EQ(print.titleAlignment, 0);
    EXPECT_EQ(print.headerAlignment, 0);
}

} // namespace
