/*
 * Drives every leaf item of the main menu as the administrator on a freshly created SQLite file
 * account set and checks what each one does. `runItem` triggers the item's action inside
 * `catchingModals`, which records and dismisses every modal window the item shows. It then sends
 * the result to one check by the item's kind. A child item must open one subwindow holding the
 * form `ownForms` expects, with the title `ownTitles` gives or else the item's caption. A modal
 * item must show exactly one dialog of its expected type, and a command must go through the
 * recording launcher or ask a question. The recorded messages and launches are cleared before each
 * item, and any child it left is closed, so every item starts from the navigator alone.
 */
#include "depotrix/accounts/ui/BackupDialog.h"
#include "depotrix/accounts/ui/OptionsDialog.h"
#include "depotrix/accounts/ui/RestoreDialog.h"
#include "depotrix/accounts/ui/TableTransferDialog.h"
#include "depotrix/accounts/ui/UpgradeDialog.h"
#include "depotrix/documents/ui/AssemblyForm.h"
#include "depotrix/documents/ui/OpeningStockForm.h"
#include "depotrix/documents/ui/OrderForm.h"
#include "depotrix/documents/ui/ReplenishmentDialog.h"
#include "depotrix/documents/ui/SplitForm.h"
#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/documents/ui/StockOutForm.h"
#include "depotrix/documents/ui/StocktakeForm.h"
#include "depotrix/documents/ui/TransferForm.h"
#include "depotrix/masterdata/ui/EditedTableDialog.h"
#include "depotrix/masterdata/ui/EmployeeForm.h"
#include "depotrix/masterdata/ui/GoodsCategoryForm.h"
#include "depotrix/masterdata/ui/GoodsForm.h"
#include "depotrix/masterdata/ui/LabelPrintForm.h"
#include "depotrix/masterdata/ui/PartnerCategoryForm.h"
#include "depotrix/masterdata/ui/PartnerForm.h"
#include "depotrix/masterdata/ui/WarehouseForm.h"
#include "depotrix/reports/ui/CurrentStockForm.h"
#include "depotrix/reports/ui/DocumentSearchForm.h"
#include "depotrix/reports/ui/DocumentSummaryForm.h"
#include "depotrix/reports/ui/GoodsAnalysisForm.h"
#include "depotrix/reports/ui/GoodsDetailForm.h"
#include "depotrix/reports/ui/GoodsLedgerForm.h"
#include "depotrix/reports/ui/MovementReportForm.h"
#include "depotrix/reports/ui/RunningAccountForm.h"
#include "depotrix/reports/ui/StockAlarmForm.h"
#include "depotrix/reports/ui/StockAnalysisForm.h"
#include "depotrix/reports/ui/TransferDetailForm.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/mainwindow/MenuTable.h"
#include "depotrix/shell/tools/TipsList.h"
#include "depotrix/shell/ui/login/ChangeAccountSetDialog.h"
#include "depotrix/shell/ui/login/LoginDialogs.h"
#include "depotrix/shell/ui/mainwindow/AboutDialog.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"
#include "depotrix/shell/ui/printing/PrintFormatListForm.h"
#include "depotrix/shell/ui/rights/MenuRights.h"
#include "depotrix/shell/ui/rights/RightsEditorForm.h"
#include "depotrix/shell/ui/tools/SqlConsoleForm.h"
#include "depotrix/shell/ui/tools/SystemLogForm.h"
#include "depotrix/shell/ui/tools/TipsForm.h"
#include "depotrix/tests/endtoend/AccountSetSteps.h"
#include "depotrix/tests/endtoend/ModalCatcher.h"
#include "depotrix/yearend/ui/DataClearingDialog.h"
#include "depotrix/yearend/ui/YearEndDialog.h"

#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Instantiated once per form type to give a `FormCheck` function pointer. Because it uses
// `dynamic_cast`, a subclass of `Form` also passes.
template <typename Form>
bool isA(const QWidget *widget)
{
    // The widget is null-checked by the cast itself: a null `widget` yields false.
    return dynamic_cast<const Form *>(widget) != nullptr;
}

