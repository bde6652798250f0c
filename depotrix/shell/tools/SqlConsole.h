#pragma once

#include <QString>

class Database;
struct OperatorRights;

// The console of "迷你分析器": works out an expression for anyone, and runs the administrator's SQL,
// one statement at a time, on the account set. Every outcome, errors included, is text for the
// console's output.
class SqlConsole {
public:
    SqlConsole(Database &db, const OperatorRights &state) : m_db(db), m_state(state) {}

    // What running `input` adds to the output; empty when nothing happens.
    //  - A statement or query of someone else than the administrator is refused without reaching
    //    the database.
    //  - An expression the calculator can read is answered as "<expression>=<value>" without the
    //    database; for the administrator any other one becomes "select <expression>".
    //  - A database login that is a PostgreSQL superuser gets no SQL run (it could reach the
    //    server's operating system).
    //  - Anything that fails gives "命令有误！", for a database error followed by the database's reason.
    QString run(const QString &input);

private:
    QString runStatement(const QString &sql);
    QString runQuery(const QString &sql);
    QString runSelectedExpression(const QString &expression);
    // Why no SQL may be run on this connection; empty when it may.
    QString sqlRefusal(const QString &sql);

    Database &m_db;
    const OperatorRights &m_state;
};
