/*
 * Checks that paging a goods query through a data grid shows every row once and in code order. The
 * test inserts 310 goods rows and then loops. Each pass calls loadPage for the current page,
 * refreshes the page buttons and label with showPageInfo, and reads column 0 from the grid's
 * model. The loop stops when the next button is disabled, so the page buttons decide when paging
 * ends.
 */
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/lookup/PagedQuery.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/lookup/PageButtons.h"

#include "testsupport/TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using LookupGoodsPages = testsupport::AccountSetTest;

TEST_P(LookupGoodsPages, GridPagesThroughSeveralHundredRows)
{
    {
        Transaction t(db());
        // Codes are zero-padded to five digits, so 7 becomes "00007". This makes string order
        // match numeric order, which the is_sorted check relies on.
        for (int n = 1; n <= 310; ++n)
            db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, LB, QY_FLAG) VALUES (?, ?, '01', 'T')"),
                      {QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')), QStringLiteral("货品%1").arg(n)});
        t.commit();
    }
    CachedDataSet ds;
    DataGrid grid;
    grid.setDataSet(&ds);
    grid.resize(600, 400);
    grid.show();
    QPushButton first, prior, next, last;
    QLabel label;
    const PagedQuery query{QStringLiteral("BM_SP"), QStringLiteral("BM"), QStringLiteral("BM, MC, LB"), {}};
    // The page size is 100 and paging starts at page 1. For 310 rows that gives 4 pages, and the
    // last one holds 10 rows.
    PageState state{100, 1, 0, 0};
    QStringList seen;
    for (;;) {
        loadPage(db(), ds, query, state);
        showPageInfo(&first, &prior, &next, &last, &label, state.pageSize, state.page, state.pageCount,
                     state.recordCount);
        for (int row = 0; row < grid.view()->model()->rowCount(); ++row)
            seen << grid.view()->model()->index(row, 0).data().toString();
        // A disabled next button marks the last page. Without this check the loop would never end.
        if (!next.isEnabled())
            break;
        ++state.page;
    }
    // The count of 4 pages comes from 310 / 100 rounded up.
    EXPECT_EQ(label.text(), QStringLiteral("第4页 共4页 记录总数：310"));
    EXPECT_EQ(seen.size(), 310);
    EXPECT_EQ(seen.first(), QStringLiteral("00001"));
    EXPECT_EQ(seen.last(), QStringLiteral("00310"));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(prior.isEnabled());
    EXPECT_FALSE(last.isEnabled());
}

INSTANTIATE_ON_BOTH_ENGINES(LookupGoodsPages);

} // namespace
