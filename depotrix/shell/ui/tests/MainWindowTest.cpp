/*
 * Tests the main window's handling of child windows, tabs, menu rights, navigator links, user and
 * account-set switching, closing, helper launches and key routing. The fixture creates a
 * DataModule on a temporary folder, with a recording message sink and launcher, so the tests can
 * inspect messages and launches. Login state and the rights string are set before the window is
 * built. Child forms and dialogs are joined to menu items through factories registered by name.
 * runMenuItem and navigator links both go through those registrations. openChild returns the open
 * subwindow for an item, or null when none is open.
 */
#include "depotrix/shell/ui/mainwindow/MainWindow.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/app/Updater.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/mainwindow/MenuTable.h"
#include "depotrix/shell/rights/RightsStore.h"
#include "depotrix/shell/rights/RightsString.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/mainwindow/NavigatorView.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"
#include "depotrix/shell/ui/rights/RightsCheckTree.h"
#include "depotrix/shell/ui/rights/RightsEditorForm.h"

#include "depotrix/shell/tests/RightsTables.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/QtWarnings.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("001");
        s.currentUserName = QStringLiteral("张三");
        s.accountSetName = QStringLiteral("演示帐套");
        // The rights string is a comma-separated list of quoted item names. Items left out of it,
        // such as KC_DBD and TB_DB, are expected to be disabled.
        s.menuRights = QStringLiteral(
            "'XT','YW','ZL','RK_RKD','CK_CKD','ZL_SPZL','XT_ReLogin','XT_ChangeZT','XT_Backup'");
        window = std::make_unique<MainWindow>(dm);
        // Stand-ins for the forms the program joins to these items; the window's protocol is what
        // these tests look at.
        for (const char *item : {"RK_RKD", "CK_CKD", "ZL_SPZL"})
            window->registerChildForm(QString::fromLatin1(item), [] { return new QWidget; });
        // The replenishment dialog only counts its runs and reports Cancelled. replenishmentRuns
        // later shows whether a navigator link reached it.
        window->registerDialog(QStringLiteral("CK_BHD"), [this] {
            ++replenishmentRuns;
            return DialogOutcome::Cancelled;
        });
        window->resize(1000, 700);
        window->show();
        // The navigator becomes the first subwindow, and its tab 导航窗口 is at index 0 in every test.
        window->showNavigator();
    }

    QStringList tabTitles() const
    {
        QStringList titles;
        for (int i = 0; i < window->tabs()->count(); ++i)
            titles << window->tabs()->tabText(i);
        return titles;
    }

    // Opens nothing; it looks up an already open child, closes it, and then flushes deferred
    // deletes and pending events. Without the flush, the tab removal and the neighbour activation
    // would not be visible yet. A failing ASSERT here returns from this helper only, not from the
    // test.
    void closeChild(const QString &name)
    {
        QMdiSubWindow *child = window->openChild(name);
        ASSERT_NE(child, nullptr);
        child->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Declared before dm, as are messages and launcher, so they are constructed first. dm's
    // initializer uses all three.
    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
    // Declared after dm, so the window is destroyed before the DataModule it was built on.
    std::unique_ptr<MainWindow> window;
    int replenishmentRuns = 0;
};

TEST_F(MainWindowTest, OpeningAnItemTwiceKeepsOneWindowAndOneTab)
{
    window->runMenuItem(QStringLiteral("RK_RKD"));
    QMdiSubWindow *first = window->openChild(QStringLiteral("RK_RKD"));
    ASSERT_NE(first, nullptr);
    window->runMenuItem(QStringLiteral("RK_RKD"));
    // The second run reuses the open subwindow instead of making another, so there is still just
    // one tab.
    EXPECT_EQ(window->openChild(QStringLiteral("RK_RKD")), first);
    EXPECT_EQ(tabTitles(), QStringList({QStringLiteral("导航窗口"), QStringLiteral("入库单")}));
    // The tab key stored on the subwindow is "ts_" followed by the item name.
    EXPECT_EQ(first->property("depotrixTabWindow").toString(), QStringLiteral("ts_RK_RKD"));
}

