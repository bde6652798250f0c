#include "common/SingleInstance.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &lockPath) : m_path(lockPath), m_lock(lockPath)
{
    m_lock.setStaleLockTime(0);
}

QString SingleInstance::lockPathFor(const QString &programName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\s]"));
    QString name = programName;
    name.replace(unsafe, QStringLiteral("_"));
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

bool SingleInstance::tryAcquire()
{
    return m_lock.isLocked() || m_lock.tryLock(0);
}
