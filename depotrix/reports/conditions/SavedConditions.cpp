/*
 * Reads and replaces the conditions an operator keeps for a report in GG_CXTJ, keyed by operator
 * code and report key and ordered by XH. Storing checks sizes first, then deletes and re-inserts
 * inside one transaction.
 */
#include "depotrix/reports/conditions/SavedConditions.h"

#include "common/Database.h"

#include <QSqlQuery>

// Columns XM, FH, Z1 and Z2 map to label, operator, shown value and compared value, in XH order.
QList<QueryCondition> loadSavedConditions(Database &db, const QString &operatorCode, const QString &reportKey)
{
    QList<QueryCondition> conditions;
    QSqlQuery query = db.exec(
        QStringLiteral("select XM, FH, Z1, Z2 from GG_CXTJ where CZYBM = ? and BB = ? order by XH"),
        {operatorCode, reportKey});
    while (query.next())
        conditions << QueryCondition{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                     query.value(3).toString()};
    return conditions;
}

// Every condition is checked before the transaction starts, so an oversized one throws before
// anything is deleted. When `keep` is false the conditions are ignored and only the delete runs.
void storeConditions(Database &db, const QString &operatorCode, const QString &reportKey,
                     const QList<QueryCondition> &conditions, bool keep)
{
    if (keep)
        for (const QueryCondition &condition : conditions)
            checkStorable(condition);
    Transaction transaction(db);
    db.exec(QStringLiteral("delete from GG_CXTJ where CZYBM = ? and BB = ?"), {operatorCode, reportKey});
    if (keep) {
        // XH is renumbered from 1 on each save, so the stored order is exactly the list order.
        int number = 0;
        for (const QueryCondition &condition : conditions)
            db.exec(
                QStringLiteral("insert into GG_CXTJ (CZYBM, BB, XH, XM, FH, Z1, Z2) values (?, ?, ?, ?, ?, ?, ?)"),
                {operatorCode, reportKey, ++number, condition.label, condition.op, condition.shown, condition.value});
    }
    transaction.commit();
}
