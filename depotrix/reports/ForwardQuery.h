#pragma once

#include "common/SqlCondition.h"

#include <QSqlQuery>

class Database;

// Runs a report statement whose rows are read once, front to back: the driver then keeps only the
// current row instead of a copy of every row read so far. Throws DbError.
QSqlQuery forwardQuery(Database &db, const SqlStatement &statement);
