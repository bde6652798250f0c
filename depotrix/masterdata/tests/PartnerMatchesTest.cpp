/*
 * Tests loadPartnerMatches and showPartnerMatches. loadPartnerMatches fills a CachedDataSet with
 * the BM_WLDW rows whose BM is in a given list. showPartnerMatches passes those rows to a callback
 * and returns whether the choice was cancelled. The callback returns a MatchesOutcome of a chosen
 * flag and a cursor row, and afterwards the data set holds only the partner on that row. With
 * fewer than two rows the callback is never called and the rows stay as loaded.
 */
#include "depotrix/masterdata/PartnerMatches.h"

#include "depotrix/shell/data/CachedDataSet.h"

#include "common/Database.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class PartnerMatchesTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        db().exec(QStringLiteral("DELETE FROM BM_WLDW"));
        // Stored out of BM order, so an ordered result shows the loader sorts.
        for (const char *code : {"K2", "K1", "K3"})
            db().exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, DZ, DH, SJ, JP, DWLX, LB, QY_FLAG) "
                                     "VALUES (?, ?, '某路1号', '12345', '139', 'MD', 2, '201', 'T')"),
                      {QString::fromLatin1(code), QStringLiteral("门店") + QString::fromLatin1(code)});
    }
    QStringList codes() const
    {
        QStringList listed;
        for (int row = 0; row < matches.rowCount(); ++row)
            listed << matches.text(row, QStringLiteral("BM"));
        return listed;
    }

    // Each load replaces the previous contents of this shared data set.
    CachedDataSet matches;
};

TEST_P(PartnerMatchesTest, TheMatchedPartnersAreListedInCodeOrder)
{
    loadPartnerMatches(db(), matches, {QStringLiteral("K3"), QStringLiteral("K1")});
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("K1"), QStringLiteral("K3")}));
    // An empty code list leaves no rows rather than loading every partner.
    loadPartnerMatches(db(), matches, {});
    EXPECT_EQ(matches.rowCount(), 0);
}

TEST_P(PartnerMatchesTest, WhateverTheOutcomeTheRowsHoldThePartnerTheCursorWasOn)
{
    const struct {
        const char *name;
        bool chosen;
        int cursorRow;
        bool cancelledResult;
        QStringList heldAfter;
    } cases[] = {
        {"cancelled on the second row", false, 1, true, {QStringLiteral("K2")}},
        {"chosen on the first row", true, 0, false, {QStringLiteral("K1")}},
        {"chosen on the third row", true, 2, false, {QStringLiteral("K3")}},
        {"cancelled without a cursor row", false, -1, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reloaded for each case because the previous case left only one row, or none.
        loadPartnerMatches(db(), matches, {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")});
        int shownRows = 0;
        const bool cancelled = showPartnerMatches(db(), matches, [&](CachedDataSet &rows) {
            shownRows = rows.rowCount();
            // Cancelling returns true, choosing returns false, and in both cases the rows keep the
            // partner under the cursor. A cursor of -1 leaves no rows.
            return MatchesOutcome{c.chosen, c.cursorRow};
        });
        EXPECT_EQ(shownRows, 3);
        EXPECT_EQ(cancelled, c.cancelledResult);
        EXPECT_EQ(codes(), c.heldAfter);
    }
}

TEST_P(PartnerMatchesTest, FewerThanTwoRowsAreNotShown)
{
    // One match or none: the callback is skipped, false is returned, and the rows stay as loaded.
    for (const QStringList &found : {QStringList{QStringLiteral("K1")}, QStringList{}}) {
        loadPartnerMatches(db(), matches, found);
        bool shown = false;
        EXPECT_FALSE(showPartnerMatches(db(), matches, [&](CachedDataSet &) {
            shown = true;
            return MatchesOutcome{};
        }));
        EXPECT_FALSE(shown);
        EXPECT_EQ(codes(), found);
    }
}

TEST_P(PartnerMatchesTest, TheListShowsCodeNameAddressAndPhonesOnly)
{
    loadPartnerMatches(db(), matches, {QStringLiteral("K1"), QStringLiteral("K2")});
    QStringList shownLabels;
    showPartnerMatches(db(), matches, [&](CachedDataSet &rows) {
        for (int f = 0; f < rows.fieldCount(); ++f)
            if (rows.field(f).visible)
                shownLabels << rows.field(f).caption();
        return MatchesOutcome{true, 0};
    });
    QStringList expected{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("地址"), QStringLiteral("电话"),
                         QStringLiteral("手机")};
    // In the table's column order, whatever it is.
    std::sort(shownLabels.begin(), shownLabels.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shownLabels, expected);
    // The captions set for showing remain on the caller's data set afterwards.
    EXPECT_EQ(matches.field(QStringLiteral("MC")).caption(), QStringLiteral("名称")) << "kept after the reload";
}

INSTANTIATE_ON_BOTH_ENGINES(PartnerMatchesTest);

} // namespace