// The tabs are 0 for the navigator and 1 to 3 for RK_RKD, CK_CKD and ZL_SPZL. Closing ZL_SPZL, the
// active one at 3, activates CK_CKD at 2. Closing RK_RKD, which is inactive, leaves CK_CKD active,
// and it shifts to index 1.
TEST_F(MainWindowTest, ClosingTheActiveTabShowsItsLeftNeighbourAndOthersKeepTheActiveOne)
{
    window->runMenuItem(QStringLiteral("RK_RKD"));
    window->runMenuItem(QStringLiteral("CK_CKD"));
    window->runMenuItem(QStringLiteral("ZL_SPZL"));
    EXPECT_EQ(window->tabs()->currentIndex(), 3);
    closeChild(QStringLiteral("ZL_SPZL"));
    EXPECT_EQ(window->tabs()->currentIndex(), 2);
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), window->openChild(QStringLiteral("CK_CKD")));

    closeChild(QStringLiteral("RK_RKD"));
    EXPECT_EQ(tabTitles(), QStringList({QStringLiteral("导航窗口"), QStringLiteral("出库单")}));
    EXPECT_EQ(window->tabs()->currentIndex(), 1);

    closeChild(QStringLiteral("CK_CKD"));
    EXPECT_EQ(tabTitles(), QStringList{QStringLiteral("导航窗口")});
    EXPECT_EQ(window->tabs()->currentIndex(), 0);
}

