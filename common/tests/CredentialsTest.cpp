/*
 * Pins the output of md5HexUpper and scramblePassword for fixed inputs: upper-case hex digests
 * that are quoted only in mode "Q", and a scramble that mode 1 undoes for mode 0 and mode 0 undoes
 * for mode 1.
 */
#include "common/Credentials.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

TEST(Credentials, Md5IsUpperCaseHexAndQuotedOnlyInModeQ)
{
    // Mode "N" gives 32 upper-case hex digits with no quotes.
    EXPECT_EQ(md5HexUpper(QStringLiteral("abc"), QStringLiteral("N")),
              QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    // An empty string is hashed too, not refused.
    EXPECT_EQ(md5HexUpper(QString(), QStringLiteral("N")), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(md5HexUpper(QStringLiteral("abc"), QStringLiteral("Q")),
              QStringLiteral("'900150983CD24FB0D6963F7D28E17F72'"));
}

TEST(Credentials, ScrambleIsItsOwnInverse)
{
    // The length is kept, and each of the three characters of "abc" becomes 0x60 in mode 0.
    const QString scrambled = scramblePassword(QStringLiteral("abc"), 0);
    ASSERT_EQ(scrambled.size(), 3);
    for (const QChar c : scrambled)
        EXPECT_EQ(c.unicode(), 0x60);
    EXPECT_EQ(scramblePassword(scrambled, 1), QStringLiteral("abc"));
    // Chinese characters and mixed case survive mode 1 followed by mode 0.
    EXPECT_EQ(scramblePassword(scramblePassword(QStringLiteral("密码Ab1"), 1), 0), QStringLiteral("密码Ab1"));
    // Mode 2 gives an empty string, not an exception.
    EXPECT_TRUE(scramblePassword(QStringLiteral("abc"), 2).isEmpty());
}
