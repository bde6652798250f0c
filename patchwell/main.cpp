#include "common/ui/WidgetMessageSink.h"
#include "patchwell/Updater.h"

#include "common/IniFile.h"
#include "common/MessageSink.h"
#include "common/ProgramFolder.h"

#include <QApplication>
#include <QLabel>

#include <exception>

// Started by Depotrix after it closed for an update: fetches and checks the update, then tells the
// user where it was saved. It installs nothing itself.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Patchwell"));
    // The download takes a while and the main window is already gone: show that something happens.
    QLabel progress(QStringLiteral("正在下载升级文件，请稍候……"));
    progress.setWindowTitle(QStringLiteral("升级"));
    progress.setMargin(24);
    progress.show();
    WidgetMessageSink messages(&progress);
    try {
        const QString programFolder = resolveProgramFolder(app.arguments(), QApplication::applicationDirPath());
        const IniFile settings(programPath(programFolder, QStringLiteral("Default.ini")));
        Updater updater(settings, programFolder, messages, httpGetBytes);
        return updater.run().isEmpty() ? 1 : 0;
    } catch (const std::exception &e) {
        messages.failure(QStringLiteral("升级"), QString::fromStdString(e.what()));
        return 1;
    }
}
