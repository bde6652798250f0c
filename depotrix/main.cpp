#include "accounts/DemoAccountSet.h"
#include "shell/DataModule.h"
#include "shell/Startup.h"
#include "shell/login/LoginDialogs.h"
#include "shell/mainwindow/FormMain.h"

#include "FormRegistrations.h"

#include "common/Launcher.h"
#include "common/ProgramFolder.h"
#include "common/QtTranslations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installQtChineseTranslations(app);
    // Dates and times are written and read through one fixed format everywhere (SqlValues), never
    // through the locale, so there is nothing to set up for them here.
    const QString programFolder = resolveProgramFolder(app.arguments(), QApplication::applicationDirPath());
    WidgetMessageSink messages;
    DesktopLauncher launcher;

    const IniFile settings(programPath(programFolder, QStringLiteral("Default.ini")));
    std::optional<StartedEdition> started = InitSoftType(settings, messages);
    if (!started)
        return 0;

    writeFirstStartSettings(programFolder);
    DataModule dm(programFolder, messages, launcher);
    dm.state().softType = started->edition.softType;
    dm.state().productTitle = started->edition.productTitle;
    dm.state().editionLabel = started->edition.editionLabel;
    ApplySkin(dm.state().softType);

    createDemoAccountSetWhenEmpty(dm);
    QApplication::setApplicationDisplayName(dm.state().productTitle + QStringLiteral("[") + dm.state().editionLabel +
                                            QStringLiteral("]"));
    {
        TFormLogin login(dm, openRegistryDialog(dm));
        if (login.exec() != QDialog::Accepted)
            return 0;
    }

    FormMain window(dm);
    registerForms(window, dm);
    window.showMaximized();
    window.showNavigator();
    return app.exec();
}
