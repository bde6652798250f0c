#pragma once

#include <QString>

namespace testsupport {

// Restores the SQLite backup `backup` over the set `database` in child processes on a file system
// without hard links, killing each at the next rename or link in turn, until a kill leaves the set
// moved aside and the restored copy not yet under its name: the state a power cut there leaves. False
// when no kill did (the restore finished first).
bool killRestoreWhileTheSetIsAside(const QString &backup, const QString &database);

} // namespace testsupport