// The form or dialog each child or dialog item of the menu opens. An item missing here fails the
// test by its name, so a new item comes with its own expectation.
const QHash<QString, FormCheck> &ownForms()
{
    // Built once on the first call and shared by every later one. `value()` gives a null
    // `FormCheck` for a name missing here, which `checkChild` and `checkDialog` then reject.
    // Several items map to the same class, so this checks only the class, not which variant of a
    // report was opened.
    static const QHash<QString, FormCheck> forms = {
        {QStringLiteral("XT_Option"), isA<OptionsDialog>},
        {QStringLiteral("ZT_Clear"), isA<DataClearingDialog>},
        {QStringLiteral("ZT_SPKC"), isA<OpeningStockForm>},
        {QStringLiteral("XT_ChangeZT"), isA<ChangeAccountSetDialog>},
        {QStringLiteral("XT_Backup"), isA<BackupDialog>},
        {QStringLiteral("XT_Restore"), isA<RestoreDialog>},
        {QStringLiteral("XT_InOut"), isA<TableTransferDialog>},
        {QStringLiteral("XT_JZ"), isA<YearEndDialog>},
        {QStringLiteral("XT_ChangePass"), isA<PasswordChangeDialog>},
        {QStringLiteral("XT_ReLogin"), isA<SwitchUserDialog>},
        {QStringLiteral("XT_QX"), isA<RightsEditorForm>},
        {QStringLiteral("XT_DJGS"), isA<PrintFormatListForm>},
        {QStringLiteral("XT_BBGS"), isA<PrintFormatListForm>},
        {QStringLiteral("XT_PrinterSetup"), isA<QPrintDialog>},
        {QStringLiteral("XT_UpdateDB"), isA<UpgradeDialog>},
        {QStringLiteral("XT_LockScreen"), isA<LockScreenDialog>},
        {QStringLiteral("ZL_CK"), isA<WarehouseForm>},
        {QStringLiteral("ZL_RKLX"), isA<EditedTableDialog>},
        {QStringLiteral("ZL_CKLX"), isA<EditedTableDialog>},
        {QStringLiteral("ZL_ZW"), isA<EditedTableDialog>},
        {QStringLiteral("ZL_YG"), isA<EmployeeForm>},
        {QStringLiteral("ZL_SPLB"), isA<GoodsCategoryForm>},
        {QStringLiteral("ZL_SPZL"), isA<GoodsForm>},
        {QStringLiteral("ZL_DWLB"), isA<PartnerCategoryForm>},
        {QStringLiteral("ZL_WLDW"), isA<PartnerForm>},
        {QStringLiteral("ZL_PY"), isA<EditedTableDialog>},
        {QStringLiteral("RK_DHD"), isA<OrderForm>},
        {QStringLiteral("RK_SGD"), isA<OrderForm>},
        {QStringLiteral("RK_RKD"), isA<StockInForm>},
        {QStringLiteral("CK_CKD"), isA<StockOutForm>},
        {QStringLiteral("CK_BHD"), isA<ReplenishmentDialog>},
        {QStringLiteral("KC_DBD"), isA<TransferForm>},
        {QStringLiteral("KC_CLD"), isA<SplitForm>},
        {QStringLiteral("KC_ZZD"), isA<AssemblyForm>},
        {QStringLiteral("KC_PDD"), isA<StocktakeForm>},
        {QStringLiteral("DH_HZB"), isA<DocumentSummaryForm>},
        {QStringLiteral("DH_MXB"), isA<GoodsDetailForm>},
        {QStringLiteral("SG_HZB"), isA<DocumentSummaryForm>},
        {QStringLiteral("SG_MXB"), isA<GoodsDetailForm>},
        {QStringLiteral("RK_HZB"), isA<DocumentSummaryForm>},
        {QStringLiteral("RK_MXB"), isA<GoodsDetailForm>},
        {QStringLiteral("RK_JJFX"), isA<GoodsAnalysisForm>},
        {QStringLiteral("RK_LSZ"), isA<RunningAccountForm>},
        {QStringLiteral("CK_HZB"), isA<DocumentSummaryForm>},
        {QStringLiteral("CK_MXB"), isA<GoodsDetailForm>},
        {QStringLiteral("CK_LXB"), isA<GoodsAnalysisForm>},
        {QStringLiteral("CK_LSZ"), isA<RunningAccountForm>},
        {QStringLiteral("KC_KCHZB"), isA<CurrentStockForm>},
        {QStringLiteral("KC_KCMXB"), isA<CurrentStockForm>},
        {QStringLiteral("KC_KCFX"), isA<StockAnalysisForm>},
        {QStringLiteral("KC_KCBJ"), isA<StockAlarmForm>},
        {QStringLiteral("KC_DBMXB"), isA<TransferDetailForm>},
        {QStringLiteral("KC_ZJBDB"), isA<MovementReportForm>},
        {QStringLiteral("KC_TZ"), isA<GoodsLedgerForm>},
        {QStringLiteral("CX_FindDJ"), isA<DocumentSearchForm>},
        {QStringLiteral("FZ_PrintBQ"), isA<LabelPrintForm>},
        {QStringLiteral("FZ_SystemLog"), isA<SystemLogForm>},
        {QStringLiteral("FZ_FXQ"), isA<SqlConsoleForm>},
        {QStringLiteral("Help_Rjyl"), isA<TipsForm>},
        {QStringLiteral("Help_About"), isA<AboutDialog>},
    };
    // Returned by reference, so every check reads this one table rather than a copy.
    return forms;
}

