#pragma once

#include "common/Database.h"

#include <QString>
#include <QStringList>

#include <functional>

// Backups of account sets on both engines, the one mechanism of Depotrix's backup dialogs and
// Beaconry's daily backup. A backup is written beside its target and checked before it takes the
// target's place; a restore checks the backup before it touches the database, and replaces the
// database in one step, so a failure at any point leaves the older file or data as they were.
namespace DatabaseBackup {

// A consistent copy of the open database in `target`, with its checksum file beside it: SQLite
// writes it with VACUUM INTO while the connection stays open, PostgreSQL with pg_dump in the custom
// format. Throws std::runtime_error (DbError from SQLite).
void backup(Database &db, const QString &target);

// Throws std::runtime_error when `file` is not a complete backup of the engine's kind: its checksum
// file, when there is one, SQLite's integrity check, or pg_restore reading the whole table of
// contents. Returns the names of the tables the backup holds.
QStringList verify(const QString &file, Engine engine);

// Replaces the SQLite database file by the backup. Every connection to it must be closed. The
// replaced file is kept until `openAndCheck` returned; when that throws, the replaced file is put
// back and the error passed on.
void restoreSqlite(const QString &backupFile, const QString &databaseFile, const std::function<void()> &openAndCheck = {});

// Restores the backup into the server database in one transaction, as `role` (the account set's
// owner role, or empty for the login's own). The connection of the program must be closed, so that
// the restore can drop and make its tables again.
void restorePostgres(const ConnectionSpec &server, const QString &backupFile, const QString &role);

} // namespace DatabaseBackup
