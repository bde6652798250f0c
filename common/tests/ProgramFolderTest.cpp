#include "common/ProgramFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

TEST(ProgramFolder, HomeArgumentWinsThenEnvironmentThenWritableProgramFolder)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString envHome = dir.filePath(QStringLiteral("env"));
    qputenv("DEPOTRIX_HOME", envHome.toUtf8());
    EXPECT_EQ(resolveProgramFolder({QStringLiteral("depotrix"), QStringLiteral("--home"), home}, dir.path()), home);
    EXPECT_TRUE(QDir(home).exists());
    EXPECT_EQ(resolveProgramFolder({QStringLiteral("depotrix"), QStringLiteral("--home=") + home}, dir.path()), home);
    EXPECT_EQ(resolveProgramFolder({QStringLiteral("depotrix")}, dir.path()), envHome);
    qunsetenv("DEPOTRIX_HOME");
    EXPECT_EQ(resolveProgramFolder({QStringLiteral("depotrix")}, dir.path()), dir.path());
    EXPECT_EQ(resolveProgramFolder({QStringLiteral("depotrix")}, QStringLiteral("/proc")),
              QDir::home().filePath(QStringLiteral(".local/share/Depotrix")));
}

TEST(ProgramFolder, StoredNamesMayUseEitherSeparator)
{
    EXPECT_EQ(programPath(QStringLiteral("/opt/stock"), QStringLiteral("data\\zt.db")), QStringLiteral("/opt/stock/data/zt.db"));
    EXPECT_EQ(programPath(QStringLiteral("/opt/stock"), QStringLiteral("backup/a.bak")), QStringLiteral("/opt/stock/backup/a.bak"));
}