TEST_F(MainWindowTest, ItemsWithoutTheRightOpenFromNoEntryExceptThoseThatAlwaysOpen)
{
    QAction *stockIn = window->action(QStringLiteral("RK_RKD"));
    QAction *transfer = window->action(QStringLiteral("KC_DBD"));
    ASSERT_TRUE(stockIn && transfer);
    EXPECT_TRUE(stockIn->isEnabled());
    EXPECT_FALSE(transfer->isEnabled());
    EXPECT_FALSE(window->action(QStringLiteral("TB_DB"))->isEnabled());

    // Neither runMenuItem nor triggering the disabled actions opens the form or shows a message.
    window->runMenuItem(QStringLiteral("KC_DBD"));
    transfer->trigger();
    window->action(QStringLiteral("TB_DB"))->trigger();
    EXPECT_EQ(window->openChild(QStringLiteral("KC_DBD")), nullptr);

    auto *navigator = qobject_cast<NavigatorView *>(window->mdiArea()->subWindowList().first()->widget());
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(messages.messages.isEmpty()) << "a greyed menu item cannot be clicked";
    // The link for 3101 is checked against KC_DBD. Unlike the menu, it reports why nothing opens.
    navigator->followLink(QUrl(QStringLiteral("ShowForm3101")));
    EXPECT_EQ(window->openChild(QStringLiteral("KC_DBD")), nullptr);
    ASSERT_EQ(messages.messages.size(), 1) << "its link says why nothing opens";
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("对不起，您没有[调拨单]操作权限！\r\r请在[系统维护->权限设置->菜单]中设置！"));
    EXPECT_EQ(messages.messages.last().icon, MsgIcon::Warning);
    messages.messages.clear();
    // The test expects link 1202 to open RK_RKD, which the rights string grants.
    navigator->followLink(QUrl(QStringLiteral("ShowForm1202")));
    EXPECT_NE(window->openChild(QStringLiteral("RK_RKD")), nullptr);
    // The replenishment list opens for everyone.
    navigator->followLink(QUrl(QStringLiteral("ShowForm2103")));
    EXPECT_EQ(replenishmentRuns, 1);
    // Links that are not commands go to the desktop, never into the program.
    navigator->followLink(QUrl(QStringLiteral("https://example.org/help")));
    EXPECT_EQ(launcher.opened, QStringList{QStringLiteral("https://example.org/help")});
    // An unknown form number opens nothing and says nothing. The window count stays at 2, the
    // navigator plus RK_RKD.
    navigator->followLink(QUrl(QStringLiteral("ShowForm7777")));
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(replenishmentRuns, 1);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(MainWindowTest, SwitchingUserIsRefusedWhileOtherWindowsAreOpen)
{
    int dialogs = 0;
    window->registerDialog(QStringLiteral("XT_ReLogin"), [&] {
        ++dialogs;
        dm.state().currentUserName = QStringLiteral("李四");
        return DialogOutcome::Accepted;
    });
    // With only the navigator open, the dialog runs. The status panel then shows the name the
    // dialog stored.
    window->runMenuItem(QStringLiteral("XT_ReLogin"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages.messages.isEmpty());
    // The same label as at login.
    EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("操作员：李四"));

    window->runMenuItem(QStringLiteral("RK_RKD"));
    // One open form does not block the switch; the dialog runs again. The following test shows
    // that the form is closed first.
    window->runMenuItem(QStringLiteral("XT_ReLogin"));
    EXPECT_EQ(dialogs, 2);
    window->runMenuItem(QStringLiteral("RK_RKD"));
    window->runMenuItem(QStringLiteral("CK_CKD"));
    // With two forms open the switch is refused before the dialog runs, and the same holds for the
    // account-set switch.
    window->runMenuItem(QStringLiteral("XT_ReLogin"));
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(messages.lastText(), QStringLiteral("[切换用户]前，请先关闭所有已打开的窗口!"));
    window->runMenuItem(QStringLiteral("XT_ChangeZT"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("[切换帐套]前，请先关闭所有已打开的窗口!"));
}

// A window opened under the previous operator's rights would show the next one what they allowed.
TEST_F(MainWindowTest, SwitchingUserClosesTheWindowLeftOpenUnlessItKeepsUnsavedWork)
{
    // A form whose unsaved work the user chooses to keep refuses to close.
    class KeepsWork : public QWidget {
    public:
        // While keep is true, closeEvent rejects the close, like a form whose user keeps unsaved
        // work.
        bool keep = true;

    protected:
        void closeEvent(QCloseEvent *event) override { event->setAccepted(!keep); }
    };
    KeepsWork *goods = nullptr;
    // The factory stores the new form so the test can clear keep later.
    window->registerChildForm(QStringLiteral("ZL_SPZL"), [&goods] { return goods = new KeepsWork; });
    QString shownAtLogin;
    // The dialog records whether only the navigator remained when it ran, which shows the forms
    // were closed before login.
    window->registerDialog(QStringLiteral("XT_ReLogin"), [&] {
        shownAtLogin = window->mdiArea()->subWindowList().size() == 1 ? QStringLiteral("navigator only")
                                                                      : QStringLiteral("forms open");
        return DialogOutcome::Accepted;
    });

    window->runMenuItem(QStringLiteral("RK_RKD"));
    window->runMenuItem(QStringLiteral("XT_ReLogin"));
    // Flushes the closed subwindow's deferred delete so openChild and the tab list no longer see
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownAtLogin, QStringLiteral("navigator only"));
    EXPECT_EQ(window->openChild(QStringLiteral("RK_RKD")), nullptr);
    EXPECT_EQ(tabTitles(), QStringList{QStringLiteral("导航窗口")});

    shownAtLogin.clear();
    window->runMenuItem(QStringLiteral("ZL_SPZL"));
    window->runMenuItem(QStringLiteral("XT_ReLogin"));
    // The form refused to close, so the dialog never ran.
    EXPECT_TRUE(shownAtLogin.isEmpty()) << "no login while a form stays open";
    EXPECT_NE(window->openChild(QStringLiteral("ZL_SPZL")), nullptr);
    goods->keep = false;
    window->runMenuItem(QStringLiteral("XT_ReLogin"));
    EXPECT_EQ(shownAtLogin, QStringLiteral("navigator only"));
}

