#include "common/backup/PgTools.h"

#include "common/Progress.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace PgTools {

namespace {

QStringList connectionArguments(const ConnectionSpec &server)
{
    QStringList arguments;
    if (!server.host.isEmpty())
        arguments << QStringLiteral("--host=") + server.host;
    if (server.port > 0)
        arguments << QStringLiteral("--port=") + QString::number(server.port);
    if (!server.user.isEmpty())
        arguments << QStringLiteral("--username=") + server.user;
    return arguments;
}

QProcessEnvironment environmentFor(const ConnectionSpec &server)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PGPASSWORD"));
    if (!server.password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), server.password);
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(server.timeoutSeconds));
    return environment;
}

// The program's own notes of --verbose ("pg_dump: dumping contents of table ...") are not its error;
// its errors and warnings, and what the server said, are.
QString errorTextOf(const QByteArray &standardError, const QString &program)
{
    const QByteArray prefix = QFileInfo(program).completeBaseName().toLocal8Bit() + ": ";
    QStringList lines;
    for (const QByteArray &line : standardError.split('\n')) {
        if (line.startsWith(prefix)) {
            const QByteArray rest = line.mid(prefix.size());
            if (!rest.startsWith("error:") && !rest.startsWith("warning:") && !rest.startsWith("detail:")
                && !rest.startsWith("hint:"))
                continue;
        }
        lines << QString::fromLocal8Bit(line);
    }
    return lines.join(u'\n').trimmed();
}

void requirePlainName(const QString &database)
{
    if (!SqlDialect::isPlainIdentifier(database))
        throw std::runtime_error(QStringLiteral("数据库名称[%1]无效").arg(database).toStdString());
}

// Ends the program's server session, so that its transaction is rolled back unless the server had
// already committed it, and waits for the program's end, whose exit code tells which of the two it was.
// A program that the server never saw, or a server out of reach, leaves only the kill.
void endServerSession(QProcess &process, const PgToolCommand &command)
{
    const QDeadlineTimer patience(10000);
    try {
        const auto server = Database::open(*command.session);
        do
            server->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                        "WHERE application_name = ? AND pid <> pg_backend_pid()"),
                         {command.applicationName});
        while (!process.waitForFinished(100) && process.state() != QProcess::NotRunning && !patience.hasExpired());
    } catch (const std::exception &) {
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

QString find(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    QDir installations(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = installations.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : versions) {
        const QString candidate = installations.filePath(version + QStringLiteral("/bin/") + name);
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return name;
}

PgToolCommand dump(const ConnectionSpec &server, const QString &program, const QString &file)
{
    requirePlainName(server.database);
    PgToolCommand command;
    command.program = program;
    command.arguments = QStringList{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                                    QStringLiteral("--file=") + file}
                        + connectionArguments(server) + QStringList{server.database};
    command.environment = environmentFor(server);
    return command;
}

PgToolCommand restore(const ConnectionSpec &server, const QString &program, const QString &file, const QString &role)
{
    requirePlainName(server.database);
    PgToolCommand command;
    command.program = program;
    command.arguments = {
        QStringLiteral("--clean"),         QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
        QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"),  QStringLiteral("--no-password")};
    if (!role.isEmpty())
        command.arguments << QStringLiteral("--role=") + role;
    // A full path never begins with "-", so the file is not read as an option.
    command.arguments << connectionArguments(server) << QStringLiteral("--dbname=") + server.database
                      << QFileInfo(file).absoluteFilePath();
    command.environment = environmentFor(server);
    // Dropping a table waits for everyone who uses it; a restore that cannot have the account set to
    // itself fails instead of waiting for good.
    command.environment.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=30s"));
    command.session = server;
    command.applicationName = QStringLiteral("depotrix-restore-") + QUuid::createUuid().toString(QUuid::Id128);
    command.environment.insert(QStringLiteral("PGAPPNAME"), command.applicationName);
    return command;
}

PgToolCommand list(const QString &program, const QString &file)
{
    PgToolCommand command;
    command.program = program;
    command.arguments = {QStringLiteral("--list"), QFileInfo(file).absoluteFilePath()};
    command.environment = QProcessEnvironment::systemEnvironment();
    return command;
}

void start(QProcess &process, const PgToolCommand &command)
{
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setProcessEnvironment(command.environment);
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        // Runs in the child before the program starts. A parent that died before the signal was
        // asked for is no longer our parent.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
    });
#endif
    process.start();
}

QByteArray run(const PgToolCommand &command, int timeoutSeconds, const ErrorLineWatch &watch)
{
    QProcess process;
    start(process, command);
    if (!process.waitForStarted())
        throw std::runtime_error(QStringLiteral("无法启动%1：%2")
                                     .arg(QFileInfo(command.program).fileName(), process.errorString())
                                     .toStdString());
    const QDeadlineTimer deadline(qint64(timeoutSeconds) * 1000);
    QByteArray standardError;
    qsizetype watched = 0; // how much of standardError the watch has seen
    const auto stop = [&] {
        process.kill();
        process.waitForFinished(3000);
    };
    while (!process.waitForFinished(watch ? 100 : int(qMin<qint64>(deadline.remainingTime(), 60000)))) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            stop();
            throw std::runtime_error(
                QStringLiteral("%1超时未结束").arg(QFileInfo(command.program).fileName()).toStdString());
        }
        if (!watch)
            continue;
        standardError += process.readAllStandardError();
        bool goOn = true;
        for (qsizetype end; goOn && (end = standardError.indexOf('\n', watched)) >= 0; watched = end + 1)
            goOn = watch(standardError.mid(watched, end - watched));
        if (goOn)
            goOn = watch(QByteArray());
        if (goOn)
            continue;
        if (!command.session) {
            stop();
            throw ProgressCancelled();
        }
        endServerSession(process, command);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw ProgressCancelled();
        break; // the stop came after the server had committed: the work is done
    }
    standardError += process.readAllStandardError();
    // A quick program can finish between two looks: its last notes are told too, though a stop asked
    // now comes too late to stop it; the caller decides what a late stop means.
    if (watch)
        for (qsizetype end; (end = standardError.indexOf('\n', watched)) >= 0; watched = end + 1)
            watch(standardError.mid(watched, end - watched));
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return process.readAllStandardOutput();
    const QString errors = errorTextOf(standardError, command.program);
    throw std::runtime_error((errors.isEmpty() ? QStringLiteral("%1异常结束（退出代码%2）")
                                                     .arg(QFileInfo(command.program).fileName())
                                                     .arg(process.exitCode())
                                               : errors)
                                 .toStdString());
}

} // namespace PgTools
