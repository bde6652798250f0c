#pragma once

#include <QString>

// How the database of a server account set is named. The registry keeps DBName2 as it was typed
// ("MyDB20260301"); PostgreSQL folds unquoted names to lower case, and that folded form is the
// database's one name on the server. Creating, connecting, backing up and every other use go
// through these functions, so a name typed in any letter case reaches the same database.
namespace ServerDatabaseName {

// A name this program creates a database under: letters, digits and "_", not starting with a
// digit, and short enough that its owner role's name is still a valid name.
bool isValid(const QString &typed);
// The database's name on the server: trimmed and, for a plain name, in lower case. Any other name
// is taken as it stands (such a database was not made by this program).
QString onServer(const QString &typed);
// The role (no login) that owns the database and everything in it: "<database>_owner".
QString ownerRole(const QString &typed);

} // namespace ServerDatabaseName
