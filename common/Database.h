#pragma once

#include "common/DbError.h"
#include "common/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlError;
class SqliteLockWait;

// Where an account set or the registry lives.
struct ConnectionSpec {
    Engine engine = Engine::SQLite;
    QString filePath;      // SQLite
    bool readOnly = false; // SQLite: the file is only read (a file from a user, say)
    QString host;          // PostgreSQL: host name, address or socket folder; empty = default socket
    int port = 0;          // 0 = the driver's default
    QString database;
    QString user; // empty = the operating-system user's own login
    QString password;
    int timeoutSeconds = 15;

    static ConnectionSpec sqlite(const QString &path);
    // "host", "host,port" or "host:port", as typed in the registry's server field.
    static ConnectionSpec postgres(const QString &server, const QString &database, const QString &user,
                                   const QString &password, int timeoutSeconds = 15);
};

// One open connection. Statements take their values as bound parameters only; errors throw DbError
// with the driver's text.
class Database {
public:
    // Throws DbError when the connection cannot be opened.
    static std::unique_ptr<Database> open(const ConnectionSpec &spec);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const ConnectionSpec &spec() const { return m_spec; }
    Engine engine() const { return m_dialect.engine(); }
    const SqlDialect &dialect() const { return m_dialect; }
    QSqlDatabase handle() const;
    bool isOpen() const;
    void close();

    // Prepares and runs a statement; numeric values come back as exact text (see toDecimal).
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Rows affected by an insert, update or delete.
    int execute(const QString &sql, const QVariantList &params = {});
    // Runs a statement that is allowed to fail without spoiling an open transaction; returns the
    // error text, empty on success.
    QString execMayFail(const QString &sql, const QVariantList &params = {});
    // A statement prepared once and run many times with execPrepared: loops over many rows in one
    // transaction send each row's values only.
    QSqlQuery prepare(const QString &sql);
    void execPrepared(QSqlQuery &statement, const QVariantList &params);

    bool tableExists(const QString &table);
    bool columnExists(const QString &table, const QString &column);
    // Index names are compared without regard to case (PostgreSQL folds unquoted names).
    bool indexExists(const QString &index);
    // The database's "now", as "yyyy-MM-dd HH:mm:ss".
    QDateTime serverNow();

    bool inTransaction() const { return m_transactionDepth > 0; }
    // Ends a wait for another session that SQLite began outside a statement of this class (a step of
    // its online backup): the wait's window and its place in line go with it.
    void lockWaitEnded();

private:
    friend class Transaction;
    Database(ConnectionSpec spec, QString connectionName);
    void begin();
    void commit();
    // The driver's error, or what it means for the user when the set was replaced under the connection.
    DbError failure(const QSqlError &error);
    void rollback();
    // Throws DbError with the statement's failure, in the user's words, unless it succeeded.
    void statementEnded(bool succeeded, const QSqlQuery &query);

    ConnectionSpec m_spec;
    QString m_name;
    SqlDialect m_dialect;
    int m_transactionDepth = 0;
    int m_savepointCounter = 0;
    std::unique_ptr<SqliteLockWait> m_lockWait;
};

// Rolls back unless committed. Nested transactions become savepoints, so a helper that needs a
// transaction can be called from inside another one.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    QString m_savepoint;
    bool m_done = false;
};
