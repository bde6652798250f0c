/*
 * Tests start-up. readEdition picks the edition and product title from the Public section of
 * Default.ini. startEdition takes a single-instance lock per product and per desktop, and shows
 * one prompt when the lock is already held. writeFirstStartSettings fills in missing settings,
 * skins come per edition, and writeResourceToFile copies a resource to disk. The fixture points
 * XDG_RUNTIME_DIR at a private folder and puts the desktop variables back after each test, so
 * locks from different tests or from the real session never meet.
 */
#include "depotrix/shell/app/Startup.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/app/ResourceFile.h"
#include "depotrix/shell/login/CredentialCheck.h"
#include "depotrix/shell/lookup/BarcodeCheck.h"

#include "testsupport/QtPrinters.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lock files go to a runtime folder of this test alone.
        ASSERT_TRUE(runtime.isValid());
        // The old value is kept so TearDown can put it back.
        previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // Only variables that were set are recorded; TearDown unsets the rest.
        for (const char *name : kDesktopVariables)
            if (qEnvironmentVariableIsSet(name))
                previousDesktop.insert(name, qgetenv(name));
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
        for (const char *name : kDesktopVariables) {
            if (previousDesktop.contains(name))
                qputenv(name, previousDesktop.value(name));
            else
                qunsetenv(name);
        }
    }

    // The environment of a desktop: its user, login session and X display.
    static void onDesktop(const char *user, const char *session, const char *display)
    {
        // Everything is cleared first so that only the given user, session and display describe
        // the desktop, with nothing left over from the real environment.
        for (const char *name : kDesktopVariables)
            qunsetenv(name);
        qputenv("USER", user);
        qputenv("XDG_SESSION_ID", session);
        qputenv("DISPLAY", display);
    }
    static constexpr const char *kDesktopVariables[] = {"USER",        "USERNAME",        "XDG_SESSION_ID",
                                                        "SESSIONNAME", "WAYLAND_DISPLAY", "DISPLAY"};
    QMap<QByteArray, QByteArray> previousDesktop;

    IniFile settingsWith(const QString &softType)
    {
        IniFile ini(folder.filePath(QStringLiteral("Default.ini")));
        // A null softType leaves the key unwritten; an empty or other string is written as it is.
        if (!softType.isNull())
            ini.writeString(QStringLiteral("Public"), QStringLiteral("SoftType"), softType);
        // Each test its own product, so no two tests share a lock.
        const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(8);
        ini.writeString(QStringLiteral("Public"), QStringLiteral("SoftName1"), QStringLiteral("商业版") + unique);
        ini.writeString(QStringLiteral("Public"), QStringLiteral("SoftName2"), QStringLiteral("仓库版") + unique);
        return ini;
    }

    QTemporaryDir folder;
    QTemporaryDir runtime;
    QByteArray previousRuntime;
    RecordingMessageSink messages;
};

TEST_F(StartupTest, SoftTypeChoosesTheEditionAndAnythingElseStops)
{
    const struct {
        const char *value; // nullptr: key missing
        int softType;      // 0: the program stops
    } cases[] = {{nullptr, 2}, {"1", 1}, {"2", 2}, {"x", 2}, {"3", 0}, {"0", 0}, {"-1", 0}};
    for (const auto &c : cases) {
        IniFile ini = settingsWith(c.value ? QString::fromLatin1(c.value) : QString());
        // Every case reuses the same Default.ini, so a SoftType left by the previous case must be
        // removed by hand.
        if (!c.value)
            ini.deleteKey(QStringLiteral("Public"), QStringLiteral("SoftType"));
        ini.writeString(QStringLiteral("Public"), QStringLiteral("VerType1"), QStringLiteral("单机版"));
        const std::optional<Edition> edition = readEdition(ini);
        ASSERT_EQ(edition.has_value(), c.softType != 0) << (c.value ? c.value : "(missing)");
        if (!edition)
            continue;
        EXPECT_EQ(edition->softType, c.softType);
        // The title ends with SoftName1 for edition 1, else with SoftName2.
        const QString name = ini.readString(QStringLiteral("Public"), c.softType == 1 ? QStringLiteral("SoftName1")
                                                                                      : QStringLiteral("SoftName2"));
        EXPECT_TRUE(edition->productTitle.endsWith(name));
        EXPECT_GT(edition->productTitle.size(), name.size()) << "the brand word comes first";
        // Edition 1 takes its label from VerType1 as written. Edition 2's label is only required
        // to be non-empty.
        if (c.softType == 1)
            EXPECT_EQ(edition->editionLabel, QStringLiteral("单机版"));
        else
            EXPECT_FALSE(edition->editionLabel.isEmpty());
    }
}

