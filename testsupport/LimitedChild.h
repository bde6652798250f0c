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

// Starts `work` in a forked child and goes on at once, so that several children run side by side as
// several programs would; the child's process id is returned for childSucceeded.
qint64 startChild(const std::function<bool()> &work);
// Waits for a child of startChild: true when its work returned true (an exception is printed).
bool childSucceeded(qint64 child);

} // namespace testsupport
