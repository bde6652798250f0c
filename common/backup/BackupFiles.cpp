/*
 * Helpers for backup files: fitting an account-set name to a file name, telling a backup's engine
 * from its first sixteen bytes, making the private backup folder, and writing and checking the
 * SHA-256 sidecar. checksumLine and checkChecksum both go through checksumFileName, so the sidecar
 * a backup writes is the one a restore checks.
 */
#include "common/backup/BackupFiles.h"

#include "common/FileChecksum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

QString safeFileName(const QString &name)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    for (const QChar c : name)
        safe += (c.category() == QChar::Other_Control || refused.contains(c)) ? u'_' : c;
    // Each ".." becomes one underscore, so "...." gives "__" and "..." gives "_.".
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("_"));
    // No hidden file, and no name Windows would trim.
    while (!safe.isEmpty() && (safe.front() == u'.' || safe.front().isSpace()))
        safe.remove(0, 1);
    while (!safe.isEmpty() && (safe.back() == u'.' || safe.back().isSpace()))
        safe.chop(1);
    // A name with nothing left after trimming falls back to a fixed default.
    return safe.isEmpty() ? QStringLiteral("帐套") : safe;
}

BackupFileKind backupFileKind(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BackupFileKind::Unknown;
    // A file shorter than sixteen bytes gives a shorter head, which matches no kind.
    const QByteArray head = file.read(16);
    if (head == QByteArray("SQLite format 3\0", 16))
        return BackupFileKind::SQLite;
    // pg_dump's custom format.
    if (head.startsWith("PGDMP"))
        return BackupFileKind::PostgreSQL;
    return BackupFileKind::Unknown;
}

void makePrivateFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return;
    // Only `folder` itself is made private; any parents that mkpath makes keep the default
    // permissions.
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, kPrivateFolder))
        throw std::runtime_error(
            QStringLiteral("无法创建文件夹[%1]").arg(QDir::toNativeSeparators(folder)).toStdString());
}

QString checksumFileName(const QString &backup)
{
    return backup + QStringLiteral(".sha256");
}

QByteArray checksumLine(const QString &file, const QString &name)
{
    // The digest in hex, two spaces, the name and a newline, as sha256sum writes its lines.
    return sha256Hex(file) + "  " + name.toUtf8() + '\n';
}

void checkChecksum(const QString &file)
{
    QFile sidecar(checksumFileName(file));
    if (!sidecar.exists())
        return;
    if (!sidecar.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法读取文件[%1]：%2")
                                     .arg(QDir::toNativeSeparators(sidecar.fileName()), sidecar.errorString())
                                     .toStdString());
    // Only the first 64 characters, the hex digest, are compared; the name after them is ignored.
    const QByteArray expected = sidecar.read(64 + 1).left(64).toLower();
    if (expected != sha256Hex(file))
        throw std::runtime_error(QStringLiteral("校验和与文件[%1]不符，备份文件在备份之后被改动过")
                                     .arg(QDir::toNativeSeparators(checksumFileName(file)))
                                     .toStdString());
}
