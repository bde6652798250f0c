/*
 * Reads a file time normalised for comparison, and copies a file without ever overwriting an
 * existing target.
 */
#include "depotrix/shell/values/Files.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

QDateTime getFileTime(const QString &fileName, FileTimeKind kind)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return {};
    QDateTime time;
    switch (kind) {
    case FileTimeKind::Created:
        time = info.birthTime();
        if (!time.isValid())
            time = info.lastModified();
        break;
    case FileTimeKind::LastWritten:
        time = info.lastModified();
        break;
    case FileTimeKind::LastRead:
        time = info.lastRead();
        break;
    default:
        return {};
    }
    // The time is made local before it is truncated, so the date and clock parts returned are
    // local ones.
    time = time.toLocalTime();
    const QTime t = time.time();
    // Drops the milliseconds and rounds the seconds down to even: 10:15:37.800 becomes 10:15:36.
    return QDateTime(time.date(), QTime(t.hour(), t.minute(), t.second() - t.second() % 2));
}

bool copyFileIfAbsent(const QString &source, const QString &target)
{
    // When the target exists, nothing is copied and the source is not looked at.
    if (QFileInfo::exists(target))
        return false;
    QFile file(source);
    if (!file.copy(target))
        throw std::runtime_error(
            QStringLiteral("复制文件[%1]到[%2]失败：%3").arg(source, target, file.errorString()).toStdString());
    return true;
}
