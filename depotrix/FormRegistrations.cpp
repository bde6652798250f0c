/*
 * Binds the main window's command names to the code that opens each form. registerDialog entries
 * run a modal dialog and report a DialogOutcome, registerChildForm entries return a newly created
 * widget, and the grouped register calls add the document, stocktake, report, goods and
 * master-data forms. Each lambda captures the window and the DataModule by reference, so both must
 * outlive the registrations. The change-account-set entry takes its outcome from the dialog's own
 * state rather than from exec()'s result.
 */
#include "depotrix/FormRegistrations.h"

#include "common/NoticeCaption.h"
#include "depotrix/accounts/ui/AccountSetRegistryDialog.h"
#include "depotrix/accounts/ui/BackupDialog.h"
#include "depotrix/accounts/ui/DatabaseLoginsDialog.h"
#include "depotrix/accounts/ui/OptionsDialog.h"
#include "depotrix/accounts/ui/RestoreDialog.h"
#include "depotrix/accounts/ui/TableTransferDialog.h"
#include "depotrix/accounts/ui/UpgradeDialog.h"
#include "depotrix/documents/ui/DocumentForms.h"
#include "depotrix/documents/ui/StocktakeForms.h"
#include "depotrix/masterdata/ui/DialogCodePicker.h"
#include "depotrix/masterdata/ui/GoodsCategoryForm.h"
#include "depotrix/masterdata/ui/GoodsFormRegistration.h"
#include "depotrix/masterdata/ui/MasterDataRegistrations.h"
#include "depotrix/reports/ui/ReportRegistrations.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/login/ChangeAccountSetDialog.h"
#include "depotrix/shell/ui/login/LoginDialogs.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"
#include "depotrix/shell/ui/printing/PrintFormatListForm.h"
#include "depotrix/shell/ui/rights/MenuRights.h"
#include "depotrix/shell/ui/rights/RightsEditorForm.h"
#include "depotrix/shell/ui/tools/SqlConsoleForm.h"
#include "depotrix/shell/ui/tools/SystemLogForm.h"
#include "depotrix/shell/ui/tools/TipsForm.h"
#include "depotrix/yearend/ui/DataClearingDialog.h"
#include "depotrix/yearend/ui/YearEndDialog.h"

#include <QMenuBar>

// The returned callable builds and runs a fresh registry dialog each time it is called, and it
// holds dm by reference.
std::function<void()> openRegistryDialog(DataModule &dm)
{
    return [&dm] { AccountSetRegistryDialog(dm).exec(); };
}

// A login into another set counts as changed, a failed try means the program must close, and not
// trying counts as cancelled. Any value outside the switch also falls through to Cancelled.
DialogOutcome switchOutcome(const ChangeAccountSetDialog &dialog)
{
    switch (dialog.outcome()) {
    case SwitchOutcome::LoggedIn:
        return DialogOutcome::AccountSetChanged;
    case SwitchOutcome::Failed:
        return DialogOutcome::ProgramMustClose;
    case SwitchOutcome::NotTried:
        break;
    }
    return DialogOutcome::Cancelled;
}