TEST_F(MainWindowTest, ClosingWithoutAnAccountSetAsksToConfirmAndCancelKeepsTheWindow)
{
    // Without a main connection, closing asks one yes/no question. No makes close() return false.
    messages.replies = {MsgNo};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(messages.lastText(), QStringLiteral("您确认要退出系统吗?"));
    messages.replies = {MsgYes};
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindowTest, AFileAccountSetOffersTheBackupAndLogsTheExitBeforeClosing)
{
    // An SQLite file account set in the temporary folder leads closing into the backup question.
    dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
    testsupport::createAccountSetSchema(dm.main());
    int backups = 0;
    window->registerDialog(QStringLiteral("XT_Backup"), [&] {
        ++backups;
        return DialogOutcome::Accepted;
    });

    // Cancel keeps the window, and No is the default button. The backup dialog is not run.
    messages.replies = {MsgCancel};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(messages.lastText(), QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?"));
    EXPECT_EQ(messages.messages.last().defaultButton, MsgNo);
    EXPECT_EQ(backups, 0);

    // A second connection is opened before closing, because the window closes dm's main
    // connection. The exit log entry is read through this one.
    auto log = Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db"))));
    messages.replies = {MsgYes};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(backups, 1);
    EXPECT_FALSE(dm.hasMain() && dm.main().isOpen());
    EXPECT_EQ(
        log->scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG WHERE CONTENT = ?"), {QStringLiteral("退出系统(后台)")})
            .toInt(),
        1);
}

// Without XT_Backup in the rights, closing asks nothing at all, not even the confirmation
// question.
TEST_F(MainWindowTest, WithoutTheBackupRightTheWindowClosesWithoutAQuestion)
{
    dm.state().menuRights = QStringLiteral("'RK_RKD'");
    window->applyMenuRights();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(MainWindowTest, UpdateAskedStartsTheUpdaterAfterClosing)
{
    // The test switches the login to admin and reapplies rights before running XT_UpdateSoft,
    // which is not in the rights string.
    dm.state().currentLoginName = QStringLiteral("admin");
    window->applyMenuRights();
    // Answering No keeps the window shown and starts nothing.
    messages.replies = {MsgNo};
    window->runMenuItem(QStringLiteral("XT_UpdateSoft"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(launcher.started.isEmpty());
    // Two replies are queued because this path asks more than once before the window closes.
    messages.replies = {MsgYes, MsgYes};
    window->runMenuItem(QStringLiteral("XT_UpdateSoft"));
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(launcher.started.first().program, updaterProgramPath());
    // The updater is told the program folder through --home.
    EXPECT_EQ(launcher.started.first().arguments, (QStringList{QStringLiteral("--home"), folder.path()}));
}

// The navigator fills the child area and follows it when the window grows or shrinks.
TEST_F(MainWindowTest, TheNavigatorFollowsTheChildAreasSize)
{
    // The navigator subwindow is found by its object name.
    QMdiSubWindow *navigator = window->mdiArea()->findChild<QMdiSubWindow *>(QStringLiteral("NavigatorView"));
    ASSERT_NE(navigator, nullptr);
    for (const QSize size : {QSize(1200, 850), QSize(900, 600)}) {
        window->resize(size);
        // Lets the resize reach the MDI area before its viewport size is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(navigator->geometry(), QRect(QPoint(0, 0), window->mdiArea()->viewport()->size()));
    }
}

TEST_F(MainWindowTest, ClosingTheNavigatorAndReturningToItsTabBringsItBack)
{
    window->runMenuItem(QStringLiteral("RK_RKD"));
    QMdiSubWindow *navigator = window->mdiArea()->findChild<QMdiSubWindow *>(QStringLiteral("NavigatorView"));
    ASSERT_NE(navigator, nullptr);
    navigator->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The closed navigator was deleted, not hidden.
    ASSERT_EQ(window->mdiArea()->findChild<QMdiSubWindow *>(QStringLiteral("NavigatorView")), nullptr);

    // Selecting tab 0 creates a new navigator subwindow, which is why it is looked up again.
    window->tabs()->setCurrentIndex(0);
    QMdiSubWindow *again = window->mdiArea()->findChild<QMdiSubWindow *>(QStringLiteral("NavigatorView"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    // The stock-in window keeps its own tab.
    window->tabs()->setCurrentIndex(1);
    EXPECT_EQ(window->mdiArea()->activeSubWindow(), window->openChild(QStringLiteral("RK_RKD")));
}

TEST_F(MainWindowTest, AMissingHelperProgramOrManualIsReported)
{
    struct Case {
        const char *item;
        // An empty setting skips the key check below; *c.setting is false only for "".
        const char *setting; // [Public] key of the command, empty for the manual
        const char *text;
    };
    const Case cases[] = {
        {"FZ_JSQ", "Calculator", "无法启动计算器程序[gnome-calculator]！"},
        {"XT_Protect", "ScreenSaver", "无法启动屏幕保护程序[xdg-screensaver]！"},
        {"Help_Help", "", "无法打开操作手册文件["},
    };
    // Every launch now fails, so every case must produce exactly one warning.
    launcher.result = false;
    for (const Case &c : cases) {
        messages.messages.clear();
        window->runMenuItem(QString::fromUtf8(c.item));
        ASSERT_EQ(messages.messages.size(), 1) << c.item;
        EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8(c.text)))
            << c.item << " " << messages.lastText().toStdString();
        EXPECT_EQ(messages.messages.last().icon, MsgIcon::Warning);
        if (*c.setting) {
            EXPECT_TRUE(messages.lastText().contains(QStringLiteral("[Public]") + QString::fromUtf8(c.setting)))
                << c.item;
        }
    }

    // A configured command names itself; one that starts says nothing.
    dm.settings().writeString(QStringLiteral("Public"), QStringLiteral("Calculator"), QStringLiteral("kcalc --nofork"));
    messages.messages.clear();
    window->runMenuItem(QStringLiteral("FZ_JSQ"));
    // The first word of the configured command is the program, and the rest are arguments: "kcalc
    // --nofork" gives program kcalc with the argument --nofork.
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("无法启动计算器程序[kcalc]！")));
    launcher.result = true;
    messages.messages.clear();
    window->runMenuItem(QStringLiteral("FZ_JSQ"));
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(launcher.started.last().program, QStringLiteral("kcalc"));
    EXPECT_EQ(launcher.started.last().arguments, QStringList{QStringLiteral("--nofork")});
}

// The manual the program ships is handed to the desktop's browser, written first when it is missing;
// a manual already in the program folder (perhaps the user's own) is opened as it is.
TEST_F(MainWindowTest, TheManualIsOpenedWithoutAWordAndWrittenWhenMissing)
{
    // The manual's path in the program folder is built from the product title and the edition
    // label.
    const QString manual = dm.path(dm.state().productTitle + QStringLiteral("操作手册-") + dm.state().editionLabel
                                   + QStringLiteral(".htm"));
    ASSERT_FALSE(QFile::exists(manual));
    window->runMenuItem(QStringLiteral("Help_Help"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(launcher.opened, QStringList{QUrl::fromLocalFile(manual).toString()});
    QFile file(manual);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString shipped = QString::fromUtf8(file.readAll());
    file.close();
    EXPECT_TRUE(shipped.contains(QStringLiteral("<title>Depotrix 仓库管理 操作手册</title>")));
    EXPECT_TRUE(shipped.contains(QStringLiteral("入库单")));

    // The file is overwritten with the user's own content. The second run opens it again without
    // rewriting it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<p>own</p>");
    file.close();
    window->runMenuItem(QStringLiteral("Help_Help"));
    EXPECT_EQ(launcher.opened.size(), 2);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<p>own</p>"));
}

TEST_F(MainWindowTest, RegisteredFormsFillTheChildAreaOrTakeThePlaceTheyAskFor)
{
    // Admin login with reapplied rights, so these items run as admin.
    dm.state().currentLoginName = QStringLiteral("admin");
    window->applyMenuRights();
    window->registerChildForm(QStringLiteral("XT_DJGS"), [] { return new QWidget; });
    window->runMenuItem(QStringLiteral("XT_DJGS"));
    const MainLayout layout = window->layoutValues();
    // The default placement fills the child area at its origin, clientWidth wide and
    // childAreaHeight() high.
    EXPECT_EQ(window->openChild(QStringLiteral("XT_DJGS"))->geometry(),
              QRect(0, 0, layout.clientWidth, layout.childAreaHeight()));

    window->registerChildForm(
        QStringLiteral("XT_BBGS"), [] { return new QWidget; }, ChildPlace::TopLeft);
    window->runMenuItem(QStringLiteral("XT_BBGS"));
    EXPECT_EQ(window->openChild(QStringLiteral("XT_BBGS"))->geometry().topLeft(), QPoint(0, 0));
    // The top-left form keeps its own width, which is narrower than the client area.
    EXPECT_LT(window->openChild(QStringLiteral("XT_BBGS"))->width(), layout.clientWidth);

    window->registerChildForm(
        QStringLiteral("KC_KCBJ"),
        [] {
            auto *form = new QWidget;
            form->resize(400, 200);
            return form;
        },
        ChildPlace::Centre);
    window->runMenuItem(QStringLiteral("KC_KCBJ"));
    const QRect centred = window->openChild(QStringLiteral("KC_KCBJ"))->geometry();
    // For example, a client width of 980 and a form 400 wide give a left edge of (980 - 400) / 2 =
    // 290.
    EXPECT_EQ(centred.left(), (layout.clientWidth - centred.width()) / 2);
    // It keeps the size it chose for itself.
    EXPECT_GE(centred.width(), 400);
    EXPECT_GE(centred.height(), 200);

    // A centred form opens wide enough to show its grid's columns.
    CachedDataSet rows;
    // Six columns of display width 100 add up to 600, which is where the width bound below comes
    // from.
    for (int c = 0; c < 6; ++c)
        rows.addField(
            {.name = QStringLiteral("F%1").arg(c), .label = QStringLiteral("栏目%1").arg(c), .displayWidth = 100});
    window->registerChildForm(
        QStringLiteral("ZL_CK"),
        [&rows] {
            auto *form = new QWidget;
            auto *grid = new DataGrid;
            grid->setDataSet(&rows);
            (new QVBoxLayout(form))->addWidget(grid);
            return form;
        },
        ChildPlace::Centre);
    // The window is widened so the child area can hold the 600-wide form.
    window->resize(1200, 800);
    window->runMenuItem(QStringLiteral("ZL_CK"));
    EXPECT_GE(window->openChild(QStringLiteral("ZL_CK"))->width(), 600);
    // rows is local to this test, but the window belongs to the fixture. The form and its grid are
    // closed and deleted so they do not outlive the data set they point at.
    window->openChild(QStringLiteral("ZL_CK"))->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every item of the main menu, submenus included, is granted by its own key: ticked in the rights
// editor it is stored, enabled for the employee, and shown ticked again.
TEST_F(MainWindowTest, AWholeMenuGrantedInTheRightsEditorIsEnabledAndReloadsTicked)
{
    dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("rights.db")))));
    createRightsTables(dm.main());
    // Employee 001 logs in as zhang, matching the fixture's login name, and has an empty QXZ.
    dm.main().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, QXZ) VALUES ('001', ?, 'zhang', '')"),
                   {QStringLiteral("张三")});
    {
        // The editor is scoped so it is destroyed after saving and before the rights are reloaded.
        RightsEditorForm editor(dm.main(), dm.state(), messages, menuEntries(window->menuBar()));
        ASSERT_TRUE(editor.selectHolder(QStringLiteral("001")));
        editor.checkAllOnPage(true);
        editor.save();
    }
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));

    // granted holds the stored menu rights of employee 001, as the editor saved them.
    const RightsSet granted(loadHolderRights(dm.main(), RightsHolder::Employee, QStringLiteral("001")).value().menu);
    reloadLoginRights(dm.main(), dm.state());
    window->applyMenuRights();
    for (const MenuItem &item : mainMenu()) {
        if (item.kind == MenuKind::Separator)
            continue;
        EXPECT_TRUE(granted.contains(item.name)) << item.name.toStdString();
        EXPECT_TRUE(window->action(item.name)->isEnabled()) << item.name.toStdString();
    }

    RightsEditorForm reopened(dm.main(), dm.state(), messages, menuEntries(window->menuBar()));
    ASSERT_TRUE(reopened.selectHolder(QStringLiteral("001")));
    qsizetype nodes = 0;
    for (QTreeWidgetItemIterator it(reopened.findChild<RightsCheckTree *>()); *it; ++it, ++nodes)
        EXPECT_TRUE(RightsCheckTree::isChecked(*it)) << (*it)->text(0).toStdString();
    // The reopened tree has exactly one checked node per non-separator menu item.
    EXPECT_EQ(nodes, std::count_if(mainMenu().cbegin(), mainMenu().cend(),
                                   [](const MenuItem &item) { return item.kind != MenuKind::Separator; }));
}

