#pragma once

struct sqlite3;
class Database;

// SQLite's own connection under an open SQLite Database, for what Qt's driver does not offer (a
// statement time limit, the online backup). Throws DbError for another engine.
sqlite3 *sqliteHandle(Database &db);
