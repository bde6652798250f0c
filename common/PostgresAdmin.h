#pragma once

#include "common/Database.h"

// Server-side housekeeping for PostgreSQL account sets. An account set's database and everything in
// it belong to a role without login, "<database>_owner" (see ServerDatabaseName); the logins that
// work on the account set are its members, so any of them may change its tables (add or retype a
// column), whichever login created them.
namespace PostgresAdmin {

// Creates the database under its name on the server, owned by its owner role, which is made when
// missing and given to the creating login. Text ordering is byte order (as on SQLite), and the
// citext type makes text columns compare without regard to letter case. Given `copyOf`, the new
// database is a copy of that one, and what the original's owner role owned in it belongs to the new
// owner role (nobody may be connected to the original, and the original database itself must belong
// to another role, or it would be handed over too). Throws DbError.
void createDatabase(const ConnectionSpec &server, const QString &name, const QString &copyOf = {});
// Drops the database and its owner role.
void dropDatabase(const ConnectionSpec &server, const QString &name);
bool databaseExists(const ConnectionSpec &server, const QString &name);
// Makes the citext type available in an existing database.
void ensureCaseInsensitiveText(Database &db);
// Makes pg_trgm available, whose indexes serve contains-searches (a trusted extension: the database
// owner may create it).
void ensureTrigramIndexes(Database &db);

// An account-set database being built is marked unfinished from its first moment until its last row:
// such a set is never opened, and creating it again replaces it. A database that lost even the mark (a
// kill right after it was made) is told by what it is: empty, and owned by its owner role. On a
// connection to the database; markUnfinished and markFinished act as its owner (actAsOwner).
void markUnfinished(Database &db);
void markFinished(Database &db);
bool isUnfinished(Database &db);

// On a connection to an account-set database: what is created from now on belongs to the owner role.
void actAsOwner(Database &db);
// Makes a login a member of the owner role of the account-set database `db` is connected to.
void addOwnerMember(Database &db, const QString &login);
// Hands a database made before owner roles (owned by the login that created it), and anything a
// member created under its own name, over to the owner role when the connected login may do so.
// Otherwise, or when anything fails, everything stays as it was. True when the database and its
// objects belong to the owner role.
bool moveToOwnerRole(Database &db);

} // namespace PostgresAdmin