TEST_F(StartupTest, UnknownSoftTypeStopsWithoutAWord)
{
    // An unknown SoftType returns no edition and shows no prompt.
    EXPECT_FALSE(startEdition(settingsWith(QStringLiteral("3")), messages).has_value());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(StartupTest, SecondStartIsRefusedWhileTheFirstKeepsItsLock)
{
    const IniFile ini = settingsWith(QStringLiteral("1"));
    std::optional<StartedEdition> first = startEdition(ini, messages);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->edition.softType, 1);
    // The lock file lives under the runtime folder set in SetUp.
    EXPECT_TRUE(first->guard->lockPath().startsWith(runtime.path()));
    EXPECT_TRUE(messages.messages.isEmpty());

    EXPECT_FALSE(startEdition(ini, messages).has_value());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("程序已经运行!"));
    EXPECT_EQ(messages.messages.last().caption, QStringLiteral("提示"));
    // One prompt with a single OK button, nothing more.
    EXPECT_EQ(messages.messages.last().buttons, int(MsgOk));

    // The refused start did not disturb the first one's lock.
    EXPECT_TRUE(QFile::exists(first->guard->lockPath()));
    // A fresh SingleInstance on the same path still cannot acquire it, so the refused start left
    // the lock in place.
    EXPECT_FALSE(SingleInstance(first->guard->lockPath()).tryAcquire());

    // The other edition is another product and starts beside it.
    EXPECT_TRUE(startEdition(settingsWith(QStringLiteral("2")), messages).has_value());

    // Destroying the started edition releases its lock, so the same product can start again.
    first.reset();
    EXPECT_TRUE(startEdition(ini, messages).has_value()) << "free again once the first has ended";
}

