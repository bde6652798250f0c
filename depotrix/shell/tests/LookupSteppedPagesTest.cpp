/*
 * Checks that walking a paged goods query one page at a time, with one PageState carried between
 * loads, gives the same rows as opening each page fresh. It also checks that the state is counted
 * again when rows disappear or when the filter or page size changes. The fixture's load runs
 * loadPage into a shared CachedDataSet and reads back the BM column of each row. fresh builds a
 * new state, so nothing is carried over from an earlier load. Every test runs on both engines.
 */
#include "depotrix/shell/tests/LookupFixture.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/lookup/PagedQuery.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace lookupfixture;

class LookupSteppedPages : public NumberedGoodsTest {
protected:
    QStringList load(const PagedQuery &query, PageState &state)
    {
        loadPage(db(), m_rows, query, state);
        QStringList result;
        for (int row = 0; row < m_rows.rowCount(); ++row)
            result << m_rows.text(row, QStringLiteral("BM"));
        return result;
    }

    // The page as a form opening at it reads it: counted, every row before it skipped.
    QStringList fresh(const PagedQuery &query, int pageSize, int page)
    {
        PageState state{pageSize, page, 0, 0};
        return load(query, state);
    }

    // Goods whose LB starts with "01", built through the dialect's LIKE expression so the same
    // condition runs on both engines.
    SqlCondition inCategory01()
    {
        return {db().dialect().likeExpression(QStringLiteral("LB")),
                {SqlDialect::startsWithPattern(QStringLiteral("01"))}};
    }

    CachedDataSet m_rows;
};

TEST_P(LookupSteppedPages, StepsForwardAndBackReadTheSamePagesAsFreshLoads)
{
    fill(131);
    // Runs the whole walk once with no condition and once filtered, so stepping is checked against
    // both a full count and a filtered one.
    for (const SqlCondition &where : {SqlCondition{}, inCategory01()}) {
        const PagedQuery query = goods(where);
        PageState state{7, 1, 0, 0, {}};
        load(query, state);
        // The first load fills in pageCount. Unfiltered, 131 rows at 7 per page give 19 pages.
        // Needing more than 3 makes both walks pass through middle pages and not only the edges.
        const int pages = state.pageCount;
        ASSERT_GT(pages, 3);
        for (int page = 2; page <= pages; ++page) {
            state.page = page;
            EXPECT_EQ(load(query, state), fresh(query, 7, page)) << page;
            // Stepping onto a page that exists must leave the requested page number as it is.
            EXPECT_EQ(state.page, page);
        }
        for (int page = pages - 1; page >= 1; --page) {
            state.page = page;
            EXPECT_EQ(load(query, state), fresh(query, 7, page)) << page;
        }
        // No rows changed during the walks, so the count taken at the start must still hold.
        EXPECT_EQ(state.pageCount, pages);
    }
}

TEST_P(LookupSteppedPages, AStepIntoRowsThatAreGoneCountsAgain)
{
    fill(45);
    PageState state{20, 2, 0, 0, {}};
    EXPECT_EQ(load(goods(), state), codes(21, 40));
    // Only codes 21..40 remain, so page 3 (rows 41..60) no longer exists. The load counts again,
    // falls back to the last page 2, and reports 40 rows on 2 pages.
    db().exec(QStringLiteral("DELETE FROM BM_SP WHERE BM > ?"), {code(40)});
    state.page = 3;
    EXPECT_EQ(load(goods(), state), codes(21, 40));
    EXPECT_EQ(state.page, 2);
    EXPECT_EQ(state.pageCount, 2);
    EXPECT_EQ(state.recordCount, 40);

    // Now only 21..40 remain, 20 rows. Page 1 must hold them, and the new count of 20 rows and 1
    // page must replace the earlier 40 and 2.
    db().exec(QStringLiteral("DELETE FROM BM_SP WHERE BM < ?"), {code(21)});
    state.page = 1;
    EXPECT_EQ(load(goods(), state), codes(21, 40));
    EXPECT_EQ(state.recordCount, 20);
    EXPECT_EQ(state.pageCount, 1);
}

TEST_P(LookupSteppedPages, AnotherListOrPageSizeIsCountedAfresh)
{
    fill(120);
    PageState state{20, 2, 0, 0, {}};
    EXPECT_EQ(load(goods(), state), codes(21, 40));
    state.page = 3;
    // Filtered rows 41..60 are the even codes 82..120.
    EXPECT_EQ(load(goods(inCategory01()), state), codes(82, 120, 2));
    EXPECT_EQ(state.recordCount, 60);

    state.pageSize = 30;
    state.page = 2;
    // At 30 per page, page 2 is filtered rows 31..60, which are codes 62..120 in steps of 2, and
    // 60 rows make 2 pages.
    EXPECT_EQ(load(goods(inCategory01()), state), codes(62, 120, 2));
    EXPECT_EQ(state.pageCount, 2);
}

INSTANTIATE_ON_BOTH_ENGINES(LookupSteppedPages);

} // namespace
