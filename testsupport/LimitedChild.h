#pragma once

#include <QString>

#include <functional>

namespace testsupport {

// How work run in a child process ended.
struct ChildOutcome {
    bool finished = false; // returned normally, neither killed by a signal nor out of memory
    QString text;          // what the work returned
    QString failure;       // otherwise, how it ended ("signal 11", "out of memory")
};

// Runs `work` in a forked child whose address space may grow by at most `extraBytes` beyond what the
// test program already holds, so a reader that runs away with memory or the stack fails there, not in
// the test program. An exception escaping `work` counts as finished, with its text.
ChildOutcome runInLimitedChild(qint64 extraBytes, const std::function<QString()> &work);

// The same child, running while the test goes on: another program working on the same files at once.
class BackgroundChild {
public:
    BackgroundChild(qint64 extraBytes, const std::function<QString()> &work);
    // Waits for the child, so that none outlives its test.
    ~BackgroundChild();
    BackgroundChild(const BackgroundChild &) = delete;
    BackgroundChild &operator=(const BackgroundChild &) = delete;

    // Waits for the child to end and tells how it ended.
    ChildOutcome wait();

private:
    int m_pid = -1;
    int m_output = -1;
    ChildOutcome m_outcome;
};

// A child and its test tell each other how far they are by files: `touch` makes an empty one, and
// `waitForFile` is true once it is there, false when it did not come within `ms`.
void touch(const QString &path);
bool waitForFile(const QString &path, int ms);

} // namespace testsupport
