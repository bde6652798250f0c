#include "beaconry/BackupCommand.h"

#include "common/Credentials.h"
#include "common/SqlDialect.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

QString safeFileName(const QString &name)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    for (const QChar c : name)
        safe += (c.category() == QChar::Other_Control || refused.contains(c)) ? u'_' : c;
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("_"));
    // No hidden file, and no name Windows would trim.
    while (!safe.isEmpty() && (safe.front() == u'.' || safe.front().isSpace()))
        safe.remove(0, 1);
    while (!safe.isEmpty() && (safe.back() == u'.' || safe.back().isSpace()))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("帐套") : safe;
}

QString backupFileName(const QString &accountSetName, const QDateTime &when)
{
    return safeFileName(accountSetName) + u'(' + when.toString(QStringLiteral("yyyy-MM-dd-HH-mm")) + QStringLiteral(").bak");
}

QString backupLoginPassword(const AccountSet &set)
{
    if (set.userId.contains(QLatin1String("MD5"), Qt::CaseInsensitive))
        return md5HexUpper(set.userPass, QStringLiteral("N"));
    return set.userPass;
}

std::optional<AccountSet> defaultServerAccountSet(Database &registry)
{
    for (const AccountSet &set : AccountSetRegistry::accountSets(registry))
        if (set.isDefault && set.dbType == 1)
            return set;
    return std::nullopt;
}

BackupCommand BackupCommand::pgDump(const AccountSet &set, const QString &pgDumpProgram, const QString &backupFolder,
                                    const QDateTime &when)
{
    if (!SqlDialect::isPlainIdentifier(set.serverDatabaseName()))
        throw std::runtime_error(QStringLiteral("数据库名称[%1]无效").arg(set.serverDatabase).toStdString());
    const ConnectionSpec server = ConnectionSpec::postgres(set.serverName, set.serverDatabaseName(), set.userId,
                                                           backupLoginPassword(set), set.effectiveTimeout());
    BackupCommand command;
    command.program = pgDumpProgram;
    command.target = QDir(backupFolder).filePath(backupFileName(set.name, when));
    command.partial = command.target + QStringLiteral(".part");
    command.arguments = {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                         QStringLiteral("--file=") + command.partial};
    if (!server.host.isEmpty())
        command.arguments << QStringLiteral("--host=") + server.host;
    if (server.port > 0)
        command.arguments << QStringLiteral("--port=") + QString::number(server.port);
    if (!server.user.isEmpty())
        command.arguments << QStringLiteral("--username=") + server.user;
    command.arguments << server.database;

    command.environment = QProcessEnvironment::systemEnvironment();
    command.environment.remove(QStringLiteral("PGPASSWORD"));
    if (!server.password.isEmpty())
        command.environment.insert(QStringLiteral("PGPASSWORD"), server.password);
    command.environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(server.timeoutSeconds));
    return command;
}

QString findPgDump()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (!onPath.isEmpty())
        return onPath;
    QDir installations(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = installations.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : versions) {
        const QString candidate = installations.filePath(version + QStringLiteral("/bin/pg_dump"));
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QStringLiteral("pg_dump");
}
