#pragma once

#include "common/AccountSetRegistry.h"
#include "common/backup/BackupFiles.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// "<name>(yyyy-MM-dd-HH-mm).bak".
QString backupFileName(const QString &accountSetName, const QDateTime &when);

// The server password of a registered login: logins whose name contains "MD5" (any letter case) use
// the digest Depotrix logs them in with, all others the stored password.
QString backupLoginPassword(const AccountSet &set);

// The registry's default account set when it is a server (PostgreSQL) one: the first in list order.
std::optional<AccountSet> defaultServerAccountSet(Database &registry);
// Why the daily backup refuses the registry's default account set (it is a file account set, which
// the daily backup does not copy); empty when the default is a server one or there is none.
QString defaultAccountSetProblem(Database &registry);

// One pg_dump run: an argument list (never a shell line) with the password only in the child's
// environment. The dump goes to a partial file that becomes the target only when pg_dump succeeded.
struct BackupCommand {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
    QString target;
    QString partial;

    // Throws std::runtime_error when the database name is not a plain name.
    static BackupCommand pgDump(const AccountSet &set, const QString &pgDumpProgram, const QString &backupFolder,
                                const QDateTime &when);
};
