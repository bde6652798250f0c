#pragma once

#include <QtGlobal>

#include <stdexcept>

// Long work (reading a big file, a backup, a long report) tells how far it is and learns whether the user
// asked to stop. Logic takes a Progress* that may be null; the windows pass a ProgressWindow.
class Progress {
public:
    virtual ~Progress() = default;
    // Returns false once the user cancelled: the work stops and leaves nothing half-written.
    virtual bool advance(qint64 done, qint64 total) = 0;
};

// For logic that must not care whether anybody watches.
inline bool advance(Progress *progress, qint64 done, qint64 total)
{
    return progress == nullptr || progress->advance(done, total);
}

// What long work throws once advance() said the user cancelled, after undoing what it had written.
class ProgressCancelled : public std::runtime_error {
public:
    ProgressCancelled() : std::runtime_error("已取消") {}
};
