/*
 * Tests FormMain, the MDI main window that pairs each open child window with a tab after the
 * navigator tab. Menu items run through runMenuItem, actions, triggers or navigator links, and
 * only if the comma-separated menuRights list grants them, apart from items that always open.
 * Dialogs are swapped in with registerDialog. Questions are answered from the message sink's
 * replies, and outside programs and links go to a recording launcher. The tests also cover the
 * checks before switching user or account set, the exit questions and backup, and the start of the
 * updater.
 */
#include "depotrix/shell/DataModule.h"
#include "depotrix/shell/mainwindow/FormMain.h"
#include "depotrix/shell/mainwindow/FormNavigator.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FormMainTest : public ::testing::Test {
protected:
    // Login state is filled in before FormMain is built. The later tests that change it call
    // applyMenuRights to take the change into account.
    void SetUp() override
    {
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("001");
        s.currentUserName = QStringLiteral("张三");
        s.accountSetName = QStringLiteral("演示帐套");
        // The granted codes are quoted and separated by commas. KC_DBD, TB_DB and XT_UpdateSoft
        // are absent.
        s.menuRights = QStringLiteral("'XT','YW','ZL','RK_RKD','CK_CKD','ZL_SPZL','XT_ReLogin','XT_ChangeZT','XT_Backup'");
        window = std::make_unique<FormMain>(dm);
        window->resize(1000, 700);
        window->show();
        // The navigator becomes the first tab, index 0, titled 导航窗口.
        window->showNavigator();
    }

    QStringList tabTitles() const
    {
        QStringList titles;
        for (int i = 0; i < window->tabs()->count(); ++i)
            titles << window->tabs()->tabText(i);
        return titles;
    }

    void closeChild(const QString &name)
    {
        QMdiSubWindow *child = window->openChild(name);
        ASSERT_NE(child, nullptr);
        // Closing only schedules the deletion. Flushing deferred deletes and events lets the tab
        // disappear before the caller checks the tabs.
        child->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    // Members are built in declaration order, so dm comes after the folder, sink and launcher it
    // takes. The window is declared last and so is destroyed first.
    DataModule dm{folder.path(), messages, launcher};
    std::unique_ptr<FormMain> window;
};

TEST_F(FormMainTest, OpeningAnItemTwiceKeepsOneWindowAndOneTab)
{
    window->runMenuItem(QStringLiteral("RK_RKD"));
    QMdiSubWindow *first = window->openChild(QStringLiteral("RK_RKD"));
    ASSERT_NE(first, nullptr);
    window->runMenuItem(QStringLiteral("RK_RKD"));
    EXPECT_EQ(window->openChild(QStringLiteral("RK_RKD")), first);
    // A second run of an open item reuses the same child, so there is still one tab after the
    // navigator.
    EXPECT_EQ(tabTitles(), QStringList({QStringLiteral("导航窗口"), QStringLiteral("入库单")}));
    // The child is tagged with its tab name, ts_ followed by the item code.
    EXPECT_EQ(first->property("depotrixTabWindow").toString(), QStringLiteral("ts_RK_RKD"));
}

TEST_F(FormMainTest, ClosingTheActiveTabShowsItsLeftNeighbourAndOthersKeepTheActiveOne)
{
    window->runMenuItem(QStringLiteral("RK_RKD"));
    window->runMenuItem(QStringLiteral("CK_CKD"));
    window->runMenuItem(QStringLiteral("ZL_SPZL"));
    // With three children open, the last one sits at index 3, after the navigator at 0.
    EXPECT_EQ(window->tabs()->currentIndex(), 3);
    closeChild(QStringLiteral("ZL_SPZL"));
    // Closing the active tab activates its left neighbour, CK_CKD at index 2, and makes it the
    // active subwindow.
    EXPECT_EQ(window->tabs()->currentIndex(), 2);
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), window->openChild(QStringLiteral("CK_CKD")));

    // Closing an inactive tab keeps CK_CKD active, though its index drops from 2 to 1.
    closeChild(QStringLiteral("RK_RKD"));
    EXPECT_EQ(tabTitles(), QStringList({QStringLiteral("导航窗口"), QStringLiteral("出库单")}));
    EXPECT_EQ(window->tabs()->currentIndex(), 1);

    closeChild(QStringLiteral("CK_CKD"));
    EXPECT_EQ(tabTitles(), QStringList{QStringLiteral("导航窗口")});
    EXPECT_EQ(window->tabs()->currentIndex(), 0);
}

TEST_F(FormMainTest, ItemsWithoutTheRightDoNothingFromAnyEntryExceptThoseThatAlwaysOpen)
{
    QAction *stockIn = window->action(QStringLiteral("RK_RKD"));
    QAction *transfer = window->action(QStringLiteral("KC_DBD"));
    ASSERT_TRUE(stockIn && transfer);
    EXPECT_TRUE(stockIn->isEnabled());
    // KC_DBD and TB_DB are not in menuRights, so their actions start disabled.
    EXPECT_FALSE(transfer->isEnabled());
    EXPECT_FALSE(window->action(QStringLiteral("TB_DB"))->isEnabled());

    // Neither runMenuItem, nor a trigger, nor the linked action opens an item the operator lacks.
    window->runMenuItem(QStringLiteral("KC_DBD"));
    transfer->trigger();
    window->action(QStringLiteral("TB_DB"))->trigger();
    EXPECT_EQ(window->openChild(QStringLiteral("KC_DBD")), nullptr);

    auto *navigator = qobject_cast<FormNavigator *>(window->mdiArea()->subWindowList().first()->widget());
    ASSERT_NE(navigator, nullptr);
    // The navigator's link for the transfer is refused like the menu entries, while the link used
    // next opens RK_RKD.
    navigator->followLink(QUrl(QStringLiteral("ShowForm3101")));
    EXPECT_EQ(window->openChild(QStringLiteral("KC_DBD")), nullptr);
    navigator->followLink(QUrl(QStringLiteral("ShowForm1202")));
    EXPECT_NE(window->openChild(QStringLiteral("RK_RKD")), nullptr);
    // The replenishment list opens for everyone.
    navigator->followLink(QUrl(QStringLiteral("ShowForm2103")));
    EXPECT_NE(window->openChild(QStringLiteral("CK_BHD")), nullptr);
    // Links that are not commands go to the desktop, never into the program.
    navigator->followLink(QUrl(QStringLiteral("https://example.org/help")));
    EXPECT_EQ(launcher.opened, QStringList{QStringLiteral("https://example.org/help")});
    navigator->followLink(QUrl(QStringLiteral("ShowForm7777")));
    // An unknown ShowForm code opens nothing, leaving three subwindows: the navigator, RK_RKD and
    // CK_BHD.
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 3);
}

