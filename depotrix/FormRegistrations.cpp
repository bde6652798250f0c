#include "FormRegistrations.h"

#include "accounts/TFormZT_Setup.h"
#include "shell/DataModule.h"
#include "shell/login/LoginDialogs.h"
#include "shell/mainwindow/FormMain.h"
#include "shell/printing/PrintFormatListForm.h"
#include "shell/rights/MenuRights.h"
#include "shell/rights/TFormSetupQX.h"

#include <QMenuBar>

std::function<void()> openRegistryDialog(DataModule &dm)
{
    return [&dm] { TFormZT_Setup(dm).exec(); };
}

void registerForms(FormMain &window, DataModule &dm)
{
    window.registerDialog(QStringLiteral("XT_ReLogin"), [&window, &dm] { return TFormReLogin(dm, &window).exec(); });
    window.registerDialog(QStringLiteral("XT_ChangePass"), [&window, &dm] { return TFormChangePass(dm, &window).exec(); });
    window.registerDialog(QStringLiteral("XT_LockScreen"), [&window, &dm] { return TFormLockScreen(dm, &window).exec(); });
    window.registerChildForm(QStringLiteral("XT_QX"), [&window, &dm]() -> QWidget * {
        auto *form = new TFormSetupQX(dm.main(), dm.state(), dm.messages(), menuEntries(window.menuBar()));
        QObject::connect(form, &TFormSetupQX::rightsReloaded, &window, &FormMain::applyMenuRights);
        return form;
    });
    window.registerChildForm(QStringLiteral("XT_DJGS"), [&dm]() -> QWidget * {
        return new PrintFormatListForm(dm.main(), dm.programFolder(), PrintFormatKind::Document, dm.messages());
    });
    window.registerChildForm(QStringLiteral("XT_BBGS"), [&dm]() -> QWidget * {
        return new PrintFormatListForm(dm.main(), dm.programFolder(), PrintFormatKind::Report, dm.messages());
    });
}
