#include "depotrix/accounts/ui/BackupDialog.h"
#include "depotrix/accounts/ui/RestoreDialog.h"
#include "depotrix/shell/app/DataModule.h"

#include "common/ui/WidgetMessageSink.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/WidgetInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Shows each message in a real box, as the program does, and answers it (yes, else OK) once it has been
// open longer than a progress window waits before it shows; notes whether a progress window was on
// screen then.
class AnsweringBoxes : public MessageSink {
public:
    MsgButton show(const Message &message) override
    {
        texts << message.text;
        QTimer::singleShot(1500, [this] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog *>(window) && window->isVisible())
                    covered = true;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible()) {
                    QAbstractButton *yes = box->button(QMessageBox::Yes);
                    (yes ? yes : box->button(QMessageBox::Ok))->click();
                }
        });
        return WidgetMessageSink().show(message);
    }

    QStringList texts;
    bool covered = false;
};

class ProgressBeforeResultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(home.filePath(QStringLiteral("shop.db")))));
        testsupport::createAccountSetSchema(dm.main());
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("admin");
        s.currentUserCode = QStringLiteral("000");
        s.accountSetName = QStringLiteral("主帐套");
        s.databaseName = home.filePath(QStringLiteral("shop.db"));
        s.serverDate = QDate(2015, 8, 9);
    }

    QTemporaryDir home;
    AnsweringBoxes boxes;
    RecordingLauncher launcher;
    DataModule dm{home.path(), boxes, launcher};
};

// The result of a backup and of a restore is told with no progress window over it: it can be read and
// answered, and the dialogs take keys and clicks again.
TEST_F(ProgressBeforeResultTest, BackupAndRestoreTellTheirResultWithNoProgressWindowOverIt)
{
    {
        BackupDialog backup(dm);
        backup.show();
        ASSERT_TRUE(backup.backUp()) << boxes.texts.join(u'\n').toStdString();
    }
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("数据备份成功！")});
    EXPECT_FALSE(boxes.covered) << "a progress window covered the backup's result";

    RestoreDialog restore(dm);
    restore.show();
    restore.file()->setText(QDir(home.path()).filePath(QStringLiteral("backup/主帐套(20150809).bak")));
    ASSERT_TRUE(restore.restore()) << boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("数据恢复成功！"));
    EXPECT_FALSE(boxes.covered) << "a progress window covered the restore's question or result";
}

// 备份 clicked again while the backup runs starts nothing: the dialog's buttons are off until the
// backup has ended, and then on again; Esc does not close the dialog under its work.
TEST_F(ProgressBeforeResultTest, ASecondClickDuringABackupStartsNothing)
{
    BackupDialog backup(dm);
    backup.setWindowModality(Qt::ApplicationModal);
    backup.show();
    QPushButton *run = nullptr;
    for (QPushButton *button : backup.findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("备份[&B]"))
            run = button;
    ASSERT_NE(run, nullptr);
    bool offWhileRunning = false;
    bool openWhileRunning = false;
    QTimer::singleShot(0, [&] {
        offWhileRunning = !run->isEnabled();
        testsupport::click(run);
        testsupport::press(&backup, Qt::Key_Escape);
        openWhileRunning = backup.isVisible();
    });
    ASSERT_TRUE(backup.backUp()) << boxes.texts.join(u'\n').toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(offWhileRunning) << "备份 could be clicked while the backup ran";
    EXPECT_TRUE(openWhileRunning) << "Esc closed the dialog while the backup ran";
    EXPECT_TRUE(run->isEnabled()) << "备份 stayed off after the backup";
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("数据备份成功！")});
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG_BF")).toInt(), 1);
}

} // namespace
