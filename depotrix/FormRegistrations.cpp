#include "FormRegistrations.h"

#include "shell/DataModule.h"
#include "shell/mainwindow/FormMain.h"
#include "shell/rights/MenuRights.h"
#include "shell/rights/TFormSetupQX.h"

#include <QMenuBar>

void registerForms(FormMain &window, DataModule &dm)
{
    window.registerChildForm(QStringLiteral("XT_QX"), [&window, &dm]() -> QWidget * {
        auto *form = new TFormSetupQX(dm.main(), dm.state(), dm.messages(), menuEntries(window.menuBar()));
        QObject::connect(form, &TFormSetupQX::rightsReloaded, &window, &FormMain::applyMenuRights);
        return form;
    });
}
