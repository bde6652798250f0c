#include "testsupport/LimitedChild.h"

#include <QByteArray>
#include <QFile>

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
    int fds[2];
    if (::pipe(fds) != 0)
        return {false, {}, QStringLiteral("pipe")};
    const rlim_t limit = rlim_t(currentAddressSpace() + extraBytes);
    const pid_t pid = ::fork();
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
            result = e.what();
        }
        writeAll(fds[1], result);
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildOutcome outcome;
    QByteArray received;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.finished = true;
        outcome.text = QString::fromUtf8(received);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemory) {
        outcome.failure = QStringLiteral("out of memory");
    } else if (WIFSIGNALED(status)) {
        outcome.failure = QStringLiteral("signal %1").arg(WTERMSIG(status));
    } else {
        outcome.failure = QStringLiteral("exit %1").arg(WEXITSTATUS(status));
    }
    return outcome;
}

qint64 startChild(const std::function<bool()> &work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool ok = false;
        try {
            ok = work();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        ::_exit(ok ? 0 : 1);
    }
    return pid;
}

bool childSucceeded(qint64 child)
{
    int status = 0;
    return ::waitpid(pid_t(child), &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testsupport
