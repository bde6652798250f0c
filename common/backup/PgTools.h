#pragma once

#include "common/Database.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One run of a PostgreSQL client program (pg_dump, pg_restore): an argument list, never a shell
// line, with the password only in the child's environment, never among its arguments.
struct PgToolCommand {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
    // Set for a program that changes the database (pg_restore): a stop ends its server session, found by
    // the application name it connects under, and waits for the program's end. Killing the program
    // instead could come just after the server committed, and finished work would be told as stopped.
    std::optional<ConnectionSpec> session;
    QString applicationName;
};

namespace PgTools {

// The program from PATH, else the newest PostgreSQL installation's, else the bare name.
QString find(const QString &name);

// pg_dump of the server database in the custom format into `file`. Throws std::runtime_error when
// the database name is not a plain name (it could then be read as an option).
PgToolCommand dump(const ConnectionSpec &server, const QString &program, const QString &file);
// pg_restore of `file` into the server database in one transaction: the objects of the dump are
// dropped and made again under `role` (empty: the login's own), and any error leaves the database as
// it was.
PgToolCommand restore(const ConnectionSpec &server, const QString &program, const QString &file, const QString &role);
// pg_restore --list: reads the whole table of contents of a dump without touching a database.
PgToolCommand list(const QString &program, const QString &file);

// Starts the command in `process` (not waiting for it) as a child that dies with this program: a
// killed Depotrix or Beaconry leaves no dump or restore running on. Never a shell line.
void start(QProcess &process, const PgToolCommand &command);

// Sees each line the program writes to its standard error while it runs (a --verbose program tells
// there how far it is), and an empty line at least every tenth of a second; false stops the program.
using ErrorLineWatch = std::function<bool(const QByteArray &line)>;

// Runs the command to its end and returns what it wrote to its standard output. Throws
// std::runtime_error with the program's own error text (without its --verbose notes) when it cannot
// start, fails or does not end within `timeoutSeconds`, and ProgressCancelled once `watch` said stop,
// unless the program of a `session` had finished its work by then.
QByteArray run(const PgToolCommand &command, int timeoutSeconds = 3600, const ErrorLineWatch &watch = {});

} // namespace PgTools
