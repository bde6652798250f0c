#include "PostgresAdmin.h"

namespace PostgresAdmin {

namespace {

std::unique_ptr<Database> openMaintenance(const ConnectionSpec &server)
{
    ConnectionSpec spec = server;
    spec.database = QStringLiteral("postgres");
    return Database::open(spec);
}

} // namespace

void createDatabase(const ConnectionSpec &server, const QString &name)
{
    {
        auto admin = openMaintenance(server);
        admin->exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0")
                        .arg(admin->dialect().quoteIdentifier(name)));
    }
    ConnectionSpec spec = server;
    spec.database = name.toLower();
    auto db = Database::open(spec);
    ensureCaseInsensitiveText(*db);
}

void dropDatabase(const ConnectionSpec &server, const QString &name)
{
    auto admin = openMaintenance(server);
    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(admin->dialect().quoteIdentifier(name)));
}

bool databaseExists(const ConnectionSpec &server, const QString &name)
{
    auto admin = openMaintenance(server);
    return admin->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = lower(?)"), {name}).isValid();
}

void ensureCaseInsensitiveText(Database &db)
{
    db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
}

} // namespace PostgresAdmin
