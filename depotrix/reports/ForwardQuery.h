#pragma once

#include "common/SqlCondition.h"

#include <QSqlQuery>

class Database;

// Runs a report statement whose rows are read once, front to back. On SQLite the driver then keeps
// only the current row instead of a copy of every row read so far. PostgreSQL's driver would hand such
// a query over row by row, each row a result of its own, which costs far more than one result for all
// rows; there the result comes whole. Throws DbError.
QSqlQuery forwardQuery(Database &db, const SqlStatement &statement);
