/*
 * Starts the program. It sets up Qt and process-wide dialog behaviour, then resolves the program
 * folder and picks the edition from Default.ini. It installs shipped files and builds the data
 * module with that edition's identity, skin and icon. A demo account set is created if none
 * exists, and the user must then log in. Only after a successful login is the main window built,
 * its forms registered and the event loop run. Declining the edition start or the login ends the
 * program with 0.
 */
#include "common/ui/DialogTitleFit.h"
#include "common/ui/LockWaitWindow.h"
#include "common/ui/ProgressWindow.h"
#include "common/ui/WidgetMessageSink.h"
#include "depotrix/accounts/DemoAccountSet.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/app/ShippedFiles.h"
#include "depotrix/shell/app/Startup.h"
#include "depotrix/shell/ui/app/ProgramIcon.h"
#include "depotrix/shell/ui/app/Skin.h"
#include "depotrix/shell/ui/login/LoginDialogs.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "depotrix/FormRegistrations.h"

#include "common/FreedMemory.h"
#include "common/Launcher.h"
#include "common/ProgramFolder.h"
#include "common/QtTranslations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    installQtChineseTranslations(app);
    fitDialogsToTheirTitles();
    showLockWaitsInAWindow();
    // Dates and times are written and read through one fixed format everywhere (SqlValues), never
    // through the locale, so there is nothing to set up for them here.
    const QString programFolder = resolveProgramFolder(app.arguments(), QApplication::applicationDirPath());
    WidgetMessageSink messages;
    DesktopLauncher launcher;

    const IniFile settings(programPath(programFolder, QStringLiteral("Default.ini")));
    std::optional<StartedEdition> started = startEdition(settings, messages);
    // No edition was started; the program exits quietly.
    if (!started)
        return 0;

    writeFirstStartSettings(programFolder);
    installShippedFiles(programFolder, started->edition.productTitle, started->edition.editionLabel);
    // Built only after the shipped files are installed, so they are present when the module opens.
    DataModule dm(programFolder, messages, launcher);
    dm.state().softType = started->edition.softType;
    dm.state().productTitle = started->edition.productTitle;
    dm.state().editionLabel = started->edition.editionLabel;
    applySkin(dm.state().softType);
    applyProgramIcon();

    {
        ProgressWindow progress(nullptr, QStringLiteral("创建演示帐套"), QStringLiteral("正在创建演示帐套..."));
        createDemoAccountSetWhenEmpty(dm, &progress);
    }
    {
        LoginDialog login(dm, openRegistryDialog(dm));
        if (login.exec() != QDialog::Accepted)
            return 0;
    }

    MainWindow window(dm);
    // Forms are registered before the window is shown, so the navigator can offer them.
    registerForms(window, dm);
    window.showMaximized();
    window.showNavigator();
    return app.exec();
}