TEST_F(FormMainTest, SwitchingUserIsRefusedWhileOtherWindowsAreOpen)
{
    int dialogs = 0;
    // The registered lambda stands in for the login dialog. It counts each call and changes the
    // user name, so the status panel can be checked.
    window->registerDialog(QStringLiteral("XT_ReLogin"), [&] {
        ++dialogs;
        dm.state().currentUserName = QStringLiteral("李四");
        return int(QDialog::Accepted);
    });
    window->runMenuItem(QStringLiteral("XT_ReLogin"));
    // With only the navigator open, the dialog runs without a message and the status panel shows
    // the new operator.
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("操作员:李四"));

    window->runMenuItem(QStringLiteral("RK_RKD"));
    window->runMenuItem(QStringLiteral("XT_ReLogin"));
    // With RK_RKD open the dialog still runs. Once CK_CKD is also open, switching user is refused
    // with a message, and the account set switch below is refused the same way.
    EXPECT_EQ(dialogs, 2);
    window->runMenuItem(QStringLiteral("CK_CKD"));
    window->runMenuItem(QStringLiteral("XT_ReLogin"));
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(messages.lastText(), QStringLiteral("[切换用户]前，请先关闭所有已打开的窗口!"));
    window->runMenuItem(QStringLiteral("XT_ChangeZT"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("[切换帐套]前，请先关闭所有已打开的窗口!"));
}

TEST_F(FormMainTest, ClosingWithoutAnAccountSetAsksToConfirmAndCancelKeepsTheWindow)
{
    // With no account set open, closing asks for confirmation. No keeps the window open and Yes
    // lets it close.
    messages.replies = {MsgNo};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(messages.lastText(), QStringLiteral("您确认要退出系统吗?"));
    messages.replies = {MsgYes};
    EXPECT_TRUE(window->close());
}

TEST_F(FormMainTest, AFileAccountSetOffersTheBackupAndLogsTheExitBeforeClosing)
{
    // An SQLite main connection with the account set schema is the file account set that makes the
    // exit offer a backup.
    dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
    testsupport::createAccountSetSchema(dm.main());
    int backups = 0;
    window->registerDialog(QStringLiteral("XT_Backup"), [&] { return ++backups; });

    messages.replies = {MsgCancel};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(messages.lastText(), QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?"));
    // Cancel keeps the window open and starts no backup. The question's default button is No.
    EXPECT_EQ(messages.messages.last().defaultButton, MsgNo);
    EXPECT_EQ(backups, 0);

    // A second connection to the same file reads the exit log after dm has closed its own.
    auto log = Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db"))));
    messages.replies = {MsgYes};
    // Yes runs the backup dialog once, closes the main connection and writes the exit entry to
    // GG_LOG exactly once.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(backups, 1);
    EXPECT_FALSE(dm.hasMain() && dm.main().isOpen());
    EXPECT_EQ(log->scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG WHERE CONTENT = ?"), {QStringLiteral("退出系统(后台)")}).toInt(), 1);
}

TEST_F(FormMainTest, WithoutTheBackupRightTheWindowClosesWithoutAQuestion)
{
    // Without XT_Backup, closing asks nothing at all, not even the confirmation the test without
    // an account set gets.
    dm.state().menuRights = QStringLiteral("'RK_RKD'");
    window->applyMenuRights();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(FormMainTest, UpdateAskedStartsTheUpdaterAfterClosing)
{
    // The admin login is what makes XT_UpdateSoft available after applyMenuRights.
    dm.state().currentLoginName = QStringLiteral("admin");
    window->applyMenuRights();
    // Answering No to the update question keeps the window visible and starts no program.
    messages.replies = {MsgNo};
    window->runMenuItem(QStringLiteral("XT_UpdateSoft"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(launcher.started.isEmpty());
    // Two Yes replies answer the two questions. The window hides, and the launcher starts exactly
    // one program.
    messages.replies = {MsgYes, MsgYes};
    window->runMenuItem(QStringLiteral("XT_UpdateSoft"));
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_TRUE(launcher.started.first().program.endsWith(QStringLiteral("patchwell")));
}

TEST_F(FormMainTest, ItemsOfFunctionsStillToComeOpenAPlaceholder)
{
    dm.state().currentLoginName = QStringLiteral("admin");
    window->applyMenuRights();
    // KC_KCBJ opens a child titled with the item's name that holds only a label named
    // PlaceholderText.
    window->runMenuItem(QStringLiteral("KC_KCBJ"));
    QMdiSubWindow *child = window->openChild(QStringLiteral("KC_KCBJ"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("货品库存报警表"));
    auto *text = child->findChild<QLabel *>(QStringLiteral("PlaceholderText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QStringLiteral("暂未提供")));
}

} // namespace