// The forms and dialogs that name themselves otherwise than their menu item; every other one is
// titled with its item's caption.
const QHash<QString, QString> &ownTitles()
{
    // Every lookup is `value(name, menuCaption(caption))`, so a name absent here falls back to the
    // item's own caption. Only the differing titles need listing.
    static const QHash<QString, QString> titles = {
        {QStringLiteral("ZT_SPKC"), QStringLiteral("货品期初库存单")},
        {QStringLiteral("XT_ChangeZT"), QStringLiteral("帐套切换(断网重连)")},
        {QStringLiteral("XT_InOut"), QStringLiteral("数据导入导出")},
        {QStringLiteral("XT_JZ"), QStringLiteral("帐套年终结转")},
        {QStringLiteral("XT_ChangePass"), QStringLiteral("登录密码修改 - 管理员")},
        {QStringLiteral("XT_QX"), QStringLiteral("操作权限设置")},
        {QStringLiteral("XT_DJGS"), QStringLiteral("单据打印格式设置 ( 全局打印格式 )")},
        {QStringLiteral("XT_BBGS"), QStringLiteral("业务报表打印格式设置 ( 全局打印格式 )")},
        {QStringLiteral("XT_UpdateDB"), QStringLiteral("升级数据库(帐套升级)")},
        {QStringLiteral("ZL_DWLB"), QStringLiteral("往来单位类别")},
        {QStringLiteral("FZ_PrintBQ"), QStringLiteral("货品标签打印")},
        {QStringLiteral("Help_About"), QStringLiteral("关于本软件")},
    };
    return titles;
}

// The printer setup is Qt's own print dialog, titled in Qt's words.
const QString kQtsOwnDialog = QStringLiteral("XT_PrinterSetup");

// Joins each caught window's description with "; " so a failed expectation lists all of them in
// the order caught. An empty list gives an empty string.
std::string described(const QList<SeenModal> &modals)
{
    std::string text;
    for (const SeenModal &modal : modals)
        text += modal.description + "; ";
    return text;
}

// Same as above for the recorded messages, using their text.
std::string described(const QList<Message> &messages)
{
    std::string text;
    for (const Message &message : messages)
        text += message.text.toStdString() + "; ";
    return text;
}

// The whole program on a new file account set, logged in as the administrator.
class MenuItemsTest : public ::testing::Test {
protected:
    // Order matters: the account set must exist before the login dialog can open it, and the
    // window must exist before the navigator is shown.
    void SetUp() override
    {
        // The out parameter would name something to drop afterwards; nothing reads it here.
        QString unused; // a file account set: nothing to drop afterwards
        // `ASSERT_NO_FATAL_FAILURE` stops `SetUp` when the helper itself asserted, so no test runs
        // on a half-made account set.
        ASSERT_NO_FATAL_FAILURE(createAccountSetThroughRegistry(*dm, messages, Engine::SQLite, unused));
        window = logInThroughDialog(*dm, messages, QStringLiteral("admin"), QStringLiteral("806"));
        ASSERT_NE(window, nullptr);
        // The navigator becomes the single subwindow that `runItem` expects to remain after each
        // item.
        window->showNavigator();
        // Drops the messages from creating the account set and logging in, so the first item sees
        // only its own.
        messages.messages.clear();
    }
    void TearDown() override
    {
        // The window goes before the data module it was created with.
        window.reset();
        dm.reset();
    }

