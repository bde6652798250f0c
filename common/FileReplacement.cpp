#include "common/FileReplacement.h"

#include "common/FileChecksum.h"
#include "common/SharedFileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

const QString kLockSuffix = QStringLiteral(".lock");

// A holder writes its lock this often, well within SharedFileLock::kTakeOverAfter.
constexpr qint64 kFreshForMs = 60 * 1000;

// A replacement elsewhere holds its lock for the moments of its renames and the check of the new
// file; an opener that did not wait would let SQLite make an empty set under the name.
constexpr int kRecoveryWaitMs = 60 * 1000;

} // namespace

std::unique_ptr<SharedFileLock> fileLock(const QString &path)
{
    return std::make_unique<SharedFileLock>(path + kLockSuffix);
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

void PartialFile::keepLockFresh()
{
    if (m_sinceFresh.isValid() && m_sinceFresh.elapsed() < kFreshForMs)
        return;
    m_sinceFresh.start();
    m_lock->refresh();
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

QString movedInChecksumName(const QString &file)
{
    return file + QStringLiteral(".restored");
}

namespace {

QMutex heldHereMutex;
QSet<QString> heldHere; // the files kept aside by replacements of this program

QString lockKey(const QString &aside)
{
    return QDir::cleanPath(QFileInfo(aside).absoluteFilePath());
}

bool replacedHere(const QString &aside)
{
    const QMutexLocker locker(&heldHereMutex);
    return heldHere.contains(lockKey(aside));
}

bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a.toStdU16String()),
                                       std::filesystem::path(b.toStdU16String()), error);
}

// True when `file` is the whole file the replacement noted before it kept the old one aside.
bool isMovedIn(const QString &file)
{
    QFile noted(movedInChecksumName(file));
    if (!noted.open(QIODevice::ReadOnly))
        return false;
    const QByteArray checksum = noted.read(128).trimmed();
    return !checksum.isEmpty() && checksum == sha256Hex(file);
}

// With the replacement's lock held: the file kept aside back under the name, or gone once the name
// holds the old file or the whole new one.
void settleKeptAside(const QString &file, const QString &aside)
{
    const QFileInfo current(file);
    if (!current.exists() || current.size() == 0)
        replaceFile(aside, file);
    else if (sameFile(file, aside) || isMovedIn(file))
        QFile::remove(aside);
    else
        throw std::runtime_error(QStringLiteral("帐套文件[%1]上次恢复时被中断，恢复前的帐套保存在[%2]中，两者不同。"
                                                "请核对后删除或改名其中一个，再打开帐套。")
                                     .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(aside))
                                     .toStdString());
}

std::runtime_error beingReplaced(const QString &file)
{
    return std::runtime_error(
        QStringLiteral("帐套文件[%1]正在被恢复").arg(QDir::toNativeSeparators(file)).toStdString());
}

} // namespace

ReplacementLock::ReplacementLock(QString file) : m_aside(keptAsideFileName(file)), m_lock(fileLock(m_aside))
{
    if (!m_lock->tryLock(0))
        throw beingReplaced(file);
    const QMutexLocker locker(&heldHereMutex);
    heldHere.insert(lockKey(m_aside));
}

ReplacementLock::~ReplacementLock()
{
    {
        const QMutexLocker locker(&heldHereMutex);
        heldHere.remove(lockKey(m_aside));
    }
    m_lock->unlock();
}

void recoverInterruptedReplace(const QString &file)
{
    // An SQLite database in memory, or a temporary one, has no file to recover.
    if (file.isEmpty() || file.startsWith(u':'))
        return;
    const QString aside = keptAsideFileName(file);
    const QString movedIn = movedInChecksumName(file);
    const bool leftBehind = QFileInfo::exists(aside) || QFileInfo::exists(aside + kLockSuffix)
                            || QFileInfo::exists(movedIn);
    if (leftBehind && !replacedHere(aside)) {
        const auto lock = fileLock(aside);
        if (!lock->tryLock(kRecoveryWaitMs))
            throw beingReplaced(file);
        if (QFileInfo::exists(aside))
            settleKeptAside(file, aside);
        QFile::remove(movedIn);
    }
    removeStalePartials(QFileInfo(file).absolutePath(), file);
}
