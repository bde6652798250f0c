#pragma once

#include <QString>

namespace testsupport {

// Writes `pg_dump` into `folder`: a stand-in that starts the file it was given (--file=), writes its
// process id to `pid` in `folder`, tells of its first table and then takes its time. It holds none of
// the test's pipes open, so it outlives a killed parent only if the program lets it. Returns its path.
QString writeSlowPgDump(const QString &folder);

// True while process `pid` runs; one that ended but was not yet reaped by its new parent does not.
bool processRuns(qint64 pid);

} // namespace testsupport
