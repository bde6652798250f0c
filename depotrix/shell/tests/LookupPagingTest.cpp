/*
 * Tests paging over numbered goods and the page counter shown with it. openPagedQuery reads one
 * page of a PagedQuery into PagedRows and writes the record and page counts back into the
 * PageState it is given. When the requested page lies past the end, it moves the state to the last
 * page. pageCounter turns page size, page, page count and record count into a label plus enabled
 * flags for four navigation buttons.
 */
#include "depotrix/shell/tests/LookupFixture.h"

#include "depotrix/shell/lookup/PageCounter.h"
#include "depotrix/shell/lookup/PagedQuery.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace lookupfixture;

class LookupPaging : public NumberedGoodsTest {
protected:
    // Collects the page's BM values in order; state is updated in place by the read.
    QStringList read(const PagedQuery &query, PageState &state)
    {
        PagedRows page = openPagedQuery(db(), query, state);
        QStringList result;
        while (page.rows.next())
            result << page.rows.value(QStringLiteral("BM")).toString();
        return result;
    }
};

TEST_P(LookupPaging, PagesCutInKeyOrderWithCounts)
{
    fill(45);
    // Page size 20 on 45 rows gives 3 pages, the last holding 41 to 45.
    PageState state{20, 1, 0, 0};
    EXPECT_EQ(read(goods(), state), codes(1, 20));
    EXPECT_EQ(state.recordCount, 45);
    EXPECT_EQ(state.pageCount, 3);
    state.page = 3;
    EXPECT_EQ(read(goods(), state), codes(41, 45));
    EXPECT_EQ(state.page, 3);
}

TEST_P(LookupPaging, ConditionValuesAreBoundAndPagesFollowTheCondition)
{
    fill(120);
    // The starts-with pattern for "01" is bound as a value, which keeps the 60 even codes out of
    // 120.
    const SqlCondition inCategory{db().dialect().likeExpression(QStringLiteral("LB")),
                                  {SqlDialect::startsWithPattern(QStringLiteral("01"))}};
    PageState state{20, 3, 0, 0};
    // Filtered rows 41..60 are the even codes 82..120.
    EXPECT_EQ(read(goods(inCategory), state), codes(82, 120, 2));
    EXPECT_EQ(state.recordCount, 60);
    EXPECT_EQ(state.pageCount, 3);

    const SqlCondition nothing{QStringLiteral("MC = ?"), {QStringLiteral("O'Neil")}};
    // The stale counts 7 and 9 are overwritten with 0 when nothing matches; the quoted name is
    // bound, not spliced in.
    state = PageState{20, 1, 7, 9};
    EXPECT_TRUE(read(goods(nothing), state).isEmpty());
    EXPECT_EQ(state.recordCount, 0);
    EXPECT_EQ(state.pageCount, 0);
}

TEST_P(LookupPaging, ConditionWithOrStaysWhole)
{
    fill(45);
    // Combined with another part, an OR must not escape its parentheses.
    const SqlCondition where = SqlCondition::allOf(
        {SqlCondition{QStringLiteral("BM < ? OR BM > ?"), {code(10), code(30)}},
         SqlCondition{QStringLiteral("LB = ?"), {QStringLiteral("02")}}});
    QStringList all;
    PageState state{4, 1, 0, 0};
    do {
        all += read(goods(where), state);
        ++state.page;
    } while (state.page <= state.pageCount);
    // Odd codes below 0010 give 5 rows and odd codes above 0030 give 8, so 13 rows make 4 pages of
    // 4. The loop runs until page passes the pageCount that each read refreshes.
    QStringList expected = codes(1, 9, 2) + codes(31, 45, 2);
    EXPECT_EQ(all, expected);
    EXPECT_EQ(state.recordCount, expected.size());
}

TEST_P(LookupPaging, UnpagedReadsAllAndKeepsCounts)
{
    fill(45);
    // A page size of 0 reads every row and leaves the counts as they were given.
    PageState state{0, 1, 7, 9};
    EXPECT_EQ(read(goods(), state), codes(1, 45));
    EXPECT_EQ(state.pageCount, 7);
    EXPECT_EQ(state.recordCount, 9);
}

TEST_P(LookupPaging, PagePastTheEndMovesToTheLastPage)
{
    fill(45);
    PageState state{20, 3, 3, 45};
    db().exec(QStringLiteral("DELETE FROM BM_SP WHERE BM > ?"), {code(38)});
    // After the delete 38 rows remain, only 2 pages, so the requested page 3 falls back to page 2
    // and returns 21 to 38.
    EXPECT_EQ(read(goods(), state), codes(21, 38));
    EXPECT_EQ(state.page, 2);
    EXPECT_EQ(state.pageCount, 2);
    EXPECT_EQ(state.recordCount, 38);

    db().exec(QStringLiteral("DELETE FROM BM_SP"));
    // With no rows left the page resets to 1 and both counts drop to 0.
    EXPECT_TRUE(read(goods(), state).isEmpty());
    EXPECT_EQ(state.page, 1);
    EXPECT_EQ(state.pageCount, 0);
    EXPECT_EQ(state.recordCount, 0);
}

TEST_P(LookupPaging, NamesThatAreNotPlainIdentifiersAreRefused)
{
    fill(1);
    PageState state{20, 1, 0, 0};
    PagedQuery query = goods();
    // A column list with a semicolon and a key with a trailing word are both rejected with DbError
    // before anything runs, so BM_SP survives.
    query.columns = QStringLiteral("BM, MC; DROP TABLE BM_SP");
    EXPECT_THROW(openPagedQuery(db(), query, state), DbError);
    query = goods();
    query.key = QStringLiteral("BM desc");
    EXPECT_THROW(openPagedQuery(db(), query, state), DbError);
    EXPECT_TRUE(db().tableExists(QStringLiteral("BM_SP")));
}

INSTANTIATE_ON_BOTH_ENGINES(LookupPaging);

TEST(LookupPageCounter, LabelAndButtons)
{
    const struct {
        int size, page, count, records;
        const char *label;
        bool visible, first, prior, next, last;
    } cases[] = {
        {20, 1, 3, 45, "第1页 共3页 记录总数：45", true, false, false, true, true},
        {20, 2, 3, 45, "第2页 共3页 记录总数：45", true, true, true, true, true},
        {20, 3, 3, 45, "第3页 共3页 记录总数：45", true, true, true, false, false},
        {20, 1, 1, 5, "第1页 共1页 记录总数：5", true, false, false, false, false},
        {20, 1, 0, 0, "第1页 共0页 记录总数：0", true, false, false, false, false},
        {0, 1, 3, 45, "", false, false, false, false, false},
    };
    for (const auto &c : cases) {
        const PageCounter counter = pageCounter(c.size, c.page, c.count, c.records);
        EXPECT_EQ(counter.label, QString::fromUtf8(c.label));
        EXPECT_EQ(counter.labelVisible, c.visible) << c.label;
        EXPECT_EQ(counter.first, c.first) << c.label;
        EXPECT_EQ(counter.prior, c.prior) << c.label;
        EXPECT_EQ(counter.next, c.next) << c.label;
        EXPECT_EQ(counter.last, c.last) << c.label;
    }
}

} // namespace