// The lock is the desktop's, not the machine's: another user's desktop, another display or another
// login session starts its own program.
TEST_F(StartupTest, OneProgramRunsPerDesktop)
{
    const IniFile ini = settingsWith(QStringLiteral("1"));
    // The first program holds the lock for clerk, session 3, display :0. Each case below competes
    // with it alone, since each other start is released at the end of its iteration.
    onDesktop("clerk", "3", ":0");
    const std::optional<StartedEdition> first = startEdition(ini, messages);
    ASSERT_TRUE(first.has_value());
    const struct {
        const char *name;
        const char *user;
        const char *session;
        const char *display;
        bool starts;
    } cases[] = {
        {"the same desktop", "clerk", "3", ":0", false},
        {"another user's desktop", "keeper", "4", ":1", true},
        {"another user, same session and display names", "keeper", "3", ":0", true},
        {"another display in the same session", "clerk", "3", ":1", true},
        {"another login session", "clerk", "5", ":0", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        onDesktop(c.user, c.session, c.display);
        // Cleared each time so the check below sees only this start's prompt.
        messages.messages.clear();
        const std::optional<StartedEdition> other = startEdition(ini, messages);
        EXPECT_EQ(other.has_value(), c.starts);
        // A refused start shows its prompt; an allowed start shows none.
        EXPECT_EQ(messages.messages.isEmpty(), c.starts);
    }
}

// Builds a DataModule on the given folder with recording sinks, loads the system options and
// returns the resulting login state.
LoginState optionsLoadedFrom(const QString &programFolder)
{
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm(programFolder, messages, launcher);
    dm.loadSystemOptions();
    return dm.state();
}

TEST(FirstStartSettings, DefaultIniHoldsTheValuesTheProgramAssumes)
{
    QTemporaryDir written;
    QTemporaryDir bare; // no Default.ini at all: every reader takes its own default
    writeFirstStartSettings(written.path());
    IniFile ini(QDir(written.path()).filePath(QStringLiteral("Default.ini")));
    IniFile none(QDir(bare.path()).filePath(QStringLiteral("Default.ini")));

    // The exact keys, in order, that a first start writes to the Public section.
    const QStringList keys = {
        "SoftType", "SoftName1", "VerType1",   "SoftName2",      "VerType2", "LoginName", "AdminDefaultPassword",
        "SRF",      "FS",        "Allow_Beep", "CodeBarStorage", "CM_MAX"};
    EXPECT_EQ(ini.keys(QStringLiteral("Public")), keys);
    EXPECT_EQ(ini.readString(QStringLiteral("Public"), QStringLiteral("LoginName")), QStringLiteral("admin"));
    EXPECT_EQ(ini.readString(QStringLiteral("Public"), QStringLiteral("CM_MAX")), QStringLiteral("0"));

    // Each value written must equal the default that its reader takes when the file is absent, so
    // writing the file changes no behaviour.
    EXPECT_EQ(CredentialCheck::adminDefaultPassword(ini), CredentialCheck::adminDefaultPassword(none));
    EXPECT_EQ(barcodeLibraryPath(ini, written.path()), barcodeLibraryPath(none, written.path()));
    const LoginState fromFile = optionsLoadedFrom(written.path());
    const LoginState fromNothing = optionsLoadedFrom(bare.path());
    EXPECT_EQ(fromFile.inputMethodName, fromNothing.inputMethodName);
    EXPECT_EQ(fromFile.pictureStorage, fromNothing.pictureStorage);
    EXPECT_EQ(fromFile.allowBeep, fromNothing.allowBeep);
    const auto sameEdition = [&](const char *what) {
        const std::optional<Edition> a = readEdition(ini);
        const std::optional<Edition> b = readEdition(none);
        ASSERT_TRUE(a && b) << what;
        EXPECT_EQ(a->softType, b->softType) << what;
        EXPECT_EQ(a->productTitle, b->productTitle) << what;
        EXPECT_EQ(a->editionLabel, b->editionLabel) << what;
    };
    sameEdition("the written edition");
    // Both files are switched to edition 1 so that the other edition's defaults are compared as
    // well.
    ini.writeString(QStringLiteral("Public"), QStringLiteral("SoftType"), QStringLiteral("1"));
    none.writeString(QStringLiteral("Public"), QStringLiteral("SoftType"), QStringLiteral("1"));
    sameEdition("the other edition");

    const QFileInfo printFormats(QDir(written.path()).filePath(QStringLiteral("PrintFormat.ini")));
    EXPECT_TRUE(printFormats.isFile());
    // PrintFormat.ini is created, and is left empty.
    EXPECT_EQ(printFormats.size(), 0);
}

TEST(FirstStartSettings, WhatIsAlreadySetIsKept)
{
    QTemporaryDir folder;
    IniFile ini(folder.filePath(QStringLiteral("Default.ini")));
    ini.writeString(QStringLiteral("Public"), QStringLiteral("SoftType"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("Public"), QStringLiteral("LoginName"), QStringLiteral("张三"));
    ini.writeString(QStringLiteral("Backup"), QStringLiteral("Time"), QStringLiteral("22:00"));
    IniFile formats(folder.filePath(QStringLiteral("PrintFormat.ini")));
    formats.writeString(QStringLiteral("RKD"), QStringLiteral("FileName"), QStringLiteral("入库单.dpt"));

    // Keys already present keep their values and other sections stay. Missing keys such as FS are
    // added, and the existing PrintFormat.ini is left as it was.
    writeFirstStartSettings(folder.path());
    EXPECT_EQ(ini.readString(QStringLiteral("Public"), QStringLiteral("SoftType")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("Public"), QStringLiteral("LoginName")), QStringLiteral("张三"));
    EXPECT_EQ(ini.readString(QStringLiteral("Backup"), QStringLiteral("Time")), QStringLiteral("22:00"));
    EXPECT_EQ(ini.readString(QStringLiteral("Public"), QStringLiteral("FS")), QStringLiteral("0"))
        << "missing keys are added";
    EXPECT_EQ(formats.readString(QStringLiteral("RKD"), QStringLiteral("FileName")), QStringLiteral("入库单.dpt"));
}

TEST_F(StartupTest, EachEditionHasItsOwnSkin)
{
    const QString first = skinStyleSheet(1);
    const QString second = skinStyleSheet(2);
    EXPECT_TRUE(first.contains(QStringLiteral("QPushButton")));
    EXPECT_TRUE(second.contains(QStringLiteral("QPushButton")));
    EXPECT_NE(first, second);
    EXPECT_FALSE(skinStyleSheet(3).isEmpty()) << "the third skin ships too";
    // Edition 3 has a skin too. Edition 0 has none, so its style sheet is empty.
    EXPECT_TRUE(skinStyleSheet(0).isEmpty());
}

TEST(ShellHelpersTest, ExtractResourceWritesTheResourceOrReportsFalse)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("skin.qss"));
    ASSERT_TRUE(writeResourceToFile(QStringLiteral(":/skins/skin24.qss"), target));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The written file must match skinStyleSheet(2) byte for byte, so skin24.qss is the skin of
    // edition 2.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), skinStyleSheet(2));

    // A missing resource gives false and creates no target file.
    EXPECT_FALSE(writeResourceToFile(QStringLiteral(":/skins/missing.qss"), folder.filePath(QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x"))));
    QDir().mkpath(folder.filePath(QStringLiteral("taken")));
    // A folder already at the target path makes the write fail.
    EXPECT_FALSE(writeResourceToFile(QStringLiteral(":/skins/skin24.qss"), folder.filePath(QStringLiteral("taken"))))
        << "a folder of that name is in the way";
}

} // namespace
