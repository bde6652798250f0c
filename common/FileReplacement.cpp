#include "common/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QUuid>

#include <filesystem>
#include <stdexcept>
#include <system_error>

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
    QHash<QString, QStringList> partials; // each partial file with what lies beside it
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
            continue; // still being written
        for (const QString &file : it.value())
            QFile::remove(file);
        lock->unlock();
    }
}

void replaceFile(const QString &replacement, const QString &target)
{
    // std::filesystem::rename replaces an existing target on every system (QFile::rename does not).
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(replacement.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error)
        throw std::runtime_error(
            QStringLiteral("无法写入文件[%1]：%2").arg(target, QString::fromLocal8Bit(error.message())).toStdString());
}

QString partialFileName(const QString &target)
{
    return target + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".part");
}

QString keptAsideFileName(const QString &file)
{
    return file + QStringLiteral(".replaced");
}

void recoverInterruptedReplace(const QString &file)
{
    // An SQLite database in memory, or a temporary one, has no file to recover.
    if (file.isEmpty() || file.startsWith(u':'))
        return;
    const QString aside = keptAsideFileName(file);
    if (QFileInfo::exists(aside) || QFileInfo::exists(aside + QStringLiteral(".lock"))) {
        // A restore that is still running holds the lock: its file kept aside is its own business.
        const auto lock = fileLock(aside);
        if (lock->tryLock(0) && QFileInfo::exists(aside)) {
            if (QFileInfo::exists(file))
                QFile::remove(aside);
            else
                replaceFile(aside, file);
        }
    }
    removeStalePartials(QFileInfo(file).absolutePath(), file);
}
