#include "common/backup/PartialFile.h"

#include "common/backup/BackupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QHash>

#include <stdexcept>

namespace {

const QString kLockSuffix = QStringLiteral(".lock");

} // namespace

std::unique_ptr<QLockFile> fileLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path + kLockSuffix);
    // Never stale by age: a long dump may hold its lock for hours; only a dead holder frees it.
    lock->setStaleLockTime(0);
    return lock;
}

PartialFile::PartialFile(QString path) : m_path(std::move(path)), m_lock(fileLock(m_path))
{
    // The lock comes first: whoever sees the file finds it held.
    if (!m_lock->tryLock(0))
        throw std::runtime_error(
            QStringLiteral("无法写入文件[%1]").arg(QDir::toNativeSeparators(m_path + kLockSuffix)).toStdString());
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.setPermissions(kPrivateFile)) {
        const QString reason = file.errorString();
        QFile::remove(m_path);
        throw std::runtime_error(
            QStringLiteral("无法写入文件[%1]：%2").arg(QDir::toNativeSeparators(m_path), reason).toStdString());
    }
}

PartialFile::~PartialFile()
{
    if (!m_released)
        QFile::remove(m_path);
    m_lock->unlock();
}

void removeStalePartials(const QString &folder, const QString &target)
{
    // The partial file, its lock, SQLite's journals of it and QSaveFile's temporary file for it.
    static const QRegularExpression own(
        QStringLiteral("^(.+\\.[0-9a-f]{8}\\.part)(\\.lock|-journal|-wal|-shm|\\.[A-Za-z0-9]{6})?$"));
    const QString prefix = target.isEmpty() ? QString() : QFileInfo(target).fileName() + u'.';
    const QDir dir(folder);
    QHash<QString, QStringList> partials;  // each partial file with what lies beside it
    for (const QString &name : dir.entryList({QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = own.match(name);
        if (!match.hasMatch() || !name.startsWith(prefix))
            continue;
        QStringList &beside = partials[dir.filePath(match.captured(1))];
        if (match.captured(2) != kLockSuffix)
            beside << dir.filePath(name);
    }
    for (auto it = partials.cbegin(); it != partials.cend(); ++it) {
        const auto lock = fileLock(it.key());
        if (!lock->tryLock(0))
            continue;  // still being written
        for (const QString &file : it.value())
            QFile::remove(file);
        lock->unlock();
    }
}
