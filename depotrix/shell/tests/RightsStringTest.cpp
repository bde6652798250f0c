/*
 * Checks RightsSet, which turns a comma-separated string of single-quoted codes into an ordered
 * list, and buildRightsString, which writes such a list back. Lookups compare whole codes only.
 * Pieces without a proper pair of quotes are dropped. isStorableRightsItem rejects any code that
 * would break the quoted form.
 */
#include "depotrix/shell/rights/RightsString.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(RightsStringTest, ParsesQuotedItemsInOrder)
{
    const RightsSet set(QStringLiteral("'RK_RKD','CK_CKD','01'"));
    EXPECT_EQ(set.items(), QStringList({QStringLiteral("RK_RKD"), QStringLiteral("CK_CKD"), QStringLiteral("01")}));
    EXPECT_TRUE(set.contains(QStringLiteral("CK_CKD")));
    EXPECT_FALSE(set.contains(QStringLiteral("CK")));
    // A null string parses to an empty set rather than to one empty item.
    EXPECT_TRUE(RightsSet(QString()).isEmpty());
}

TEST(RightsStringTest, ItemsMatchWholeNeverAsPartOfAnother)
{
    const RightsSet set(QStringLiteral("'XRKD1','RKD12'"));
    EXPECT_FALSE(set.contains(QStringLiteral("RKD1")));
    EXPECT_FALSE(set.contains(QStringLiteral("XRKD")));
    EXPECT_TRUE(set.contains(QStringLiteral("XRKD1")));
}

TEST(RightsStringTest, UnquotedOrDamagedPiecesGrantNothing)
{
    // The pieces split at commas: RKD1 has no quotes and 'RKD2 has no closing quote, so both are
    // dropped. '' gives nothing. Spaces inside quotes stay part of the code.
    const RightsSet set(QStringLiteral("RKD1,'RKD2,'',' RKD3 ','RKD4'"));
    EXPECT_EQ(set.items(), QStringList({QStringLiteral(" RKD3 "), QStringLiteral("RKD4")}));
}

TEST(RightsStringTest, BuildsWithoutSpacesOrTrailingCommaAndRoundTrips)
{
    // An empty list builds an empty string, not a pair of quotes.
    EXPECT_EQ(buildRightsString({}), QString());
    EXPECT_EQ(buildRightsString({QStringLiteral("A")}), QStringLiteral("'A'"));
    const QStringList items{QStringLiteral("RKD1"), QStringLiteral("RKD6"), QStringLiteral("入库")};
    const QString text = buildRightsString(items);
    EXPECT_EQ(text, QStringLiteral("'RKD1','RKD6','入库'"));
    EXPECT_EQ(RightsSet(text).items(), items);
}

TEST(RightsStringTest, CodesWithQuoteOrCommaCannotBeStored)
{
    EXPECT_TRUE(isStorableRightsItem(QStringLiteral("01")));
    // A quote or a comma inside a code would split or end it when the built string is parsed
    // again, so such codes are refused. The empty code is refused too.
    EXPECT_FALSE(isStorableRightsItem(QStringLiteral("0'1")));
    EXPECT_FALSE(isStorableRightsItem(QStringLiteral("01,02")));
    EXPECT_FALSE(isStorableRightsItem(QString()));
}

} // namespace
