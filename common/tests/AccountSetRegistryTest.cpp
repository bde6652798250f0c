/*
 * Tests the account-set registry in a temporary folder that each test gets fresh. Opening creates
 * the GG_ZT and GG_DL tables, with owner-only access rights on the file and its data folder. Every
 * field written is read back unchanged after reopening. Listing is ordered by creation time, then
 * by number, and lookup by name is exact but ignores letter case. makeSet fills only the fields
 * the tests compare; the rest keep their AccountSet defaults.
 */
#include "common/AccountSetRegistry.h"
#include "testsupport/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The creation time is parsed in the fixed "yyyy-MM-dd HH:mm:ss" form, and the file name is simply
// the set's name.
AccountSet makeSet(int xh, const QString &name, const QString &created, bool isDefault = false)
{
    AccountSet set;
    set.xh = xh;
    set.name = name;
    set.created = QDateTime::fromString(created, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    set.fileName = name;
    set.isDefault = isDefault;
    return set;
}

class AccountSetRegistryTest : public ::testing::Test {
protected:
    // QTemporaryDir removes the folder and all in it when the fixture ends, so every test starts
    // with no registry.
    QTemporaryDir folder;
};

TEST_F(AccountSetRegistryTest, CreatesPrivateFileWithTablesAndKeepsRowsOnReopen)
{
    {
        // The inner scope ends this handle before the rights are checked and the file is reopened,
        // so the second open reads from disk what the first handle wrote.
        auto registry = AccountSetRegistry::open(folder.path());
        EXPECT_TRUE(registry->tableExists(QStringLiteral("GG_ZT")));
        EXPECT_TRUE(registry->tableExists(QStringLiteral("GG_DL")));
        AccountSet set = makeSet(1, QStringLiteral("总店"), QStringLiteral("2026-01-05 09:00:00"), true);
        set.dbType = 1;
        set.serverDatabase = QStringLiteral("shop");
        set.serverName = QStringLiteral("db.local,5433");
        set.userId = QStringLiteral("clerk");
        // A quote mark in the password checks that the value is stored as data, not cut off at the
        // quote.
        set.userPass = QStringLiteral("s'cret");
        // A stored timeout of 0 reads back as an effective 15 below.
        set.timeout = 0;
        set.detail = QStringLiteral("说明");
        AccountSetRegistry::addAccountSet(*registry, set);
    }
    const QString path = AccountSetRegistry::registryPath(folder.path());
    EXPECT_EQ(path, folder.filePath(QStringLiteral("data/zt.db")));
    // Owner only: 0600 for the file, 0700 for the folder.
    constexpr auto groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                  | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto file = QFileInfo(path).permissions();
    const auto data = QFileInfo(folder.filePath(QStringLiteral("data"))).permissions();
    // The file may have no group or other bits and no owner execute, while owner read and write
    // must both be set.
    EXPECT_EQ(file & (groupOrOther | QFileDevice::ExeOwner), QFileDevice::Permissions());
    EXPECT_EQ(file & (QFileDevice::ReadOwner | QFileDevice::WriteOwner),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(data & groupOrOther, QFileDevice::Permissions());
    // The folder also needs owner execute, without which it could not be entered.
    EXPECT_TRUE(data.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    auto reopened = AccountSetRegistry::open(folder.path());
    const QList<AccountSet> sets = AccountSetRegistry::accountSets(*reopened);
    ASSERT_EQ(sets.size(), 1);
    const AccountSet &read = sets.first();
    EXPECT_EQ(read.name, QStringLiteral("总店"));
    // The creation time read back must equal the one written, to the second.
    EXPECT_EQ(read.created, QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    EXPECT_EQ(read.dbType, 1);
    EXPECT_EQ(read.serverDatabase, QStringLiteral("shop"));
    EXPECT_EQ(read.serverName, QStringLiteral("db.local,5433"));
    EXPECT_EQ(read.userId, QStringLiteral("clerk"));
    EXPECT_EQ(read.userPass, QStringLiteral("s'cret"));
    EXPECT_EQ(read.effectiveTimeout(), 15);
    EXPECT_TRUE(read.isDefault);
    EXPECT_EQ(read.detail, QStringLiteral("说明"));
}

// Two sets share a creation time, so the number orders them: SHOP (2) comes before Shop (3) though
// added later, and Old comes first despite its number 9.
TEST_F(AccountSetRegistryTest, ListsByCreationThenNumberAndFindsNamesIgnoringCase)
{
    auto registry = AccountSetRegistry::open(folder.path());
    AccountSetRegistry::addAccountSet(*registry,
                                      makeSet(3, QStringLiteral("Shop"), QStringLiteral("2026-02-01 00:00:00")));
    AccountSetRegistry::addAccountSet(*registry,
                                      makeSet(2, QStringLiteral("SHOP"), QStringLiteral("2026-02-01 00:00:00"), true));
    AccountSetRegistry::addAccountSet(*registry,
                                      makeSet(9, QStringLiteral("Old"), QStringLiteral("2025-12-31 23:59:59")));

    QStringList names;
    for (const AccountSet &set : AccountSetRegistry::accountSets(*registry))
        names << set.name;
    EXPECT_EQ(names, QStringList({QStringLiteral("Old"), QStringLiteral("SHOP"), QStringLiteral("Shop")}));

    // Both Shop and SHOP differ from "shop" only in case; the test pins the one numbered 2.
    const auto found = AccountSetRegistry::findByName(*registry, QStringLiteral("shop"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->xh, 2);
    // A mere prefix of a name is no match.
    EXPECT_FALSE(AccountSetRegistry::findByName(*registry, QStringLiteral("Sho")).has_value());
}

} // namespace
