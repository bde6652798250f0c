/*
 * Checks how the program folder is chosen: a --home argument first, then the DEPOTRIX_HOME
 * variable, then the program's own folder if it is a portable install, and otherwise a default
 * under the user's home, which is created. For each test the fixture points HOME at a temporary
 * folder and clears DEPOTRIX_HOME, then restores HOME afterwards, so neither the real home nor the
 * caller's environment decides.
 */
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The user's home of these tests is a temporary folder, so the default program folder is created there.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid() && userHome.isValid());
        previousHome = qgetenv("HOME");
        qputenv("HOME", userHome.path().toLocal8Bit());
        qunsetenv("DEPOTRIX_HOME");
    }
    void TearDown() override
    {
        qputenv("HOME", previousHome);
        qunsetenv("DEPOTRIX_HOME");
    }

    // Creates the folder and any missing parents below the temporary folder, and gives its path.
    QString folder(const QString &relative) const
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(path);
        return path;
    }
    // Creates an empty file that serves only as a marker.
    static void touch(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    QString userDefault() const { return QDir(userHome.path()).filePath(QStringLiteral(".local/share/Depotrix")); }

    QTemporaryDir dir;
    QTemporaryDir userHome;
    QByteArray previousHome;
};

TEST_F(ProgramFolderTest, HomeArgumentWinsThenEnvironmentThenPortableInstall)
{
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString envHome = dir.filePath(QStringLiteral("env"));
    const QString portable = folder(QStringLiteral("portable"));
    touch(QDir(portable).filePath(QStringLiteral("Default.ini")));
    qputenv("DEPOTRIX_HOME", envHome.toUtf8());
    // The argument wins over both the variable and a portable folder holding Default.ini, in the
    // separate-value and --home= forms alike, and the folder it names is created.
    EXPECT_EQ(resolveProgramFolder({QStringLiteral("depotrix"), QStringLiteral("--home"), home}, portable), home);
    EXPECT_TRUE(QDir(home).exists());
    EXPECT_EQ(resolveProgramFolder({QStringLiteral("depotrix"), QStringLiteral("--home=") + home}, portable), home);
    // Without the argument, the variable still beats the portable folder.
    EXPECT_EQ(resolveProgramFolder({QStringLiteral("depotrix")}, portable), envHome);
    qunsetenv("DEPOTRIX_HOME");
    EXPECT_EQ(resolveProgramFolder({QStringLiteral("depotrix")}, portable), portable);
}

TEST_F(ProgramFolderTest, TheProgramsOwnFolderCountsOnlyAsAPortableInstall)
{
    const QString plain = folder(QStringLiteral("plain"));
    const QString build = folder(QStringLiteral("build"));
    touch(QDir(build).filePath(QStringLiteral("CMakeCache.txt")));
    // bin sits inside a folder marked by CMakeCache.txt, so its Default.ini does not make it a
    // portable install.
    const QString buildBin = folder(QStringLiteral("build/bin"));
    touch(QDir(buildBin).filePath(QStringLiteral("Default.ini")));
    touch(QDir(build).filePath(QStringLiteral("Default.ini")));
    const struct {
        QString applicationDir;
        const char *why;
    } cases[] = {
        {plain, "writable, but no Default.ini in it"},
        {buildBin, "a build folder, even with a Default.ini left in it"},
        {build, "the build tree itself"},
        {QStringLiteral("/proc"), "not writable"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolveProgramFolder({QStringLiteral("depotrix")}, c.applicationDir), userDefault()) << c.why;
    EXPECT_TRUE(QDir(userDefault()).exists());
}

TEST(ProgramFolder, StoredNamesMayUseEitherSeparator)
{
    // A backslash in the stored name becomes a slash in the joined path.
    EXPECT_EQ(programPath(QStringLiteral("/opt/stock"), QStringLiteral("data\\zt.db")),
              QStringLiteral("/opt/stock/data/zt.db"));
    EXPECT_EQ(programPath(QStringLiteral("/opt/stock"), QStringLiteral("backup/a.bak")),
              QStringLiteral("/opt/stock/backup/a.bak"));
}

} // namespace
