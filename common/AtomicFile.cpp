/*
 * Writes a whole file through QSaveFile, creating its parent folder first and throwing
 * std::runtime_error when opening, writing or committing fails.
 */
#include "common/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

void writeFileAtomically(const QString &path, const QByteArray &content, QFileDevice::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("无法写入文件[%1]：%2").arg(path, file.errorString()).toStdString());
    // An empty permission set skips the call and leaves the default mode.
    if (permissions)
        file.setPermissions(permissions);
    // A short write counts as a failure too; without commit, QSaveFile discards its temporary
    // file.
    if (file.write(content) != content.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("无法写入文件[%1]：%2").arg(path, file.errorString()).toStdString());
}
