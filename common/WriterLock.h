#pragma once

#include <QStringList>

class Database;

// For a transaction that decides from what it reads and then writes: from here to its end every other
// writer of `tables` is kept out. A writer already at work is waited for, the next one waits, readers go
// on. SQLite needs nothing, its write transaction (BEGIN IMMEDIATE) holding the whole file already.
// PostgreSQL locks the tables; the lock takes no snapshot, so a repeatable-read transaction that locks
// first still sees what it waited for committed. Names are checked and quoted. Call it first in the
// transaction.
void lockAgainstWriters(Database &db, const QStringList &tables);

// What every insert, update and delete takes anyway (ROW EXCLUSIVE on PostgreSQL), taken early: it waits
// for a lockAgainstWriters holder of `tables` and keeps the next one waiting until this transaction ends,
// so a condition read after it stays true for the write. Nothing on SQLite, as above.
void lockAsWriter(Database &db, const QStringList &tables);
