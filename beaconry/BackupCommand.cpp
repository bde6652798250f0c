/*
 * Builds the pieces of a server backup: the file name, the login password, the choice of the
 * default account set and the pg_dump command. pgDump combines them: it connects with the set's
 * server, database, user, login password and timeout, and has PgTools write the dump to the
 * partial file that sits beside the target.
 */
#include "beaconry/BackupCommand.h"

#include "common/backup/PgTools.h"
#include "common/Credentials.h"

#include <QDir>

QString backupFileName(const QString &accountSetName, const QDateTime &when)
{
    return safeFileName(accountSetName) + u'(' + when.toString(QStringLiteral("yyyy-MM-dd-HH-mm"))
           + QStringLiteral(").bak");
}

QString backupLoginPassword(const AccountSet &set)
{
    // The match is case-insensitive and can fall anywhere in the user id, so md5user and adminMD5
    // both take md5HexUpper of the stored password.
    if (set.userId.contains(QLatin1String("MD5"), Qt::CaseInsensitive))
        return md5HexUpper(set.userPass, QStringLiteral("N"));
    return set.userPass;
}

std::optional<AccountSet> defaultServerAccountSet(Database &registry)
{
    // Default sets that are not type 1 are skipped, so a later default server set is still found.
    for (const AccountSet &set : AccountSetRegistry::accountSets(registry))
        if (set.isDefault && set.dbType == 1)
            return set;
    return std::nullopt;
}

QString defaultAccountSetProblem(Database &registry)
{
    // Only the first default set counts here: empty when it is type 1, otherwise the message
    // naming it; also empty when no set is default.
    for (const AccountSet &set : AccountSetRegistry::accountSets(registry))
        if (set.isDefault)
            return set.dbType == 1
                       ? QString()
                       : QStringLiteral("默认帐套[%1]的数据库类型不是PostgreSQL，不能自动备份！").arg(set.name);
    return {};
}

BackupCommand BackupCommand::pgDump(const AccountSet &set, const QString &pgDumpProgram, const QString &backupFolder,
                                    const QDateTime &when)
{
    const ConnectionSpec server = ConnectionSpec::postgres(set.serverName, set.serverDatabaseName(), set.userId,
                                                           backupLoginPassword(set), set.effectiveTimeout());
    BackupCommand command;
    command.target = QDir(backupFolder).filePath(backupFileName(set.name, when));
    command.partial = partialFileName(command.target);
    const PgToolCommand dump = PgTools::dump(server, pgDumpProgram, command.partial);
    command.program = dump.program;
    command.arguments = dump.arguments;
    command.environment = dump.environment;
    return command;
}
