/*
 * Keeps one running copy of a program per lock path by holding a QLockFile taken without waiting.
 * lockPathFor and desktopSession build that path from the program name and the current desktop.
 */
#include "common/SingleInstance.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &lockPath) : m_path(lockPath), m_lock(lockPath)
{
    // A stale time of zero means age never frees the lock; it is freed only when its owning
    // process has ended.
    m_lock.setStaleLockTime(0);
}

QString SingleInstance::lockPathFor(const QString &programName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    // Path separators, drive colons, wildcard and quote characters, and whitespace become "_", so
    // "My App" gives "My_App.lock".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\s]"));
    QString name = programName;
    name.replace(unsafe, QStringLiteral("_"));
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

QString SingleInstance::desktopSession()
{
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    const QString session = qEnvironmentVariable("XDG_SESSION_ID", qEnvironmentVariable("SESSIONNAME"));
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY", qEnvironmentVariable("DISPLAY"));
    return QStringList{user, session, display}.join(u'-');
}

bool SingleInstance::tryAcquire()
{
    // Checking isLocked first lets repeated calls answer true while held; tryLock(0) never waits
    // for another holder.
    return m_lock.isLocked() || m_lock.tryLock(0);
}
