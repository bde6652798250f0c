/*
 * Covers the launch helpers and settings persistence: the auto switch in the arguments, the
 * single-instance lock file, interval parsing, saving and loading BeaconrySettings through an
 * IniFile with the password scrambled and the file private, and the desktop autostart entry with
 * its Exec quoting. Each file is created in a QTemporaryDir, so every test starts from an empty
 * folder.
 */
#include "beaconry/Autostart.h"
#include "beaconry/BeaconrySettings.h"
#include "beaconry/StartupSwitches.h"

#include "common/Credentials.h"
#include "common/IniFile.h"
#include "common/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(BeaconrySwitches, AutoSwitchTable)
{
    // The switch is "auto" in any case after exactly one -, / or \, anywhere after the first
    // argument; a longer word, a missing prefix or a double dash does not count.
    const QList<QPair<QStringList, bool>> cases = {
        {{"beaconry", "-auto"}, true},
        {{"beaconry", "/AUTO"}, true},
        {{"beaconry", "\\Auto"}, true},
        {{"beaconry", "--home", "/x", "-aUtO"}, true},
        {{"beaconry", "-autox"}, false},
        {{"beaconry", "auto"}, false},
        {{"beaconry", "--auto"}, false},
        {{"beaconry"}, false},
        {{"-auto"}, false}, // the program name itself is no switch
    };
    for (const auto &[arguments, expected] : cases)
        EXPECT_EQ(hasAutoSwitch(arguments), expected) << arguments.join(u' ').toStdString();
}

TEST(BeaconrySwitches, ASecondInstanceIsRefused)
{
    QTemporaryDir folder;
    const QString lock = folder.filePath(QStringLiteral("Beaconry.lock"));
    {
        // The first holder keeps the lock while it lives, so a second object on the same path
        // cannot acquire it.
        SingleInstance first(lock);
        EXPECT_TRUE(first.tryAcquire());
        SingleInstance second(lock);
        EXPECT_FALSE(second.tryAcquire());
    }
    // Leaving the block destroys both objects and releases the lock, so a new holder succeeds.
    SingleInstance afterwards(lock);
    EXPECT_TRUE(afterwards.tryAcquire());
}

TEST(BeaconrySettings, IntervalTable)
{
    // Text is trimmed. Empty, non-numeric and negative text gives 1, 0 stays 0, and anything above
    // 1440 is capped at 1440, even a number too large for an int.
    const QList<QPair<QString, int>> cases = {
        {"", 1},        {"x", 1},        {"5", 5},
        {" 7 ", 7},     {"0", 0},        {"-3", 1},
        {"1440", 1440}, {"35792", 1440}, {"99999999999999", 1440},
    };
    for (const auto &[text, minutes] : cases)
        EXPECT_EQ(intervalMinutes(text), minutes) << text.toStdString();
}

TEST(BeaconrySettings, RoundTripKeepsThePasswordScrambledAndTheFilePrivate)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Default.ini"));
    IniFile ini(path);
    // A key in another section, to show that saving the options leaves the rest of the file in
    // place.
    ini.writeString(QStringLiteral("Backup"), QStringLiteral("Path"), QStringLiteral("D:\\bak"));

    // With no Beaconry section yet, load falls back to an interval of 1, backup off and a backup
    // time of 23:00.
    const BeaconrySettings defaults = BeaconrySettings::load(ini);
    EXPECT_EQ(defaults.interval, 1);
    EXPECT_EQ(defaults.backupTime, QStringLiteral("23:00"));
    EXPECT_FALSE(defaults.backupAuto);

    BeaconrySettings s;
    s.account = QStringLiteral("总部");
    s.accountName = QStringLiteral("总部仓库");
    s.password = QStringLiteral("pa&ss");
    s.interval = 10;
    s.backupAuto = true;
    s.backupTime = QStringLiteral("08:30");
    s.saveOptions(ini);

    // The stored password must differ from the plain text.
    EXPECT_NE(ini.readString(QStringLiteral("Beaconry"), QStringLiteral("PassWord")), s.password);
    EXPECT_EQ(ini.readString(QStringLiteral("Backup"), QStringLiteral("Path")), QStringLiteral("D:\\bak"));
    // After saving, neither the group nor other users may read the file.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    const BeaconrySettings back = BeaconrySettings::load(ini);
    EXPECT_EQ(back.account, s.account);
    EXPECT_EQ(back.accountName, s.accountName);
    EXPECT_EQ(back.password, s.password);
    EXPECT_EQ(back.interval, 10);
    EXPECT_TRUE(back.backupAuto);
    EXPECT_EQ(back.backupTime, QStringLiteral("08:30"));
}

