#pragma once

#include "common/Database.h"
#include "common/Progress.h"

#include <QString>
#include <QStringList>

#include <functional>

// Backups of account sets on both engines, the one mechanism of Depotrix's backup dialogs and
// Beaconry's daily backup. A backup is written beside its target and checked before it takes the
// target's place; a restore checks the backup before it touches the database, and replaces the
// database in one step, so a failure at any point leaves the older file or data as they were.
namespace DatabaseBackup {

// A consistent copy of the open database in `target`, with its checksum file beside it: SQLite
// copies its pages with its online backup while the connection stays open (outside a transaction),
// PostgreSQL writes it with pg_dump in the custom format. Tells `progress` (may be null) how far it
// is, by pages or by tables. Throws std::runtime_error (DbError from SQLite), ProgressCancelled when
// the user stopped it; either way no file stays behind and an older `target` is kept as it was.
void backup(Database &db, const QString &target, Progress *progress = nullptr);

// Throws std::runtime_error when `file` is not a complete backup of the engine's kind: its checksum
// file, when there is one, SQLite's integrity check, or pg_restore reading the whole table of
// contents. Returns the names of the tables the backup holds.
QStringList verify(const QString &file, Engine engine);

// Replaces the SQLite database file by the backup. This program's connections to it must be closed;
// other programs may keep theirs: the restore holds the database's lock while it replaces the file,
// so their saves end before it or wait and are then refused with "帐套已经被恢复，请重新登录后再操作！".
// The replaced file is kept aside until `openAndCheck` returned; when that throws, the replaced file
// is put back and the error passed on. A program killed at any moment of it finds the old file or the
// restored one under the database's name when it next opens the database. Tells `progress` (may be
// null) how many bytes are copied; once it said stop, ProgressCancelled is thrown and the database
// file was not touched.
void restoreSqlite(const QString &backupFile, const QString &databaseFile,
                   const std::function<void()> &openAndCheck = {}, Progress *progress = nullptr);

// Restores the backup into the server database in one transaction, as `role` (the account set's
// owner role, or empty for the login's own). The connection of the program must be closed, so that
// the restore can drop and make its tables again. Tells `progress` (may be null) how many tables are
// restored; once it said stop, the transaction is abandoned and ProgressCancelled thrown.
void restorePostgres(const ConnectionSpec &server, const QString &backupFile, const QString &role,
                     Progress *progress = nullptr);

} // namespace DatabaseBackup