// Every item is joined to its form where the program starts; an item left out opens no window of
// its own and names itself, whichever way it would have opened.
TEST_F(MainWindowTest, AnItemWithoutItsFormOpensNothingAndNamesItself)
{
    // Admin login, so every listed item is enabled. None of them has a registered form or dialog
    // in this fixture.
    dm.state().currentLoginName = QStringLiteral("admin");
    window->applyMenuRights();
    const struct {
        const char *item;
        const char *caption;
    } cases[] = {
        {"KC_KCBJ", "货品库存报警表"}, // a child window
        {"XT_ChangePass", "密码修改"}, // a dialog
        {"XT_ChangeZT", "帐套切换"},   // a dialog the window follows up
        {"XT_Option", "帐套选项"},     {"XT_Restore", "数据恢复"},
        {"XT_UpdateDB", "帐套升级"},   {"XT_ReLogin", "用户切换"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        messages.messages.clear();
        window->runMenuItem(QString::fromLatin1(c.item));
        EXPECT_EQ(window->openChild(QString::fromLatin1(c.item)), nullptr);
        // Only the navigator remains, and only its tab, whichever way the item would have opened.
        EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
        EXPECT_EQ(tabTitles(), QStringList{QStringLiteral("导航窗口")});
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages.last().icon, MsgIcon::Warning);
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("打开[%1]失败！").arg(QString::fromUtf8(c.caption))))
            << messages.lastText().toStdString();
        EXPECT_TRUE(messages.lastText().contains(QString::fromLatin1(c.item))) << messages.lastText().toStdString();
    }
}

