#include "depotrix/shell/app/Updater.h"

#include <QCoreApplication>
#include <QDir>

QString updaterProgramPath()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("Patchwell.exe");
#else
    const QString name = QStringLiteral("patchwell");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}
