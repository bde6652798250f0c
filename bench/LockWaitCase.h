#pragma once

// lock_wait_64: 64 programs write to one SQLite set on a disk whose flush takes 120 ms, each a few
// times, as staff auditing at once on a shared folder do. Timed is the longest any write waited for the
// set's write lock; the median wait and the writes refused are counters. In turn, no wait lasts longer
// than the work queued ahead of it, and nobody is refused.
namespace LockWaitCase {

void registerOn();

} // namespace LockWaitCase