// Alt and a tool button's letter run the button of the form that has the focus, though another open
// form and the main menu (帮助(&H)) use the same letter; outside the forms the menu takes it.
TEST_F(MainWindowTest, AltAndAToolButtonsLetterRunTheFocusedFormsButton)
{
    dm.state().currentLoginName = QStringLiteral("admin");
    window->applyMenuRights();
    int runs[2] = {0, 0};
    QLineEdit *edits[2] = {nullptr, nullptr};
    const QString items[2] = {QStringLiteral("XT_DJGS"), QStringLiteral("XT_BBGS")};
    for (int i = 0; i < 2; ++i) {
        // Both forms carry a toolbar action with mnemonic H, the same letter as the 帮助(&H) menu.
        window->registerChildForm(items[i], [&runs, &edits, i] {
            auto *form = new QWidget;
            auto *layout = new QVBoxLayout(form);
            auto *bar = new QToolBar(form);
            layout->addWidget(bar);
            QObject::connect(bar->addAction(QStringLiteral("汇总[&H]")), &QAction::triggered,
                             [&runs, i] { ++runs[i]; });
            edits[i] = new QLineEdit(form);
            layout->addWidget(edits[i]);
            return form;
        });
        window->runMenuItem(items[i]);
    }
    ASSERT_TRUE(edits[0] && edits[1]);
    // Shortcuts are dispatched only to an active window, so the window is made active explicitly.
    QApplication::setActiveWindow(window.get());
    edits[1]->setFocus();
    QTest::keyClick(edits[1], Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(runs[1], 1);
    EXPECT_EQ(runs[0], 0);
    // The key was consumed as a shortcut and typed nothing into the edit.
    EXPECT_TRUE(edits[1]->text().isEmpty());

    edits[0]->setFocus();
    QTest::keyClick(edits[0], Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(runs[0], 1);
    EXPECT_EQ(runs[1], 1);

    QMenu *help = nullptr;
    for (QAction *menu : window->menuBar()->actions())
        if (menu->text() == QStringLiteral("帮助(&H)"))
            help = menu->menu();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isVisible());
    // The offscreen platform cannot raise the popped-up menu or give it the keyboard.
    const testsupport::AllowQtWarning noRaise(QStringLiteral("does not support raise()"));
    const testsupport::AllowQtWarning noGrab(QStringLiteral("does not support grabbing the keyboard"));
    window->menuBar()->setFocus();
    QTest::keyClick(window->menuBar(), Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(help->isVisible());
    help->hide();
    // Alt+H on the menu bar opened the menu and ran neither form's action.
    EXPECT_EQ(runs[0] + runs[1], 2);
}

TEST_F(MainWindowTest, TheAccountSetSwitchIsFollowedUpByItsOutcome)
{
    const struct {
        DialogOutcome outcome;
        const char *accountSetAfter;
        bool windowStaysOpen;
    } cases[] = {
        {DialogOutcome::Cancelled, "演示帐套", true},
        {DialogOutcome::Accepted, "演示帐套", true},
        {DialogOutcome::AccountSetChanged, "二号店", true},
        {DialogOutcome::ProgramMustClose, "演示帐套", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.outcome));
        // Each case restores the name and the status line, and shows the window again if a
        // previous case hid it.
        dm.state().accountSetName = QStringLiteral("演示帐套");
        window->showStatus();
        window->show();
        // The dialog always changes the name to 二号店, so each outcome alone decides whether the
        // status panel shows it.
        window->registerDialog(QStringLiteral("XT_ChangeZT"), [&] {
            dm.state().accountSetName = QStringLiteral("二号店");
            return c.outcome;
        });
        window->runMenuItem(QStringLiteral("XT_ChangeZT"));
        EXPECT_EQ(window->statusPanel(0)->text(), QStringLiteral("帐套名称：") + QString::fromUtf8(c.accountSetAfter));
        // Only ProgramMustClose hides the window.
        EXPECT_EQ(window->isVisible(), c.windowStaysOpen);
    }
}

TEST_F(MainWindowTest, ThePrinterChosenInPrinterSetupIsTheOneThatPrints)
{
    QPrinter *chosen = nullptr;
    // The zero-delay timer fires inside the modal print dialog's event loop. It captures that
    // dialog's printer and rejects the dialog so the call returns.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = window->findChild<QPrintDialog *>()) {
            chosen = dialog->printer();
            dialog->reject();
        }
    });
    window->runMenuItem(QStringLiteral("XT_PrinterSetup"));
    EXPECT_EQ(chosen, &sharedPrinter());
}

} // namespace
