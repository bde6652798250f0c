#pragma once

#include <QHostAddress>
#include <QList>

class Database;

// Whether closing the program offers a backup: always for an SQLite file, and for a PostgreSQL
// account set whose server runs on this machine (reached over a local socket or one of this
// machine's addresses). A failing query counts as not local.
bool databaseIsLocal(Database &db, const QList<QHostAddress> &ownAddresses);
