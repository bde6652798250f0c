/*
 * Starts programs via QProcess::startDetached and opens links via QDesktopServices.
 */
#include "common/Launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

bool DesktopLauncher::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool DesktopLauncher::openUrl(const QString &url)
{
    // fromUserInput also turns a local path or bare host into a URL.
    return QDesktopServices::openUrl(QUrl::fromUserInput(url));
}
