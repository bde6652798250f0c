#pragma once

#include "common/FileReplacement.h"

#include <QFileDevice>
#include <QString>

// What a backup file holds, told by its first bytes.
enum class BackupFileKind { SQLite, PostgreSQL, Unknown };

// The account-set name made fit for a file name: no folder separators, "..", control characters or
// characters Windows refuses; never empty.
QString safeFileName(const QString &name);

BackupFileKind backupFileKind(const QString &path);

// Backups hold the books: they are as private as the account sets (kPrivateFile), and so is the folder
// the program makes for them.
constexpr QFileDevice::Permissions kPrivateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ExeOwner;
// Makes `folder` when it is missing, readable by its owner only; a folder that exists is left as it
// is. Throws std::runtime_error.
void makePrivateFolder(const QString &folder);

// The SHA-256 checksum written beside a backup ("<backup>.sha256", as sha256sum writes it), so that a
// restore finds a backup changed since it was made.
QString checksumFileName(const QString &backup);
// The checksum line of `file` for the sidecar of the backup called `name`. Throws std::runtime_error
// when it cannot be read.
QByteArray checksumLine(const QString &file, const QString &name);
// Throws std::runtime_error when `file` has a sidecar whose checksum differs; no sidecar (a backup of
// an older version) passes.
void checkChecksum(const QString &file);
