#include "beaconry/StartupSwitches.h"

#include "beaconry/BeaconryTitle.h"

#include <QDir>
#include <QStandardPaths>

bool hasAutoSwitch(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg.size() == 5 && QStringLiteral("-/\\").contains(arg[0])
            && arg.mid(1).compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

SingleInstance::SingleInstance(const QString &lockPath) : m_lock(lockPath)
{
    // A lock whose program has ended (a crash) is taken over; a running one never turns stale, however long it runs.
    m_lock.setStaleLockTime(0);
    m_acquired = m_lock.tryLock(0);
}

QString SingleInstance::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(BeaconryTitle::title() + QStringLiteral(".lock"));
}
