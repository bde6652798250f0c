/*
 * Runs a function in a forked child under an address-space limit and brings its result back
 * through a pipe. The constructor forks and keeps the read end and the pid in the object. wait
 * reads the pipe to its end, reaps the child and turns its exit status into a ChildOutcome, which
 * later calls return again. touch and waitForFile let a test and a child signal their progress
 * through files.
 */
#include "testsupport/LimitedChild.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>

namespace testsupport {

namespace {

// The address space the program holds now, from /proc/self/statm (pages).
qint64 currentAddressSpace()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The first statm field is the total size in pages, and multiplying by the page size gives
    // bytes. An unreadable file gives 0, so the limit is extraBytes alone.
    return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

constexpr int kOutOfMemory = 3;

void writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            return;
        written += n;
    }
}

} // namespace

ChildOutcome runInLimitedChild(qint64 extraBytes, const std::function<QString()> &work)
{
    return BackgroundChild(extraBytes, work).wait();
}

BackgroundChild::BackgroundChild(qint64 extraBytes, const std::function<QString()> &work)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        m_outcome.failure = QStringLiteral("pipe");
        return;
    }
    // Measured before the fork, so the limit is what the program holds now plus extraBytes.
    const rlim_t limit = rlim_t(currentAddressSpace() + extraBytes);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        m_outcome.failure = QStringLiteral("fork");
        return;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const rlimit cap{limit, limit};
        ::setrlimit(RLIMIT_AS, &cap);
        QByteArray result;
        try {
            result = work().toUtf8();
        } catch (const std::bad_alloc &) {
            ::_exit(kOutOfMemory);
        } catch (const std::exception &e) {
            // The exception text becomes the result and the child still exits with 0, so wait
            // reports it as finished.
            result = e.what();
        }
        writeAll(fds[1], result);
        ::_exit(0);
    }
    ::close(fds[1]);
    m_pid = pid;
    m_output = fds[0];
}

BackgroundChild::~BackgroundChild()
{
    wait();
}

ChildOutcome BackgroundChild::wait()
{
    if (m_pid < 0)
        return m_outcome;
    QByteArray received;
    char buffer[4096];
    for (;;) {
        // The pipe is read to its end before waitpid, because a child whose result fills the pipe
        // blocks until it is read.
        const ssize_t n = ::read(m_output, buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    ::close(m_output);
    int status = 0;
    ::waitpid(pid_t(m_pid), &status, 0);
    // Reset so that the destructor or a second wait returns the stored outcome without waiting
    // again.
    m_pid = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        m_outcome.finished = true;
        m_outcome.text = QString::fromUtf8(received);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemory) {
        m_outcome.failure = QStringLiteral("out of memory");
    } else if (WIFSIGNALED(status)) {
        m_outcome.failure = QStringLiteral("signal %1").arg(WTERMSIG(status));
    } else {
        m_outcome.failure = QStringLiteral("exit %1").arg(WEXITSTATUS(status));
    }
    return m_outcome;
}

void touch(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

bool waitForFile(const QString &path, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(path)) {
        if (waited.elapsed() > ms)
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace testsupport
