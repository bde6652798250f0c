#pragma once

#include <QElapsedTimer>
#include <QFileDevice>
#include <QString>

#include <memory>

class SharedFileLock;

// Files written beside their target and then put in its place, and what a killed program leaves of
// that: partial files with their locks, and the file a replacement keeps aside.

// Puts `replacement` in the place of `target` in one step (a rename within the folder): whoever looks
// finds either the old file or the new one, never a half-written one. Throws std::runtime_error.
void replaceFile(const QString &replacement, const QString &target);

// Readable and writable by the owner only.
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A name for a file written beside `target` before it takes the target's place:
// "<target>.<8 hex digits>.part", the naming PartialFile locks and removeStalePartials knows.
QString partialFileName(const QString &target);

// A file being written beside its target under a name of partialFileName, private to its owner from
// the first byte, with a lock "<that>.lock" held while the object lives. A killed program leaves both
// behind; removeStalePartials finds them by that naming and removes those whose lock nobody holds, so
// a partial file of a backup still running elsewhere is never taken away.
class PartialFile {
public:
    // Takes the lock of `path` (a partialFileName) and creates the empty file. Throws std::runtime_error.
    explicit PartialFile(QString path);
    // Removes the file unless it was released, then the lock.
    ~PartialFile();
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    const QString &path() const { return m_path; }
    // The file took its target's place: nothing is left to remove.
    void release() { m_released = true; }
    // Tells other computers the file is still being written (SharedFileLock::refresh); called while
    // the work runs, it writes the lock only now and then.
    void keepLockFresh();

private:
    QString m_path;
    std::unique_ptr<SharedFileLock> m_lock;
    QElapsedTimer m_sinceFresh;
    bool m_released = false;
};

// The lock "<path>.lock" a program holds while it writes `path` or keeps it aside (SharedFileLock): a
// dead holder's lock on this computer is free at once, another computer's once nobody refreshed it for
// SharedFileLock::kTakeOverAfter.
std::unique_ptr<SharedFileLock> fileLock(const QString &path);

// Removes the partial files of `folder` (and their locks) left by a program that died while
// writing them; only those named after `target` when it is given.
void removeStalePartials(const QString &folder, const QString &target = {});

// Where a replacement (a restore) keeps the file it replaces until the new one has passed its checks.
QString keptAsideFileName(const QString &file);
// Where a replacement notes the SHA-256 (hex) of the file it moves in, before it keeps the old one
// aside: after a kill, it tells whether what is under the name is that file.
QString movedInChecksumName(const QString &file);

// The replacement of `file` running in this program: while it lives, its own opening of `file` (the
// check of the new file) leaves the file kept aside alone, and every other program waits for it.
class ReplacementLock {
public:
    // Throws std::runtime_error when another program replaces `file` or recovers it.
    explicit ReplacementLock(QString file);
    ~ReplacementLock();
    ReplacementLock(const ReplacementLock &) = delete;
    ReplacementLock &operator=(const ReplacementLock &) = delete;

private:
    QString m_aside;
    std::unique_ptr<SharedFileLock> m_lock;
};

// What opening `file` does first, before anything looks whether `file` is there, after a replacement
// of it was killed: the file kept aside comes back when `file` is missing or empty (SQLite made it
// while the set was aside), and goes once `file` is the old file itself or the whole file the
// replacement moved in; partial files of it left half-written go too. A replacement still running
// elsewhere is waited for. Throws std::runtime_error when that wait is too long, and when `file` is
// some other file: both are then kept, and the message says where.
void recoverInterruptedReplace(const QString &file);
