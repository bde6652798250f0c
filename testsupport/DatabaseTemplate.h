#pragma once

#include "common/Database.h"

#include <QString>

#include <functional>

namespace testsupport {

// A database that tests start from as a copy instead of building it each time: an SQLite file in the
// build folder, or a database on the PostgreSQL test server that CREATE DATABASE … TEMPLATE copies.
// Whichever process of a test program needs it first builds it, under a lock, and it appears whole or
// not at all; every later process of that same program copies it. A rebuilt program builds its own
// anew, so a template always holds what the running code builds. Copies are databases of their own: a
// test that changes its copy leaves the template as it was.
class DatabaseTemplate {
public:
    using Build = std::function<void(Database &db)>;

    // `name` (lower-case letters, digits and "_") says what it holds.
    DatabaseTemplate(QString name, Build build);

    // Gives the empty SQLite database `db` is connected to the template's tables and rows. Throws DbError.
    void copyInto(Database &db) const;
    // Creates the database `name` on the PostgreSQL server as a copy. Throws DbError.
    void createCopy(const ConnectionSpec &server, const QString &name) const;

private:
    QString sqliteFile() const;
    QString postgresDatabase(const ConnectionSpec &server) const;

    QString m_name;
    Build m_build;
};

} // namespace testsupport
