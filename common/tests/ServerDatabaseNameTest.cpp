/*
 * Checks how a typed database name maps to its name on the server (trimmed and lower-cased), the
 * owner role named after it, and which names may be created.
 */
#include "common/ServerDatabaseName.h"
#include "common/AccountSetRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerDatabaseName, TheServerKnowsAPlainNameInLowerCase)
{
    const struct {
        const char *typed, *onServer;
    } cases[] = {{"MyDB20260301", "mydb20260301"},
                 {"mydb20260301", "mydb20260301"},
                 {" Shop_2 ", "shop_2"},
                 {"my-db", "my-db"},
                 {"库存", "库存"},
                 {"", ""}};
    // The account set gives the same name as onServer. Hyphens and characters without a lower
    // case, such as 库存, pass through unchanged, even though such names cannot be created.
    for (const auto &c : cases) {
        EXPECT_EQ(ServerDatabaseName::onServer(QString::fromUtf8(c.typed)), QString::fromUtf8(c.onServer)) << c.typed;
        AccountSet set;
        set.serverDatabase = QString::fromUtf8(c.typed);
        EXPECT_EQ(set.serverDatabaseName(), QString::fromUtf8(c.onServer)) << c.typed;
    }
}

TEST(ServerDatabaseName, OwnerRoleFollowsTheNameOnTheServer)
{
    EXPECT_EQ(ServerDatabaseName::ownerRole(QStringLiteral("MyDB20260301")), QStringLiteral("mydb20260301_owner"));
    EXPECT_EQ(ServerDatabaseName::ownerRole(QStringLiteral(" shop ")), QStringLiteral("shop_owner"));
}

TEST(ServerDatabaseName, CreatedNamesArePlainAndLeaveRoomForTheOwnerRole)
{
    // 57 characters is the longest name allowed: adding the 6 characters of _owner gives a
    // 63-character role.
    const QString longest = QStringLiteral("d") + QString(56, u'x');
    ASSERT_EQ(longest.size(), 57);
    const struct {
        QString name;
        bool valid;
    } cases[] = {{QStringLiteral("MyDB20260301"), true},
                 {QStringLiteral("_x1"), true},
                 {QStringLiteral(" shop "), true},
                 {longest, true},
                 {longest + u'x', false},
                 {QString(), false},
                 {QStringLiteral("1db"), false},
                 {QStringLiteral("a;b"), false},
                 {QStringLiteral("a b"), false},
                 {QStringLiteral("库存"), false}};
    // A created name must, after trimming, start with a letter or underscore and hold only ASCII
    // letters, digits and underscores.
    for (const auto &c : cases)
        EXPECT_EQ(ServerDatabaseName::isValid(c.name), c.valid) << c.name.toStdString();
}

} // namespace
