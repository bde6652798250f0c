#include "common/WriterLock.h"

#include "common/Database.h"

void lockAgainstWriters(Database &db, const QStringList &tables)
{
    if (db.engine() != Engine::PostgreSQL || tables.isEmpty())
        return;
    QStringList quoted;
    for (const QString &table : tables)
        quoted << db.dialect().quoteIdentifier(table);
    // SHARE ROW EXCLUSIVE conflicts with itself and with every insert, update and delete, not with reads.
    db.exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(quoted.join(QStringLiteral(", "))));
}
