#include "common/PasswordHash.h"

#include <gtest/gtest.h>

TEST(PasswordHash, HashVerifiesOnlyTheSamePasswordAndIsSalted)
{
    const QString first = hashPassword(QStringLiteral("密码806"));
    const QString second = hashPassword(QStringLiteral("密码806"));
    EXPECT_TRUE(isPasswordHash(first));
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains(QStringLiteral("806")));
    EXPECT_TRUE(checkPassword(first, QStringLiteral("密码806")).matches);
    EXPECT_FALSE(checkPassword(first, QStringLiteral("密码807")).matches);
    EXPECT_FALSE(checkPassword(first, QString()).matches);
    EXPECT_FALSE(checkPassword(first, QStringLiteral("密码806")).needsUpgrade);
}

TEST(PasswordHash, PlainStoredValueMatchesExactlyAndAsksForUpgrade)
{
    const PasswordCheck plain = checkPassword(QStringLiteral("abc"), QStringLiteral("abc"));
    EXPECT_TRUE(plain.matches);
    EXPECT_TRUE(plain.needsUpgrade);
    EXPECT_FALSE(checkPassword(QStringLiteral("abc"), QStringLiteral("ABC")).matches);
    EXPECT_TRUE(checkPassword(QString(), QString()).matches);
    EXPECT_FALSE(checkPassword(QStringLiteral("$pbkdf2-sha256$x$y"), QStringLiteral("$pbkdf2-sha256$x$y")).matches);
}
