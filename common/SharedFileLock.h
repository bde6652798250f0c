#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

// A lock file that programs on several computers sharing a folder respect: it exists while its holder
// works. Its first lines are those QLockFile writes (process id, program, host name, machine id, boot
// id), so an older program still reads it; the last line is the holder's own time, written anew as it
// keeps the lock fresh.
//
// Whose lock it is decides how it is judged. The holder is on this computer when both its host name and
// its machine id are this computer's (cloned system images share the machine id); it is then free once
// the computer was restarted or the process has ended. Another computer's clock is never compared with
// this one's: its lock is free once this program has seen it unchanged, holder's time and all, for
// kTakeOverAfter by its own steady clock.
class SharedFileLock {
public:
    static constexpr std::chrono::minutes kTakeOverAfter{10};

    explicit SharedFileLock(QString fileName);
    // Gives the lock back when held.
    ~SharedFileLock();
    SharedFileLock(const SharedFileLock &) = delete;
    SharedFileLock &operator=(const SharedFileLock &) = delete;

    const QString &fileName() const { return m_fileName; }
    // Takes the lock, waiting up to `timeoutMs` for its holder to give it back or to be found gone.
    bool tryLock(int timeoutMs = 0);
    // Removes the lock file, when it is still this holder's.
    void unlock();
    // Writes the holder's time anew: watchers on other computers see the lock change and leave it.
    void refresh();

private:
    QString m_fileName;
    QByteArray m_written; // what this holder wrote into the lock; empty while not held
};

// The steady clock (milliseconds) by which this program watches other computers' locks age; tests set
// their own, an empty function brings back the real one.
void watchLocksWith(std::function<qint64()> clock);
