#include "depotrix/FormRegistrations.h"

#include "depotrix/accounts/ui/AccountSetRegistryDialog.h"
#include "depotrix/accounts/ui/TableTransferDialog.h"
#include "depotrix/accounts/ui/UpgradeDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/login/LoginDialogs.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"
#include "depotrix/shell/ui/printing/PrintFormatListForm.h"
#include "depotrix/shell/ui/rights/MenuRights.h"
#include "depotrix/shell/ui/rights/RightsEditorForm.h"

#include <QMenuBar>

std::function<void()> openRegistryDialog(DataModule &dm)
{
    return [&dm] { AccountSetRegistryDialog(dm).exec(); };
}

void registerForms(MainWindow &window, DataModule &dm)
{
    window.registerDialog(QStringLiteral("XT_ReLogin"), [&window, &dm] {
        return outcomeOf(SwitchUserDialog(dm, &window).exec());
    });
    window.registerDialog(QStringLiteral("XT_ChangePass"), [&window, &dm] {
        return outcomeOf(PasswordChangeDialog(dm, &window).exec());
    });
    window.registerDialog(QStringLiteral("XT_LockScreen"), [&window, &dm] {
        return outcomeOf(LockScreenDialog(dm, &window).exec());
    });
    window.registerChildForm(QStringLiteral("XT_QX"), [&window, &dm]() -> QWidget * {
        auto *form = new RightsEditorForm(dm.main(), dm.state(), dm.messages(), menuEntries(window.menuBar()));
        QObject::connect(form, &RightsEditorForm::rightsReloaded, &window, &MainWindow::applyMenuRights);
        return form;
    });
    window.registerDialog(QStringLiteral("XT_InOut"), [&window, &dm] {
        return outcomeOf(TableTransferDialog(dm, &window).exec());
    });
    // From the menu the registry is not open: only the account set is upgraded.
    window.registerDialog(QStringLiteral("XT_UpdateDB"), [&window, &dm] {
        return outcomeOf(UpgradeDialog(dm, dm.main(), nullptr, dm.state().isAdministrator(), &window).exec());
    });
    window.registerChildForm(QStringLiteral("XT_DJGS"), [&dm]() -> QWidget * {
        return new PrintFormatListForm(dm.main(), dm.programFolder(), PrintFormatKind::Document, dm.messages());
    });
    window.registerChildForm(QStringLiteral("XT_BBGS"), [&dm]() -> QWidget * {
        return new PrintFormatListForm(dm.main(), dm.programFolder(), PrintFormatKind::Report, dm.messages());
    });
}