    // Closes a child and flushes the deletions it posted. After this, `openChild` no longer finds
    // the window and the subwindow count is accurate.
    void closeChild(QMdiSubWindow *child)
    {
        child->close();
        // Runs pending `deleteLater` requests now rather than when the loop next spins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Chooses the item from the menu and checks what it opened; the windows it left open are
    // closed again, so the next item starts from the navigator alone.
    void runItem(const MenuItem &item)
    {
        // An `ASSERT` failure here returns from `runItem` only; the loop in the test goes on to
        // the next item.
        QAction *action = window->action(item.name);
        ASSERT_NE(action, nullptr);
        // The administrator holds every right, so each action is expected to be enabled.
        EXPECT_TRUE(action->isEnabled());
        // Clears all recordings first, so each check counts only what this item produced.
        messages.messages.clear();
        launcher.started.clear();
        launcher.opened.clear();
        if (item.name == QLatin1String("XT_UpdateSoft"))
            messages.replies = {MsgNo}; // Yes would close the program for the updater

        // Null for commands and for any item missing from the table.
        const FormCheck ownForm = ownForms().value(item.name);
        // While `trigger()` runs, a 10 ms poll hands each modal to the lambda below. Anything
        // still visible afterwards is closed with `done(Rejected)`, so a modal `exec()` inside the
        // item always returns.
        const QList<SeenModal> modals = catchingModals([action] { action->trigger(); }, ownForm,
                                                       [](QWidget *modal) {
                                                           // The lock lets go only for the operator's password.
                                                           if (auto *lock = dynamic_cast<LockScreenDialog *>(modal)) {
                                                               lock->password()->setText(QStringLiteral("806"));
                                                               lock->unlock();
                                                               // `unlock()` is expected to hide the lock only when
                                                               // the password matches the logged-in operator's.
                                                               EXPECT_FALSE(lock->isVisible())
                                                                   << "the administrator's password unlocks";
                                                           } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                                                               dialog->reject();
                                                           }
                                                       });
        // Cleared so a queued No cannot answer a question asked by a later item.
        messages.replies.clear();

        // `XT_DBLogin` is tested before the Modal branch, so unless it is a child item it goes to
        // the refusal check whatever its kind.
        if (item.kind == MenuKind::Child)
            checkChild(item, ownForm, modals);
        else if (item.name == QLatin1String("XT_DBLogin"))
            checkFileAccountSetRefusesDatabaseLogins(modals);
        else if (item.kind == MenuKind::Modal)
            checkDialog(item, ownForm, modals);
        else
            checkCommand(item, modals);
        // Closes a child left open, for example when an `ASSERT` in `checkChild` returned before
        // its own `closeChild`.
        if (QMdiSubWindow *child = window->openChild(item.name))
            closeChild(child);
        // One subwindow is the navigator.
        EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1) << "only the navigator stays open";
    }

    // A child item must open no modal and must leave a subwindow found under its name. That
    // subwindow's form, title and tab must agree, and no message may be shown.
    void checkChild(const MenuItem &item, FormCheck ownForm, const QList<SeenModal> &modals)
    {
        EXPECT_NE(ownForm, nullptr) << "no form expected for this child item";
        EXPECT_TRUE(modals.isEmpty()) << described(modals);
        QMdiSubWindow *child = window->openChild(item.name);
        ASSERT_NE(child, nullptr) << described(messages.messages);
        QWidget *form = child->widget();
        ASSERT_NE(form, nullptr);
        if (ownForm) {
            EXPECT_TRUE(ownForm(form)) << form->metaObject()->className();
        }
        // A form with no child widgets would show as an empty window.
        EXPECT_FALSE(form->findChildren<QWidget *>().isEmpty()) << "an empty window";
        if (auto *tips = dynamic_cast<TipsForm *>(form)) {
            EXPECT_GT(tips->tips().rowCount(), 0) << "a new account set comes with tips";
            EXPECT_FALSE(tips->answer().toPlainText().isEmpty()) << "the first tip is shown";
        }
        EXPECT_EQ(child->windowTitle(), form->windowTitle());
        // For `ZL_DWLB` the expected title is the one in `ownTitles`; for an item not listed there
        // it is the caption as `menuCaption` renders it.
        EXPECT_EQ(form->windowTitle(), ownTitles().value(item.name, menuCaption(item.caption)));
        // The current tab is the one just opened, so its text must match the subwindow's title.
        EXPECT_EQ(window->tabs()->tabText(window->tabs()->currentIndex()), child->windowTitle());
        EXPECT_TRUE(messages.messages.isEmpty()) << described(messages.messages);
        closeChild(child);
        // A non-null result means `close()` was refused or the deletion did not run.
        EXPECT_EQ(window->openChild(item.name), nullptr) << "the window did not close";
    }

    // A modal item opens no subwindow and exactly one dialog, and that dialog must match
    // `ownForms`.
    void checkDialog(const MenuItem &item, FormCheck ownForm, const QList<SeenModal> &modals)
    {
        EXPECT_NE(ownForm, nullptr) << "no dialog expected for this item";
        EXPECT_EQ(window->openChild(item.name), nullptr);
        ASSERT_FALSE(modals.isEmpty()) << "no dialog showed; " << described(messages.messages);
        EXPECT_TRUE(modals.first().ownForm) << described(modals);
        EXPECT_EQ(modals.size(), 1) << described(modals);
        // Qt's print dialog takes its title from Qt, not from the menu, so its title is not
        // compared.
        if (item.name != kQtsOwnDialog) {
            EXPECT_EQ(modals.first().title, ownTitles().value(item.name, menuCaption(item.caption)));
        }
        EXPECT_TRUE(messages.messages.isEmpty()) << described(messages.messages);
    }

    // Database login users belong to server account sets; on a file account set the item says so
    // instead of opening its dialog.
    void checkFileAccountSetRefusesDatabaseLogins(const QList<SeenModal> &modals)
    {
        EXPECT_TRUE(modals.isEmpty()) << described(modals);
        // Exactly one information box and no dialog: the refusal replaces the dialog.
        ASSERT_EQ(messages.messages.size(), 1) << described(messages.messages);
        EXPECT_EQ(messages.lastText(), QStringLiteral("只有服务器帐套才有数据库登录用户！"));
        EXPECT_EQ(messages.messages.last().icon, MsgIcon::Information);
    }

    // Commands hand their work to the desktop through the launcher, or ask first.
    void checkCommand(const MenuItem &item, const QList<SeenModal> &modals)
    {
        // Commands show no modal window, except a question, which goes through the message sink
        // rather than a dialog.
        EXPECT_TRUE(modals.isEmpty()) << described(modals);
        if (item.name == QLatin1String("XT_Protect") || item.name == QLatin1String("FZ_JSQ")) {
            // The desktop's usual program, as the settings name none.
            ASSERT_EQ(launcher.started.size(), 1);
            // The launcher records the program name, so this checks that the default desktop
            // program was chosen.
            EXPECT_EQ(launcher.started.first().program, item.name == QLatin1String("FZ_JSQ")
                                                            ? QStringLiteral("gnome-calculator")
                                                            : QStringLiteral("xdg-screensaver"));
            EXPECT_TRUE(messages.messages.isEmpty()) << described(messages.messages);
        } else if (item.name == QLatin1String("Help_Help")) {
            // `QUrl::fromLocalFile` turns the manual's path into the file URL the launcher is
            // expected to have been given.
            EXPECT_EQ(launcher.opened, QStringList{QUrl::fromLocalFile(manualPath()).toString()});
            EXPECT_TRUE(messages.messages.isEmpty()) << described(messages.messages);
        } else if (item.name == QLatin1String("XT_UpdateSoft")) {
            // Answered Yes it closes the program and starts the updater; here only its question
            // is checked, answered No.
            ASSERT_EQ(messages.messages.size(), 1);
            EXPECT_EQ(messages.messages.first().icon, MsgIcon::Question);
            EXPECT_TRUE(launcher.started.isEmpty());
            // Still visible shows that answering No kept the program running.
            EXPECT_TRUE(window->isVisible());
        } else {
            // A new command item fails here until this check learns what it should do.
            ADD_FAILURE() << "a command this test does not know";
        }
    }

    QString manualPath() const
    {
        // The file name is joined from the login state's product title and edition label, then
        // resolved by the data module's `path()`.
        return dm->path(dm->state().productTitle + QStringLiteral("操作手册-") + dm->state().editionLabel
                        + QStringLiteral(".htm"));
    }

    // Declared before `dm` because `dm`'s initializer uses `home`, `messages` and `launcher`, and
    // members are built in declaration order.
    QTemporaryDir home;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    // Built before `SetUp` runs; `TearDown` resets it after the window.
    std::unique_ptr<DataModule> dm = std::make_unique<DataModule>(home.path(), messages, launcher);
    std::unique_ptr<MainWindow> window;
};

// Runs every item in one test on one account set, so an item that leaves state behind shows up in
// the items after it.
TEST_F(MenuItemsTest, EveryItemOfTheAdministratorsMenuOpensItsOwnFormOrDialog)
{
    for (const MenuItem &item : mainMenu()) {
        // Submenus and separators trigger nothing of their own.
        if (item.kind == MenuKind::Submenu || item.kind == MenuKind::Separator)
            continue;
        // Labels every failure inside `runItem` with the item's name and caption.
        SCOPED_TRACE(item.name.toStdString() + " " + menuCaption(item.caption).toStdString());
        runItem(item);
    }
    // No item, including `XT_UpdateSoft` answered No, may have closed the main window.
    EXPECT_TRUE(window->isVisible());
}

} // namespace
