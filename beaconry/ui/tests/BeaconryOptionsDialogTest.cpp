/*
 * Tests that the options dialog checks the backup time on OK. A fixture builds a fake service, a
 * client with a 3000 timeout, and a settings file and autostart folder inside a temporary folder.
 * confirmWithTime opens a fresh dialog on the stored settings, finds the backupTime edit, records
 * what it showed, and then presses OK.
 */
#include "beaconry/ui/BeaconryOptionsDialog.h"
#include "beaconry/Autostart.h"

#include "beaconry/tests/FakeIpService.h"

#include "common/IniFile.h"
#include "common/ipservice/IpServiceClient.h"
#include "testsupport/RecordingMessageSink.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class OptionsDialogTest : public ::testing::Test {
protected:
    OptionsDialogTest()
        : client(service.baseUrl(), 3000), ini(folder.filePath(QStringLiteral("Default.ini"))),
          autostart(QStringLiteral("Beaconry"), folder.filePath(QStringLiteral("config")))
    {
    }

    // Opens the dialog on the stored settings, types `time` as the backup time and presses OK.
    bool confirmWithTime(const QString &time)
    {
        BeaconryOptionsDialog dialog(client, ini, autostart, {QStringLiteral("-auto")}, messages);
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("backupTime"));
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return false;
        shownTime = edit->text();
        // A null time leaves the edit alone, so OK runs on whatever value the dialog loaded.
        if (!time.isNull())
            edit->setText(time);
        // accept is called without exec, so the dialog's result alone tells whether OK was
        // accepted.
        QMetaObject::invokeMethod(&dialog, "accept");
        return dialog.result() == QDialog::Accepted;
    }

    QString storedTime() const { return ini.readString(QStringLiteral("Backup"), QStringLiteral("Time")); }

    // Declaration order matters: the client is built from the service's URL, and the ini file and
    // autostart from the folder, so those members come first.
    FakeIpService service;
    IpServiceClient client;
    QTemporaryDir folder;
    IniFile ini;
    Autostart autostart;
    RecordingMessageSink messages;
    QString shownTime;
};

TEST_F(OptionsDialogTest, ABadBackupTimeIsRefused)
{
    ini.writeString(QStringLiteral("Backup"), QStringLiteral("Time"), QStringLiteral("21:15"));
    // A wrong separator, hour 24, letters and an empty field must each give exactly one message
    // and leave the stored 21:15 in place.
    for (const QString &time :
         {QStringLiteral("8.00"), QStringLiteral("24:00"), QStringLiteral("ab:cd"), QStringLiteral("")}) {
        messages.messages.clear();
        EXPECT_FALSE(confirmWithTime(time)) << time.toStdString();
        ASSERT_EQ(messages.messages.size(), 1) << time.toStdString();
        EXPECT_EQ(messages.lastText(), QStringLiteral("[备份时间]必须是00:00到23:59之间的时间！"));
        EXPECT_EQ(storedTime(), QStringLiteral("21:15")) << "nothing is written";
    }
}

TEST_F(OptionsDialogTest, AGoodTimeIsStoredInItsTwoDigitForm)
{
    // A one-digit hour is accepted without a message and stored padded, as 07:05.
    EXPECT_TRUE(confirmWithTime(QStringLiteral("7:05")));
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(storedTime(), QStringLiteral("07:05"));
}

TEST_F(OptionsDialogTest, ABadStoredTimeIsShownAsItStandsAndNotReplaced)
{
    // A bad time already in the file is shown unchanged, OK is refused with one message, and the
    // file keeps 8.00.
    ini.writeString(QStringLiteral("Backup"), QStringLiteral("Time"), QStringLiteral("8.00"));
    EXPECT_FALSE(confirmWithTime(QString())); // OK without touching the time
    EXPECT_EQ(shownTime, QStringLiteral("8.00"));
    EXPECT_EQ(storedTime(), QStringLiteral("8.00"));
    EXPECT_EQ(messages.messages.size(), 1);
}

} // namespace
