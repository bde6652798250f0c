#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

class Database;

// The statements a piece of work sent, recorded with their values and run again with nothing
// around them: the yardstick of how long the work spends outside the engine. The replay prepares
// each distinct text once, reads every row a query returns forward-only into nothing, and begins
// and commits its transactions as the work did (they are among its statements).
class StatementReplay {
public:
    // Runs `work` once, recording what it sends on this thread; returns what `work` returned.
    bool record(const std::function<bool()> &work);
    // Throws DbError.
    void replay(Database &db) const;
    qsizetype count() const { return m_statements.size(); }

private:
    struct Statement {
        QString sql;
        QVariantList params;
    };
    QList<Statement> m_statements;
};
