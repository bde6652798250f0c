#include "accounts/DemoAccountSet.h"
#include "shell/AccountSetConnection.h"
#include "shell/DataModule.h"
#include "shell/Startup.h"
#include "shell/mainwindow/FormMain.h"

#include "FormRegistrations.h"

#include "common/AccountSetRegistry.h"
#include "common/Guarded.h"
#include "common/Launcher.h"
#include "common/ProgramFolder.h"

#include <QApplication>
#include <QStatusBar>

namespace {

// Stands in for the login dialog until it exists: connects to the default account set, if there is
// one, and loads its options. False when the account set refused this program.
bool openDefaultAccountSet(DataModule &dm, QString &status)
{
    std::optional<AccountSet> set;
    if (!guarded(dm.messages(), QStringLiteral("打开帐套列表"), [&] { set = AccountSetRegistry::defaultAccountSet(dm.registry()); }))
        return true;
    if (!set) {
        status = QStringLiteral("没有默认帐套");
        return true;
    }
    AccountSetConnector connector(dm);
    if (!connector.connectDB(*set))
        return true;
    dm.getHostInfo();
    if (dm.loadSystemOptions() == OptionsResult::RefusedByVersion) {
        dm.closeDatabase();
        return false;
    }
    guarded(dm.messages(), QStringLiteral("读取服务器时间"), [&] { dm.getServerDateTime(); });
    status = QStringLiteral("当前帐套：") + dm.state().accountSetName;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Dates and times are written and read through one fixed format everywhere (SqlValues), never
    // through the locale, so there is nothing to set up for them here.
    const QString programFolder = resolveProgramFolder(app.arguments(), QApplication::applicationDirPath());
    WidgetMessageSink messages;
    DesktopLauncher launcher;

    const IniFile settings(programPath(programFolder, QStringLiteral("Default.ini")));
    std::optional<StartedEdition> started = InitSoftType(settings, messages);
    if (!started)
        return 0;

    DataModule dm(programFolder, messages, launcher);
    dm.state().softType = started->edition.softType;
    dm.state().productTitle = started->edition.productTitle;
    dm.state().editionLabel = started->edition.editionLabel;
    ApplySkin(dm.state().softType);

    createDemoAccountSetWhenEmpty(dm);
    QString status;
    if (!openDefaultAccountSet(dm, status))
        return 0;

    QApplication::setApplicationDisplayName(dm.state().productTitle + QStringLiteral("[") + dm.state().editionLabel +
                                            QStringLiteral("]"));
    FormMain window(dm);
    registerForms(window, dm);
    window.statusBar()->showMessage(status);
    window.showNavigator();
    window.showMaximized();
    return app.exec();
}
