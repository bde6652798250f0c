#pragma once

#include <QFileDevice>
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

// A name for a file written beside `target` before it takes the target's place:
// "<target>.<8 hex digits>.part", the naming PartialFile locks and removeStalePartials knows.
QString partialFileName(const QString &target);

// Backups hold the books: they are as private as the account sets.
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// Makes `folder` when it is missing, readable by its owner only; a folder that exists is left as it
// is. Throws std::runtime_error.
void makePrivateFolder(const QString &folder);

// Where a restore keeps the file it replaces until the restored one has passed its checks.
QString keptAsideFileName(const QString &file);
// What the start of a program does for a file a restore was replacing when it was killed: the file
// kept aside comes back when `file` is missing, and goes once `file` is there (the old file or the
// restored one, each whole); restore copies left half-written go too.
void recoverInterruptedReplace(const QString &file);

// The SHA-256 checksum written beside a backup ("<backup>.sha256", as sha256sum writes it), so that a
// restore finds a backup changed since it was made.
QString checksumFileName(const QString &backup);
// The checksum line of `file` for the sidecar of the backup called `name`. Throws std::runtime_error
// when it cannot be read.
QByteArray checksumLine(const QString &file, const QString &name);
// Throws std::runtime_error when `file` has a sidecar whose checksum differs; no sidecar (a backup of
// an older version) passes.
void checkChecksum(const QString &file);
