#include "depotrix/shell/app/Startup.h"

#include "common/AccountSetRegistry.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/RecordingMessageSink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Depotrix itself, started on a program folder and a runtime folder of the test's own, without a
// display.
class StartupProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && runtime.isValid());
        previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
    }

    IniFile settings() const { return IniFile(QDir(home.path()).filePath(QStringLiteral("Default.ini"))); }

    // On the test's program folder, or, with `userHome`, without --home for a user whose home is
    // that folder.
    void start(const QString &userHome = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DEPOTRIX_HOME"));
        if (!userHome.isEmpty())
            env.insert(QStringLiteral("HOME"), userHome);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(DEPOTRIX_PROGRAM),
                      userHome.isEmpty() ? QStringList{QStringLiteral("--home"), home.path()} : QStringList{});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    QStringList lockFiles() const { return QDir(runtime.path()).entryList({QStringLiteral("*.lock")}, QDir::Files); }

    // Waits until the program holds its lock and has reached the login stage (the registry exists).
    bool waitUntilRunning() { return waitUntilRunningIn(home.path()); }
    bool waitUntilRunningIn(const QString &programFolder)
    {
        const QString registry = AccountSetRegistry::registryPath(programFolder);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000 && program.state() == QProcess::Running) {
            if (!lockFiles().isEmpty() && QFileInfo::exists(registry))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir home;
    QTemporaryDir runtime;
    QByteArray previousRuntime;
    QProcess program;
};

TEST_F(StartupProcessTest, UnknownSoftTypeEndsBeforeAnyWindow)
{
    IniFile ini = settings();
    ini.writeInteger(QStringLiteral("Public"), QStringLiteral("SoftType"), 3);
    start();
    ASSERT_TRUE(program.waitForFinished(20000)) << "a window would keep it running";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(lockFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("data"))))
        << "stopped before the login stage";
}

TEST_F(StartupProcessTest, RunsWithoutSoftTypeAndRefusesASecondStartUntilItEnds)
{
    start();
    ASSERT_TRUE(waitUntilRunning()) << program.readAllStandardError().toStdString();

    RecordingMessageSink messages;
    EXPECT_FALSE(startEdition(settings(), messages).has_value());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("程序已经运行!"));
    EXPECT_FALSE(program.waitForFinished(500)) << "the first one keeps running";

    // A program that dies without cleaning up does not block the next start.
    program.kill();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_FALSE(lockFiles().isEmpty()) << "the killed program left its lock";
    std::optional<StartedEdition> next = startEdition(settings(), messages);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->edition.softType, 2);
    EXPECT_EQ(messages.messages.size(), 1);
}

// A program running on one display keeps that display to itself only: a start on another display of
// the same machine runs beside it.
TEST_F(StartupProcessTest, AProgramOnAnotherDisplayStartsBesideTheFirst)
{
    QMap<const char *, std::optional<QByteArray>> previous;
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
        previous[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    const auto restore = qScopeGuard([&] {
        for (auto it = previous.cbegin(); it != previous.cend(); ++it)
            it.value() ? qputenv(it.key(), *it.value()) : qunsetenv(it.key());
    });
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":70");
    start(); // takes this test's environment
    ASSERT_TRUE(waitUntilRunning()) << program.readAllStandardError().toStdString();

    RecordingMessageSink messages;
    qputenv("DISPLAY", ":71");
    EXPECT_TRUE(startEdition(settings(), messages).has_value()) << messages.lastText().toStdString();
    qputenv("DISPLAY", ":70");
    EXPECT_FALSE(startEdition(settings(), messages).has_value());
    EXPECT_EQ(messages.lastText(), QStringLiteral("程序已经运行!"));
    EXPECT_FALSE(program.waitForFinished(200)) << "the first one keeps running";
}

TEST_F(StartupProcessTest, FirstStartWritesBothSettingsFiles)
{
    start();
    ASSERT_TRUE(waitUntilRunning()) << program.readAllStandardError().toStdString();
    EXPECT_EQ(settings().readString(QStringLiteral("Public"), QStringLiteral("SoftType")), QStringLiteral("2"));
    EXPECT_EQ(settings().readString(QStringLiteral("Public"), QStringLiteral("LoginName")), QStringLiteral("admin"));
    EXPECT_TRUE(QFileInfo(QDir(home.path()).filePath(QStringLiteral("PrintFormat.ini"))).isFile());
}

// The help the menu opens is in the program folder from the first start on: the manual under the
// edition's name and the tips that every new account set's 日积月累 starts with.
TEST_F(StartupProcessTest, FirstStartInstallsTheManualAndTheTips)
{
    start();
    ASSERT_TRUE(waitUntilRunning()) << program.readAllStandardError().toStdString();
    const std::optional<Edition> edition = readEdition(settings());
    ASSERT_TRUE(edition.has_value());
    const QDir folder(home.path());
    const QFileInfo manual(folder.filePath(edition->productTitle + QStringLiteral("操作手册-") + edition->editionLabel
                                           + QStringLiteral(".htm")));
    EXPECT_TRUE(manual.isFile() && manual.size() > 0) << manual.filePath().toStdString();
    const QFileInfo tips(folder.filePath(QStringLiteral("ShareDATA/GG_RJYL.csv")));
    EXPECT_TRUE(tips.isFile() && tips.size() > 0);
}

// Started from the build folder without --home, the account sets go to the user's folder, where a
// clean build cannot delete them.
TEST_F(StartupProcessTest, WithoutHomeTheUsersFolderIsTheProgramFolder)
{
    start(home.path());
    const QString userFolder = QDir(home.path()).filePath(QStringLiteral(".local/share/Depotrix"));
    ASSERT_TRUE(waitUntilRunningIn(userFolder)) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(QDir(userFolder).filePath(QStringLiteral("Default.ini"))).isFile());
}

} // namespace
