/*
 * Starts the tray program. It installs translations and dialog fitting, then refuses to run a
 * second copy. It builds the settings, the IP service client and autostart from the program folder
 * and hands them to the main window. The window is shown unless the auto switch was given and a
 * tray exists.
 */
#include "beaconry/Autostart.h"
#include "beaconry/BeaconryTitle.h"
#include "beaconry/StartupSwitches.h"
#include "beaconry/ui/BeaconryWindow.h"

#include "common/IniFile.h"
#include "common/ipservice/IpServiceClient.h"
#include "common/ProgramFolder.h"
#include "common/QtTranslations.h"
#include "common/SingleInstance.h"
#include "common/ui/DialogTitleFit.h"
#include "common/ui/WidgetMessageSink.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installQtChineseTranslations(app);
    fitDialogsToTheirTitles();
    QApplication::setApplicationName(BeaconryTitle::title());
    // The window hides to the tray; only the exit command ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // The lock path comes from the title, so a second copy with the same title fails tryAcquire,
    // shows only the warning and exits with 0.
    SingleInstance instance(SingleInstance::lockPathFor(BeaconryTitle::title()));
    if (!instance.tryAcquire()) {
        WidgetMessageSink messages;
        messages.warn(QStringLiteral("程序已经运行!"));
        return 0;
    }

    const QString programFolder = resolveProgramFolder(app.arguments(), QApplication::applicationDirPath());
    IniFile settings(programPath(programFolder, QStringLiteral("Default.ini")));
    const IpServiceClient client(IpServiceClient::configuredUrl(settings, QStringLiteral("Beaconry")));
    const Autostart autostart(BeaconryTitle::title());

    BeaconryWindow window(programFolder, settings, client, autostart,
                          {QStringLiteral("-auto"), QStringLiteral("--home"), programFolder});
    if (!hasAutoSwitch(app.arguments()) || !window.hasTray())
        window.show();
    // A zero-delay single shot holds startAtLaunch back until app.exec runs the event loop, after
    // the window was shown or kept hidden.
    QTimer::singleShot(0, &window, &BeaconryWindow::startAtLaunch);
    return app.exec();
}
