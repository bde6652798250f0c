/*
 * Wraps one named Qt SQL connection to an SQLite file or a PostgreSQL database, and routes
 * statements through exec, prepare, execPrepared and statementEnded so that failures become
 * DbError and the SQLite lock wait learns when each statement ends. open builds the connection,
 * first recovering an interrupted file replacement for writable SQLite files, then sets options
 * for each engine. A depth counter is shared by begin, commit, rollback and Transaction: only the
 * outermost level sends BEGIN and COMMIT, and inner levels become numbered savepoints. A
 * per-thread observer set by observeStatements sees each statement text and its parameters before
 * exec or execPrepared runs it.
 */
#include "common/Database.h"

#include "common/FileReplacement.h"
#include "common/SqliteHandle.h"
#include "common/SqliteLockWait.h"
#include "common/SqlValues.h"
#include "common/StatementObserver.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <optional>

namespace {

// Prefers the database's own text, then the driver's, then the combined text, so the most specific
// message wins; the result is empty only when all three are blank.
QString driverMessage(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

// An SQLite writer waits at least this long for the sessions ahead of it: under a few dozen users
// auditing at once a turn can take many seconds, and a failure there only makes the user try again.
constexpr int kSqliteLockWaitSeconds = 60;

// Every Database needs its own Qt connection name; the atomic counter gives depotrix-db-1,
// depotrix-db-2 and so on, even across threads.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("depotrix-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace

ConnectionSpec ConnectionSpec::sqlite(const QString &path)
{
    ConnectionSpec spec;
    spec.engine = Engine::SQLite;
    spec.filePath = path;
    return spec;
}

ConnectionSpec ConnectionSpec::postgres(const QString &server, const QString &database, const QString &user,
                                        const QString &password, int timeoutSeconds)
{
    ConnectionSpec spec;
    spec.engine = Engine::PostgreSQL;
    QString host = server.trimmed();
    // A socket folder is a path and may itself contain ':', so it takes its port only after ','.
    const bool isPath = host.startsWith(u'/');
    // The last ',' wins, so "db.local,5433" gives host db.local and port 5433.
    qsizetype sep = host.lastIndexOf(u',');
    // Only a lone ':' splits off a port, so a bare IPv6 address such as "::1" stays whole as the
    // host.
    if (sep < 0 && host.count(u':') == 1 && !isPath)
        sep = host.indexOf(u':');
    if (sep >= 0) {
        bool ok = false;
        const int port = host.mid(sep + 1).trimmed().toInt(&ok);
        if (ok)
            spec.port = port;
        // An unreadable port is dropped from a host name, but a socket path keeps its full text,
        // since its ',' may belong to the path.
        if (ok || !isPath)
            host = host.left(sep).trimmed();
    }
    spec.host = host;
    spec.database = database;
    spec.user = user;
    spec.password = password;
    // Example: a timeout of 0 or -3 becomes 15 seconds.
    spec.timeoutSeconds = timeoutSeconds < 1 ? 15 : timeoutSeconds;
    return spec;
}

Database::Database(ConnectionSpec spec, QString connectionName)
    : m_spec(std::move(spec)), m_name(std::move(connectionName)), m_dialect(m_spec.engine)
{
}

std::unique_ptr<Database> Database::open(const ConnectionSpec &spec)
{
    const QString name = nextConnectionName();
    // Built with new because the constructor is private.
    std::unique_ptr<Database> db(new Database(spec, name));
    {
        // Declared after db, so when open throws, this copy is destroyed before db's destructor
        // removes the connection by name.
        QSqlDatabase handle;
        if (spec.engine == Engine::SQLite) {
            // Before SQLite would make an empty database under the name of a set a killed restore
            // had kept aside.
            if (!spec.readOnly) {
                try {
                    recoverInterruptedReplace(spec.filePath);
                } catch (const std::exception &e) {
                    // Recovery errors are rethrown as DbError, so callers of open catch only one
                    // type.
                    throw DbError(QString::fromStdString(e.what()));
                }
            }
            handle = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            handle.setDatabaseName(spec.filePath);
            if (spec.readOnly)
                handle.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        } else {
            handle = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            if (!spec.host.isEmpty())
                handle.setHostName(spec.host);
            if (spec.port > 0)
                handle.setPort(spec.port);
            handle.setDatabaseName(spec.database);
            // Without a user name no credentials are set, so the driver logs in as the
            // operating-system user.
            if (!spec.user.isEmpty()) {
                handle.setUserName(spec.user);
                handle.setPassword(spec.password);
            }
            handle.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(qMax(1, spec.timeoutSeconds)));
        }
        if (!handle.open())
            throw DbError(driverMessage(handle.lastError()));
    }
    // The lock wait needs the raw SQLite handle, so it is made only after the open succeeds; a
    // timeout of 15 still waits 60 seconds, while 90 waits 90.
    if (spec.engine == Engine::SQLite) {
        // A file that is only read never queues to write, and gets no queue file beside it.
        db->m_lockWait = std::make_unique<SqliteLockWait>(sqliteHandle(*db), spec.readOnly ? QString() : spec.filePath,
                                                          qMax(kSqliteLockWaitSeconds, spec.timeoutSeconds));
        // SQLite leaves foreign keys off in every new connection, so each one turns them on here.
        db->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    } else
        db->exec(QStringLiteral("SET client_min_messages TO WARNING"));
    return db;
}

// close drops the lock wait and the connection before removeDatabase frees the name.
Database::~Database()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

// SQLITE_FCNTL_HAS_MOVED tells whether the open file was renamed or unlinked under the connection;
// only then does the restore message replace the driver's text.
DbError Database::failure(const QSqlError &error)
{
    // A set restored while this connection had it open: the connection still reads the replaced file,
    // and SQLite refuses to write it ("attempt to write a readonly database").
    int moved = 0;
    if (engine() == Engine::SQLite && isOpen()
        && sqlite3_file_control(sqliteHandle(*this), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0)
        return DbError(QStringLiteral("帐套已经被恢复，请重新登录后再操作！"));
    return DbError(driverMessage(error));
}

QSqlDatabase Database::handle() const
{
    // The false argument looks the connection up without opening it, so a closed connection stays
    // closed.
    return QSqlDatabase::database(m_name, false);
}

bool Database::isOpen() const
{
    return handle().isOpen();
}

void Database::close()
{
    // The lock wait, built on the raw SQLite handle, goes before the handle closes; the depth is
    // reset so a later begin sends BEGIN again.
    m_lockWait.reset();
    QSqlDatabase h = handle();
    if (h.isOpen())
        h.close();
    m_transactionDepth = 0;
}

namespace {

// Each thread has its own observer, empty until observeStatements sets one; exec and execPrepared
// test it before calling.
thread_local StatementObserver t_observer;

} // namespace

void observeStatements(StatementObserver observer)
{
    t_observer = std::move(observer);
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    if (t_observer)
        t_observer(sql, params);
    QSqlQuery query(handle());
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ran = false;
    // Without parameters the text runs unprepared; with them a failed prepare leaves ran false, so
    // statementEnded throws the prepare error.
    if (params.isEmpty()) {
        ran = query.exec(sql);
    } else if (query.prepare(sql)) {
        for (int i = 0; i < params.size(); ++i)
            query.bindValue(i, toBindValue(params[i]));
        ran = query.exec();
    }
    statementEnded(ran, query);
    return query;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = exec(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

// The observer is not called here; it sees the text each time execPrepared runs it.
QSqlQuery Database::prepare(const QString &sql)
{
    QSqlQuery query(handle());
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const bool prepared = query.prepare(sql);
    statementEnded(prepared, query);
    return query;
}

void Database::execPrepared(QSqlQuery &statement, const QVariantList &params)
{
    if (t_observer)
        t_observer(statement.lastQuery(), params);
    // Only positions 0 to n-1 are rebound, so any position not passed keeps the value from an
    // earlier run.
    for (int i = 0; i < params.size(); ++i)
        statement.bindValue(i, toBindValue(params[i]));
    const bool ran = statement.exec();
    statementEnded(ran, statement);
}

void Database::lockWaitEnded()
{
    if (m_lockWait)
        m_lockWait->statementEnded();
}

// The error is built before the lock wait hears that the statement ended and is thrown only
// afterwards, so the wait is closed on failure too.
void Database::statementEnded(bool succeeded, const QSqlQuery &query)
{
    std::optional<DbError> failed;
    if (!succeeded) {
        const QSqlError error = query.lastError();
        // SQLite's "database is locked" ends a wait for other sessions: the user is told so in his words.
        if (m_lockWait && (error.nativeErrorCode().toInt() & 0xff) == SQLITE_BUSY)
            failed = DbError(m_lockWait->giveUpText());
        else
            failed = failure(error);
    }
    if (m_lockWait)
        m_lockWait->statementEnded();
    if (failed)
        throw *failed;
}

int Database::execute(const QString &sql, const QVariantList &params)
{
    // Qt reports -1 when the driver cannot tell the count.
    return exec(sql, params).numRowsAffected();
}

QString Database::execMayFail(const QString &sql, const QVariantList &params)
{
    // Outside a transaction a failed statement spoils nothing, so its error is simply caught and
    // returned.
    if (!inTransaction()) {
        try {
            exec(sql, params);
            return {};
        } catch (const DbError &e) {
            return e.message();
        }
    }
    // The savepoint lets a failure be undone alone, because PostgreSQL aborts the whole
    // transaction after any error; the counter is shared with Transaction, so names never repeat
    // on this connection.
    const QString savepoint = QStringLiteral("may_fail_%1").arg(++m_savepointCounter);
    exec(QStringLiteral("SAVEPOINT ") + savepoint);
    try {
        exec(sql, params);
        exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        return {};
    } catch (const DbError &e) {
        // If rolling back to the savepoint or releasing it fails as well, that DbError escapes
        // instead of the text being returned.
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        return e.message();
    }
}

bool Database::tableExists(const QString &table)
{
    // Views count as tables on both engines, since information_schema.tables lists them too; names
    // match without regard to case, and on PostgreSQL only in the current schema.
    if (engine() == Engine::SQLite)
        return scalar(QStringLiteral(
                          "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"),
                      {table})
            .isValid();
    return scalar(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                                 "AND lower(table_name) = lower(?)"),
                  {table})
        .isValid();
}

bool Database::columnExists(const QString &table, const QString &column)
{
    if (engine() == Engine::SQLite) {
        // The table name is bound as a parameter; an unknown table gives no rows and so returns
        // false.
        QSqlQuery query = exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        while (query.next())
            if (query.value(0).toString().compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    return scalar(QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                                 "AND lower(table_name) = lower(?) AND lower(column_name) = lower(?)"),
                  {table, column})
        .isValid();
}

bool Database::indexExists(const QString &index)
{
    if (engine() == Engine::SQLite)
        return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"),
                      {index})
            .isValid();
    return scalar(QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() "
                                 "AND lower(indexname) = lower(?)"),
                  {index})
        .isValid();
}

QDateTime Database::serverNow()
{
    return toDateTime(scalar(QStringLiteral("SELECT ") + m_dialect.nowExpression()));
}

void Database::begin()
{
    // Only depth 0 sends BEGIN, after queueBehindWaiters; a failed BEGIN throws before the depth
    // rises, so it stays 0.
    if (m_transactionDepth == 0) {
        if (m_lockWait)
            m_lockWait->queueBehindWaiters();
        // IMMEDIATE takes the write lock up front, so two writers queue instead of deadlocking.
        exec(engine() == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    }
    ++m_transactionDepth;
}

void Database::commit()
{
    // A failed COMMIT throws before the decrement, so the depth stays 1 and a Transaction's
    // destructor still sends ROLLBACK.
    if (m_transactionDepth == 1)
        exec(QStringLiteral("COMMIT"));
    // qMax keeps the depth at 0 when calls are unbalanced.
    m_transactionDepth = qMax(0, m_transactionDepth - 1);
}

void Database::rollback()
{
    if (m_transactionDepth == 1) {
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError &) {
            // The connection is gone; the server has rolled back on its own.
        }
    }
    m_transactionDepth = qMax(0, m_transactionDepth - 1);
}

Transaction::Transaction(Database &db) : m_db(db)
{
    // Inside a transaction it takes a savepoint and raises the depth itself, so no second BEGIN is
    // sent. Example: an outer Transaction gives depth 1, an inner one makes nested_N and depth 2,
    // and its commit releases nested_N and returns to depth 1.
    if (m_db.inTransaction()) {
        m_savepoint = QStringLiteral("nested_%1").arg(++m_db.m_savepointCounter);
        m_db.exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
        ++m_db.m_transactionDepth;
    } else {
        m_db.begin();
    }
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    if (m_savepoint.isEmpty()) {
        m_db.rollback();
        return;
    }
    // Undoes only the inner work; errors are swallowed because a destructor must not throw, and
    // the depth drops in any case.
    try {
        m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    } catch (const DbError &) {
    }
    --m_db.m_transactionDepth;
}

void Transaction::commit()
{
    // A second call does nothing; once m_done is set the destructor does nothing either, but a
    // failed release leaves it unset so the destructor still rolls back.
    if (m_done)
        return;
    if (m_savepoint.isEmpty()) {
        m_db.commit();
    } else {
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        --m_db.m_transactionDepth;
    }
    m_done = true;
}
