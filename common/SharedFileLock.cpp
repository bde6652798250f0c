#include "common/SharedFileLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSysInfo>
#include <QThread>

#include <atomic>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace {

enum class Attempt { Taken, Held, Failed };

// Who holds a lock, as its first lines say.
struct Holder {
    qint64 pid = 0;
    QString program;
    QString host;
    QByteArray machine;
    QByteArray boot;
};

std::optional<Holder> holderOf(const QByteArray &content)
{
    const QList<QByteArray> lines = content.split('\n');
    bool ok = false;
    Holder holder;
    holder.pid = lines.value(0).toLongLong(&ok);
    if (!ok || holder.pid <= 0 || lines.size() < 3)
        return std::nullopt;
    holder.program = QString::fromUtf8(lines.value(1));
    holder.host = QString::fromUtf8(lines.value(2));
    holder.machine = lines.value(3);
    holder.boot = lines.value(4);
    return holder;
}

// The file name of the program a process of this computer runs; empty where that cannot be told.
QString programOf(qint64 pid)
{
#ifdef Q_OS_LINUX
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
#else
    if (pid == QCoreApplication::applicationPid() && QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QString();
#endif
}

bool isRunning(const Holder &holder)
{
#ifdef Q_OS_WIN
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(holder.pid));
    if (!process)
        return false;
    DWORD code = 0;
    const bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return alive;
#else
    if (::kill(pid_t(holder.pid), 0) != 0 && errno != EPERM)
        return false;
    // The number may have gone to another program since.
    const QString running = programOf(holder.pid);
    return holder.program.isEmpty() || running.isEmpty() || running == holder.program;
#endif
}

QByteArray lockContents()
{
    // Two writes within one millisecond still differ.
    static std::atomic<qint64> written{0};
    const qint64 pid = QCoreApplication::applicationPid();
    return QByteArray::number(pid) + '\n' + programOf(pid).toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
           + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n'
           + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '.' + QByteArray::number(++written) + '\n';
}

std::optional<QByteArray> contentsOf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QMutex watchGuard;
std::function<qint64()> watchClock;
struct Sighting {
    QByteArray content;
    qint64 since = 0;
};
QHash<QString, Sighting> sightings; // each lock of another computer this program watches

qint64 watchNow()
{
    if (watchClock)
        return watchClock();
    static QElapsedTimer steady = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return steady.elapsed();
}

// True once this program has seen the lock hold `content` for kTakeOverAfter of its own clock.
bool unchangedForLong(const QString &fileName, const QByteArray &content)
{
    const QMutexLocker locker(&watchGuard);
    const QString key = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    const qint64 now = watchNow();
    const auto seen = sightings.constFind(key);
    if (seen == sightings.cend() || seen->content != content) {
        sightings.insert(key, {content, now});
        return false;
    }
    return now - seen->since >= std::chrono::milliseconds(SharedFileLock::kTakeOverAfter).count();
}

bool isLeftBehind(const QString &fileName, const QByteArray &content)
{
    const std::optional<Holder> holder = holderOf(content);
    const bool thisComputer = holder && holder->host == QSysInfo::machineHostName()
                              && (holder->machine.isEmpty() || holder->machine == QSysInfo::machineUniqueId());
    if (!thisComputer)
        return unchangedForLong(fileName, content);
    if (!holder->boot.isEmpty() && holder->boot != QSysInfo::bootUniqueId())
        return true; // the computer was started again since
    return !isRunning(*holder);
}

// Makes the lock file when there is none; what was written, or nothing.
std::optional<QByteArray> create(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::nullopt;
    const QByteArray content = lockContents();
    if (file.write(content) != content.size() || !file.flush()) {
        file.close();
        QFile::remove(fileName);
        return std::nullopt;
    }
    return content;
}

Attempt attemptLock(const QString &fileName, QByteArray &written)
{
    if (const std::optional<QByteArray> made = create(fileName)) {
        written = *made;
        return Attempt::Taken;
    }
    const std::optional<QByteArray> seen = contentsOf(fileName);
    if (!seen)
        return QFileInfo::exists(fileName) ? Attempt::Failed : Attempt::Held; // gone meanwhile: again
    if (!isLeftBehind(fileName, *seen))
        return Attempt::Held;
    // Two programs that both found the lock left behind take turns to remove it, so neither removes the
    // lock the other has just made; a program that died meanwhile leaves its turn judged the same way.
    const QString removing = fileName + QStringLiteral(".rmlock");
    const std::optional<QByteArray> turn = create(removing);
    if (!turn) {
        const std::optional<QByteArray> other = contentsOf(removing);
        if (other && isLeftBehind(removing, *other))
            QFile::remove(removing);
        return Attempt::Held;
    }
    if (contentsOf(fileName) == seen)
        QFile::remove(fileName);
    QFile::remove(removing);
    const std::optional<QByteArray> made = create(fileName);
    if (!made)
        return Attempt::Held;
    written = *made;
    return Attempt::Taken;
}

} // namespace

void watchLocksWith(std::function<qint64()> clock)
{
    const QMutexLocker locker(&watchGuard);
    watchClock = std::move(clock);
    sightings.clear();
}

SharedFileLock::SharedFileLock(QString fileName) : m_fileName(std::move(fileName)) {}

SharedFileLock::~SharedFileLock()
{
    unlock();
}

bool SharedFileLock::tryLock(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (int pause = 20;; pause = qMin(pause * 2, 1000)) {
        const Attempt attempt = attemptLock(m_fileName, m_written);
        if (attempt != Attempt::Held)
            return attempt == Attempt::Taken;
        if (waited.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(ulong(qMin<qint64>(pause, timeoutMs - waited.elapsed())));
    }
}

void SharedFileLock::unlock()
{
    if (m_written.isEmpty())
        return;
    // A lock another program took over after this one was judged gone is no longer this one's.
    if (contentsOf(m_fileName) == m_written)
        QFile::remove(m_fileName);
    m_written.clear();
}

void SharedFileLock::refresh()
{
    if (m_written.isEmpty() || contentsOf(m_fileName) != m_written)
        return;
    QFile file(m_fileName);
    const QByteArray content = lockContents();
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size() && file.flush())
        m_written = content;
}
