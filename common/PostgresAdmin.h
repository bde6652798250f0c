#pragma once

#include "Database.h"

// Server-side housekeeping for PostgreSQL account sets, run on a connection to the server's
// maintenance database ("postgres").
namespace PostgresAdmin {

// Creates a database whose text ordering is byte order (as on SQLite) and which has the citext type
// that makes text columns compare without regard to letter case. Throws DbError.
void createDatabase(const ConnectionSpec &server, const QString &name);
void dropDatabase(const ConnectionSpec &server, const QString &name);
bool databaseExists(const ConnectionSpec &server, const QString &name);
// Makes the citext type available in an existing database.
void ensureCaseInsensitiveText(Database &db);

} // namespace PostgresAdmin
