#include "common/backup/BackupFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <filesystem>
#include <stdexcept>
#include <system_error>

QString safeFileName(const QString &name)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    for (const QChar c : name)
        safe += (c.category() == QChar::Other_Control || refused.contains(c)) ? u'_' : c;
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("_"));
    // No hidden file, and no name Windows would trim.
    while (!safe.isEmpty() && (safe.front() == u'.' || safe.front().isSpace()))
        safe.remove(0, 1);
    while (!safe.isEmpty() && (safe.back() == u'.' || safe.back().isSpace()))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("帐套") : safe;
}

BackupFileKind backupFileKind(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BackupFileKind::Unknown;
    const QByteArray head = file.read(16);
    if (head == QByteArray("SQLite format 3\0", 16))
        return BackupFileKind::SQLite;
    // pg_dump's custom format.
    if (head.startsWith("PGDMP"))
        return BackupFileKind::PostgreSQL;
    return BackupFileKind::Unknown;
}

void replaceFile(const QString &replacement, const QString &target)
{
    // std::filesystem::rename replaces an existing target on every system (QFile::rename does not).
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(replacement.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error)
        throw std::runtime_error(QStringLiteral("无法写入文件[%1]：%2")
                                     .arg(target, QString::fromLocal8Bit(error.message()))
                                     .toStdString());
}

QString partialFileName(const QString &target)
{
    return target + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".part");
}
