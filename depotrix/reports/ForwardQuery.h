#pragma once

#include "common/SqlCondition.h"

#include <QSqlQuery>

class Database;

// Runs a report statement whose rows are read once, front to back, forward-only where the engine's
// driver profits (SqlDialect::readsForwardOnly). Throws DbError.
QSqlQuery forwardQuery(Database &db, const SqlStatement &statement);
