/*
 * Tests the in-memory rights pages. DocRightsTable holds seven digit flags for each document kind.
 * Setting digit 1 (See) sets all seven, and clearing it clears all seven, while the other digits
 * change alone. rightsString lists kinds in table order with digits ascending, and load keeps only
 * codes of known kinds. CheckedCodes does the same for a code list in list order, and an empty
 * selection gives an empty string.
 */
#include "depotrix/shell/rights/RightsPages.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

DocRightsTable twoKinds()
{
    return DocRightsTable(
        {{QStringLiteral("RKD"), QStringLiteral("入库单")}, {QStringLiteral("QCKCD"), QStringLiteral("期初库存单")}});
}

TEST(DocRightsTableTest, SeeRightCarriesAllSevenBothWays)
{
    DocRightsTable table = twoKinds();
    table.set(0, 1, true);
    for (int digit = 1; digit <= 7; ++digit)
        EXPECT_TRUE(table.isSet(0, digit)) << digit;
    EXPECT_FALSE(table.isSet(1, 1));
    table.set(0, 6, false);
    EXPECT_TRUE(table.isSet(0, 1));
    table.set(0, 1, false);
    for (int digit = 1; digit <= 7; ++digit)
        EXPECT_FALSE(table.isSet(0, digit)) << digit;
}

TEST(DocRightsTableTest, BuildsKindByKindInDigitOrderAndRoundTrips)
{
    DocRightsTable table = twoKinds();
    table.set(1, 7, true);
    table.set(0, 5, true);
    table.set(0, 2, true);
    const QString text = table.rightsString();
    EXPECT_EQ(text, QStringLiteral("'RKD2','RKD5','QCKCD7'"));
    DocRightsTable reread = twoKinds();
    // Input order does not matter, and XRKD1 matches no kind, so it is dropped.
    reread.load(QStringLiteral("'QCKCD7','RKD5','XRKD1','RKD2'"));
    EXPECT_EQ(reread.rightsString(), text);
    reread.setAll(false);
    EXPECT_EQ(reread.rightsString(), QString());
}

TEST(CheckedCodesTest, ListOrderAndRoundTrip)
{
    CheckedCodes codes({{QStringLiteral("01"), QStringLiteral("总仓")},
                        {QStringLiteral("02"), QStringLiteral("门店")},
                        {QStringLiteral("03"), QStringLiteral("外仓")}});
    // Code 99 is not in the list and is dropped, and the output follows list order, not input
    // order.
    codes.load(QStringLiteral("'03','01','99'"));
    EXPECT_EQ(codes.rightsString(), QStringLiteral("'01','03'"));
    codes.setAll(true);
    EXPECT_EQ(codes.rightsString(), QStringLiteral("'01','02','03'"));
    codes.setAll(false);
    EXPECT_EQ(codes.rightsString(), QString());
}

} // namespace
