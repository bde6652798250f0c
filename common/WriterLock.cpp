#include "common/WriterLock.h"

#include "common/Database.h"

namespace {

void lockTables(Database &db, const QStringList &tables, const QString &mode)
{
    if (db.engine() != Engine::PostgreSQL || tables.isEmpty())
        return;
    QStringList quoted;
    for (const QString &table : tables)
        quoted << db.dialect().quoteIdentifier(table);
    db.exec(QStringLiteral("LOCK TABLE %1 IN %2 MODE").arg(quoted.join(QStringLiteral(", ")), mode));
}

} // namespace

void lockAgainstWriters(Database &db, const QStringList &tables)
{
    // SHARE ROW EXCLUSIVE conflicts with itself and with every insert, update and delete, not with reads.
    lockTables(db, tables, QStringLiteral("SHARE ROW EXCLUSIVE"));
}

void lockAsWriter(Database &db, const QStringList &tables)
{
    lockTables(db, tables, QStringLiteral("ROW EXCLUSIVE"));
}
