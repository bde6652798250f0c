#pragma once

#include <QLockFile>
#include <QString>

// Held while a program runs, so a second start of it finds it taken: a lock file, normally in the
// runtime folder and named after the program. A lock left behind by a crashed process is taken over;
// a running owner's lock never turns stale, however long it runs.
class SingleInstance {
public:
    explicit SingleInstance(const QString &lockPath);
    // "<programName>.lock" in the runtime folder (the temporary folder when there is none), with the
    // characters a file name cannot hold replaced by "_".
    static QString lockPathFor(const QString &programName);
    // The user and the desktop the program runs on (login session and display), as the environment
    // names them: a program kept to one per desktop adds it to its name, so other users' desktops and
    // other displays of the machine run their own.
    static QString desktopSession();
    // True while this instance holds the lock; takes it when it is free.
    bool tryAcquire();
    const QString &lockPath() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};
