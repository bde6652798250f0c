#include "depotrix/accounts/ui/BackupDialog.h"
#include "depotrix/accounts/ui/RestoreDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class BackupOnCloseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(home.filePath(QStringLiteral("shop.db")))));
        testsupport::createAccountSetSchema(dm.main());
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("admin");
        s.currentUserCode = QStringLiteral("000");
        s.accountSetName = QStringLiteral("主帐套");
        s.serverDate = QDate(2015, 8, 9);
    }

    QString backupFile() const { return QDir(home.path()).filePath(QStringLiteral("backup/主帐套(20150809).bak")); }

    QTemporaryDir home;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{home.path(), messages, launcher};
};

TEST_F(BackupOnCloseTest, AnsweringYesOnClosingWritesTheBackup)
{
    MainWindow window(dm);
    window.registerDialog(QStringLiteral("XT_Backup"), [&] { return outcomeOf(BackupDialog(dm, &window).exec()); });
    window.show();
    // The backup dialog opens with the day's name; its button is pressed, then it is left.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<BackupDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileName()->text(), QStringLiteral("主帐套(20150809).bak"));
        EXPECT_TRUE(dialog->backUp());
        dialog->reject();
    });
    messages.replies = {MsgYes};
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(QFile::exists(backupFile()));
    EXPECT_TRUE(std::any_of(messages.messages.cbegin(), messages.messages.cend(),
                            [](const Message &m) { return m.text == QStringLiteral("数据备份成功！"); }));
}

// With no folder set, the field shows where the backup goes (backup/ of the program folder) and a
// backup goes there; the setting stays empty, so a moved program folder still finds its backups.
TEST_F(BackupOnCloseTest, AnEmptyFolderFieldShowsTheDefaultBackupFolder)
{
    BackupDialog dialog(dm);
    EXPECT_EQ(dialog.folder()->text(), QString());
    EXPECT_EQ(dialog.folder()->placeholderText(),
              QDir::toNativeSeparators(QDir(home.path()).filePath(QStringLiteral("backup"))));
    ASSERT_TRUE(dialog.backUp());
    EXPECT_TRUE(QFile::exists(backupFile()));
    dialog.reject();
    EXPECT_EQ(BackupSettings::load(dm.settings()).localFolder, QString());
}

TEST_F(BackupOnCloseTest, TheRestoreDialogRestoresTheChosenBackup)
{
    {
        BackupDialog backup(dm);
        ASSERT_TRUE(backup.backUp());
    }
    dm.main().exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = '改过的名称'"));
    RestoreDialog dialog(dm);
    ASSERT_EQ(dialog.log().rowCount(), 1);
    // The file column keeps the name's end in sight however deep the folder lies.
    QTableView *view = dialog.findChild<DataGrid *>()->view();
    const int fileColumn = dialog.log().rows().fieldIndex(QStringLiteral("BF_FILE"));
    const QString path = dialog.log().rows().text(0, QStringLiteral("BF_FILE"));
    const QString shown = view->fontMetrics().elidedText(path, view->textElideMode(), view->columnWidth(fileColumn));
    EXPECT_TRUE(shown.endsWith(QFileInfo(path).fileName())) << shown.toStdString();
    dialog.log().setSelected(dm.main(), 0, true);
    dialog.file()->setText(dialog.log().file(0));
    messages.replies = {MsgYes};
    EXPECT_TRUE(dialog.restore());
    EXPECT_TRUE(dm.main().scalar(QStringLiteral("SELECT DWMC FROM GG_XTBL")).toString().isEmpty());
    // The list is read again from the restored account set, whose log was copied before the
    // backup's own row was written.
    EXPECT_EQ(dialog.log().rowCount(), 0);
}

} // namespace