void registerForms(MainWindow &window, DataModule &dm)
{
    window.registerDialog(QStringLiteral("XT_ChangeZT"), [&window, &dm] {
        // The dialog is read after exec() returns, because the outcome comes from switchOutcome
        // and not from exec()'s result.
        ChangeAccountSetDialog dialog(dm, openRegistryDialog(dm), &window);
        dialog.exec();
        return switchOutcome(dialog);
    });
    window.registerDialog(QStringLiteral("XT_Option"),
                          [&window, &dm] { return outcomeOf(OptionsDialog(dm, &window).exec()); });
    window.registerDialog(QStringLiteral("XT_Backup"),
                          [&window, &dm] { return outcomeOf(BackupDialog(dm, &window).exec()); });
    window.registerDialog(QStringLiteral("XT_Restore"),
                          [&window, &dm] { return outcomeOf(RestoreDialog(dm, &window).exec()); });
    window.registerDialog(QStringLiteral("XT_ReLogin"),
                          [&window, &dm] { return outcomeOf(SwitchUserDialog(dm, &window).exec()); });
    window.registerDialog(QStringLiteral("XT_ChangePass"),
                          [&window, &dm] { return outcomeOf(PasswordChangeDialog(dm, &window).exec()); });
    window.registerDialog(QStringLiteral("XT_LockScreen"),
                          [&window, &dm] { return outcomeOf(LockScreenDialog(dm, &window).exec()); });
    // Reloaded rights reapply the menu rights on the window. The menu entries are read from the
    // menu bar at the moment the form opens.
    window.registerChildForm(QStringLiteral("XT_QX"), [&window, &dm]() -> QWidget * {
        auto *form = new RightsEditorForm(dm.main(), dm.state(), dm.messages(), menuEntries(window.menuBar()));
        QObject::connect(form, &RightsEditorForm::rightsReloaded, &window, &MainWindow::applyMenuRights);
        return form;
    });
    window.registerDialog(QStringLiteral("XT_JZ"),
                          [&window, &dm] { return outcomeOf(YearEndDialog(dm, &window).exec()); });
    window.registerDialog(QStringLiteral("ZT_Clear"),
                          [&window, &dm] { return outcomeOf(DataClearingDialog(dm, &window).exec()); });
    window.registerDialog(QStringLiteral("XT_DBLogin"), [&window, &dm] {
        // Only a PostgreSQL account set has database logins. On any other engine a notice is shown
        // and the dialog is never built.
        if (dm.main().engine() != Engine::PostgreSQL) {
            dm.messages().show({QStringLiteral("只有服务器帐套才有数据库登录用户！"), kNoticeCaption,
                                MsgIcon::Information, MsgOk, MsgOk});
            return DialogOutcome::Cancelled;
        }
        return outcomeOf(DatabaseLoginsDialog(dm.main(), dm.messages(), &window).exec());
    });
    window.registerDialog(QStringLiteral("XT_InOut"),
                          [&window, &dm] { return outcomeOf(TableTransferDialog(dm, &window).exec()); });
    // From the menu the registry is not open: only the account set is upgraded.
    window.registerDialog(QStringLiteral("XT_UpdateDB"), [&window, &dm] {
        // The administrator flag is read at each opening, so the current state decides it, not the
        // state at start-up.
        return outcomeOf(UpgradeDialog(dm, dm.main(), nullptr, dm.state().isAdministrator(), &window).exec());
    });
    // Both print-format lists share one form class, and the PrintFormatKind argument alone picks
    // document or report formats.
    window.registerChildForm(QStringLiteral("XT_DJGS"), [&dm]() -> QWidget * {
        return new PrintFormatListForm(dm.main(), dm.programFolder(), PrintFormatKind::Document, dm.messages());
    });
    window.registerChildForm(QStringLiteral("XT_BBGS"), [&dm]() -> QWidget * {
        return new PrintFormatListForm(dm.main(), dm.programFolder(), PrintFormatKind::Report, dm.messages());
    });
    window.registerChildForm(QStringLiteral("FZ_SystemLog"), [&dm]() -> QWidget * {
        // serverDate and inOutPath are taken as they stand when the form opens.
        return new SystemLogForm(dm.main(), dm.state().serverDate, dm.messages(), dm.state().inOutPath);
    });
    window.registerChildForm(QStringLiteral("FZ_FXQ"), [&dm]() -> QWidget * {
        return new SqlConsoleForm(dm.main(), dm.state(), dm.messages(), dm.programFolder());
    });
    window.registerChildForm(QStringLiteral("Help_Rjyl"),
                             [&dm]() -> QWidget * { return new TipsForm(dm.main(), dm.messages()); });
    registerDocumentForms(window, dm);
    registerStocktakeForm(window, dm);
    registerReportForms(window, dm);
    // The goods form gets a factory, so each code picker is created on demand over the window
    // rather than once here.
    registerGoodsForm(window, dm,
                      [&window, &dm] { return std::make_unique<DialogCodePicker>(dm.main(), dm.messages(), &window); });
    window.registerChildForm(QStringLiteral("ZL_SPLB"), [&dm]() -> QWidget * {
        return new GoodsCategoryForm(dm.main(), dm.state(), dm.messages());
    });
    registerMasterDataForms(window, dm);
}
