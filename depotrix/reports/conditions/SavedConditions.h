#pragma once

#include "depotrix/reports/conditions/QueryConditions.h"

#include <QList>
#include <QString>

class Database;

// The conditions an operator keeps for a report (GG_CXTJ), in their order.
QList<QueryCondition> loadSavedConditions(Database &db, const QString &operatorCode, const QString &reportKey);

// Replaces the operator's kept conditions of the report by `conditions` (numbered 1, 2, ...) when
// `keep`, or removes them all; one transaction. Throws DbError, the table unchanged.
void storeConditions(Database &db, const QString &operatorCode, const QString &reportKey,
                     const QList<QueryCondition> &conditions, bool keep);
