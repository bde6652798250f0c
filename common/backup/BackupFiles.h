#pragma once

#include <QString>

// What a backup file holds, told by its first bytes.
enum class BackupFileKind { SQLite, PostgreSQL, Unknown };

// The account-set name made fit for a file name: no folder separators, "..", control characters or
// characters Windows refuses; never empty.
QString safeFileName(const QString &name);

BackupFileKind backupFileKind(const QString &path);

// Puts `replacement` in the place of `target` in one step (a rename within the folder): whoever looks
// finds either the old file or the new one, never a half-written one. Throws std::runtime_error.
void replaceFile(const QString &replacement, const QString &target);

// A name for a temporary file beside `target` that does not exist yet.
QString partialFileName(const QString &target);

// The SHA-256 checksum written beside a backup ("<backup>.sha256", as sha256sum writes it), so that a
// restore finds a backup changed since it was made.
QString checksumFileName(const QString &backup);
// The checksum line of `file` for the sidecar of the backup called `name`. Throws std::runtime_error
// when it cannot be read.
QByteArray checksumLine(const QString &file, const QString &name);
// Throws std::runtime_error when `file` has a sidecar whose checksum differs; no sidecar (a backup of
// an older version) passes.
void checkChecksum(const QString &file);
