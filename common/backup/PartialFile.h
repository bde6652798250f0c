#pragma once

#include <QString>

#include <memory>

class QLockFile;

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

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_released = false;
};

// The lock "<path>.lock" a program holds while it writes `path` or keeps it aside; a dead holder's
// lock is free, never one held for long.
std::unique_ptr<QLockFile> fileLock(const QString &path);

// Removes the partial files of `folder` (and their locks) left by a program that died while
// writing them; only those named after `target` when it is given.
void removeStalePartials(const QString &folder, const QString &target = {});
