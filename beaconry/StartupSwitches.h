#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>

// True when the command line (program name first) holds the switch "auto" led by "-", "/" or "\",
// in any letter case: the program then starts in the tray. A bare "auto" is an ordinary argument.
bool hasAutoSwitch(const QStringList &arguments);

// One running Beaconry per user: a lock file in the runtime folder, named after the program.
class SingleInstance {
public:
    explicit SingleInstance(const QString &lockPath);
    static QString defaultLockPath();
    bool acquired() const { return m_acquired; }

private:
    QLockFile m_lock;
    bool m_acquired = false;
};