TEST(BeaconrySettings, EveryPasswordComesBackAsItWasSaved)
{
    QTemporaryDir folder;
    IniFile ini(folder.filePath(QStringLiteral("Default.ini")));
    // Scrambled, these end or begin with a blank, or begin with a comment character.
    const QStringList passwords = {QStringLiteral("abc$"),
                                   QStringLiteral("1234567890123450"),
                                   QStringLiteral("!abc"),
                                   QStringLiteral(":pw"),
                                   QStringLiteral("密码"),
                                   QStringLiteral("pa&ss"),
                                   QString()};
    for (const QString &password : passwords) {
        BeaconrySettings s;
        s.account = QStringLiteral("总部");
        s.password = password;
        s.saveAccount(ini);
        // A fresh IniFile on the same path, so the password is read back from disk and not from
        // the writer's memory.
        const IniFile reread(ini.path());
        EXPECT_EQ(BeaconrySettings::load(reread).password, password) << password.toStdString();
    }
}

TEST(BeaconrySettings, APasswordSavedByAnOlderVersionIsReadAsBefore)
{
    QTemporaryDir folder;
    IniFile ini(folder.filePath(QStringLiteral("Default.ini")));
    // A value scrambled with variant 0 of scramblePassword is still turned back into the plain
    // password by load.
    ini.writeString(QStringLiteral("Beaconry"), QStringLiteral("PassWord"),
                    scramblePassword(QStringLiteral("pa&ss"), 0));
    EXPECT_EQ(BeaconrySettings::load(IniFile(ini.path())).password, QStringLiteral("pa&ss"));
}

TEST(BeaconryAutostart, EntryIsWrittenAndRemoved)
{
    QTemporaryDir config;
    Autostart autostart(QStringLiteral("Beaconry"), config.path());
    // The entry lives at autostart/<name>.desktop inside the configuration folder given to
    // Autostart.
    EXPECT_EQ(autostart.entryPath(), config.filePath(QStringLiteral("autostart/Beaconry.desktop")));
    EXPECT_FALSE(autostart.exists());

    autostart.create(QStringLiteral("/opt/my apps/beaconry"),
                     {QStringLiteral("-auto"), QStringLiteral("--home"), QStringLiteral("/srv/程序 \"1\"")});
    ASSERT_TRUE(autostart.exists());
    QFile file(autostart.entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QLatin1String("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QLatin1String("Type=Application\n")));
    // Each part of Exec is wrapped in double quotes, and an embedded quote becomes a backslash and
    // a quote.
    EXPECT_TRUE(
        text.contains(QStringLiteral("Exec=\"/opt/my apps/beaconry\" \"-auto\" \"--home\" \"/srv/程序 \\\"1\\\"\"\n")))
        << text.toStdString();

    autostart.remove();
    EXPECT_FALSE(autostart.exists());
    autostart.remove(); // removing twice is harmless
    EXPECT_FALSE(autostart.exists());
}

TEST(BeaconryAutostart, ExecQuotingEscapesSpecialCharacters)
{
    const QString entry = Autostart::desktopEntry(QStringLiteral("B"), QStringLiteral("/a$b/c`d\\e%f"), {});
    // Inside quotes, $ and ` get a backslash, a single backslash becomes four and % is doubled.
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/a\\$b/c\\`d\\\\\\\\e%%f\"\n"))) << entry.toStdString();
}

} // namespace
