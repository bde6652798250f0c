#pragma once

namespace testsupport {

// From this call on, every SQLite database this process opens sits on a disk whose flush to the platter
// (fsync) takes `milliseconds` longer: a commit holds the set's lock as long as it would on a slow disk
// or a shared folder. Meant for a child process of a test.
void slowDownDiskFlushes(int milliseconds);

} // namespace testsupport
