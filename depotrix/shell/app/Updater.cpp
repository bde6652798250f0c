/*
 * Finds the updater beside the running executable, under a file name that depends on the platform.
 * After a warning through the message sink, it starts the updater with --home set to the given
 * program folder, which need not be the folder the updater was found in.
 */
#include "depotrix/shell/app/Updater.h"

#include "common/Launcher.h"
#include "common/MessageSink.h"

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

void offerUpdateForNewerAccountSet(MessageSink &messages, Launcher &launcher, const QString &programFolder)
{
    messages.show({QStringLiteral("当前软件版本过低！\r为了保证数据的一致性，请您升级到最新版本。"),
                   QStringLiteral("升级提示"), MsgIcon::Warning, MsgOk, MsgOk});
    launcher.startProgram(updaterProgramPath(), {QStringLiteral("--home"), programFolder});
}
