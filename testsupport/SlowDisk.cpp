/*
 * Wraps SQLite's default VFS in one that delays every file sync. Each file opened through it gets
 * one pointer of extra room after the real file structure. openOnSlowDisk opens the file through
 * the real VFS, stores the file's methods in that room, and points the file at a copy whose xSync
 * sleeps first.
 */
#include "testsupport/SlowDisk.h"

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace testsupport {

namespace {

int g_delayMs = 0;
sqlite3_vfs *g_disk = nullptr;
sqlite3_vfs g_slowDisk;
std::mutex g_tablesGuard;
// Each kind of file the disk opens, with the copy of its methods whose flush is slowed down.
std::map<const sqlite3_io_methods *, std::unique_ptr<sqlite3_io_methods>> g_slowTables;

// The file's own methods, stored after the disk's file structure.
const sqlite3_io_methods *&ownMethods(sqlite3_file *file)
{
    // The slow disk's szOsFile is larger by one pointer, and this slot is that pointer.
    return *reinterpret_cast<const sqlite3_io_methods **>(reinterpret_cast<char *>(file) + g_disk->szOsFile);
}

int slowFlush(sqlite3_file *file, int flags)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(g_delayMs));
    return ownMethods(file)->xSync(file, flags);
}

int openOnSlowDisk(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const int result = g_disk->xOpen(g_disk, name, file, flags, outFlags);
    if (result != SQLITE_OK || file->pMethods == nullptr)
        return result;
    const std::lock_guard<std::mutex> guard(g_tablesGuard);
    // One copy per methods table, shared by every file of that kind. The mutex covers opens made
    // on several threads.
    std::unique_ptr<sqlite3_io_methods> &slow = g_slowTables[file->pMethods];
    if (!slow) {
        slow = std::make_unique<sqlite3_io_methods>(*file->pMethods);
        slow->xSync = slowFlush;
    }
    ownMethods(file) = file->pMethods;
    file->pMethods = slow.get();
    return result;
}

} // namespace

void slowDownDiskFlushes(int milliseconds)
{
    g_delayMs = milliseconds;
    if (g_disk)
        return;
    g_disk = sqlite3_vfs_find(nullptr);
    g_slowDisk = *g_disk;
    g_slowDisk.zName = "slow-disk";
    g_slowDisk.szOsFile = g_disk->szOsFile + int(sizeof(const sqlite3_io_methods *));
    g_slowDisk.xOpen = openOnSlowDisk;
    // The 1 makes this the default VFS, so any open that names no VFS uses it.
    sqlite3_vfs_register(&g_slowDisk, 1);
}

} // namespace testsupport
