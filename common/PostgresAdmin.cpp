#include "common/PostgresAdmin.h"

#include "common/ServerDatabaseName.h"

#include <QSqlQuery>

#include <utility>

namespace PostgresAdmin {

namespace {

std::unique_ptr<Database> openMaintenance(const ConnectionSpec &server)
{
    ConnectionSpec spec = server;
    spec.database = QStringLiteral("postgres");
    return Database::open(spec);
}

// The database's comment while it is being built.
const QString kUnfinishedMark = QStringLiteral("depotrix: unfinished");

// A role or database name quoted exactly as the server spells it (login names are not folded to
// lower case); anything but a plain name is refused.
QString quotedName(const QString &name)
{
    if (!SqlDialect::isPlainIdentifier(name))
        throw DbError(QStringLiteral("无效的名称：%1").arg(name));
    return u'"' + name + u'"';
}

// The login has the role's rights without SET ROLE (a member that inherits them); superusers have
// every role's rights.
bool hasRightsOf(Database &db, const QString &login, const QString &role)
{
    return db.scalar(QStringLiteral("SELECT pg_has_role(?, ?, 'USAGE')"), {login, role}).toBool();
}

// The owner role exists and the connected login is a member of it: a login may give a database or
// a table only to a role it belongs to.
void ensureOwnerRole(Database &db, const QString &role)
{
    if (!db.scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role}).isValid())
        db.exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(quotedName(role)));
    if (!db.scalar(QStringLiteral("SELECT pg_has_role(current_user, ?, 'USAGE')"), {role}).toBool())
        db.exec(QStringLiteral("GRANT %1 TO CURRENT_USER").arg(quotedName(role)));
}

// Tables, views and sequences of the account set owned by anyone but `owner`, with the word that
// names their kind in ALTER. Sequences of serial columns follow their table; objects of extensions
// (citext) stay with the extension.
QList<std::pair<QString, QString>> objectsNotOwnedBy(Database &db, const QString &owner)
{
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT c.relname, CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW' "
                       "WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'S') "
                       "AND pg_get_userbyid(c.relowner) <> ? "
                       "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass "
                       "AND d.objid = c.oid AND d.deptype IN ('a', 'i', 'e')) "
                       "ORDER BY c.relname"),
        {owner});
    QList<std::pair<QString, QString>> objects;
    while (query.next())
        objects.append({query.value(0).toString(), query.value(1).toString()});
    return objects;
}

} // namespace

void createDatabase(const ConnectionSpec &server, const QString &name, const QString &copyOf)
{
    if (!ServerDatabaseName::isValid(name))
        throw DbError(QStringLiteral("无效的名称：%1").arg(name));
    const QString database = ServerDatabaseName::onServer(name);
    const QString owner = ServerDatabaseName::ownerRole(name);
    {
        auto admin = openMaintenance(server);
        ensureOwnerRole(*admin, owner);
        if (copyOf.isEmpty())
            admin->exec(
                QStringLiteral(
                    "CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0")
                    .arg(quotedName(database), quotedName(owner)));
        else
            // Encoding, ordering and extensions come with the copy. Copying the files (a checkpoint
            // first) is quicker than logging every page for a database of this size.
            admin->exec(
                QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE %3 STRATEGY FILE_COPY")
                    .arg(quotedName(database), quotedName(owner), quotedName(ServerDatabaseName::onServer(copyOf))));
    }
    ConnectionSpec spec = server;
    spec.database = database;
    auto db = Database::open(spec);
    // What the original's owner role owned in it (the extensions) is this one's owner role's.
    if (!copyOf.isEmpty())
        db->exec(QStringLiteral("REASSIGN OWNED BY %1 TO %2")
                     .arg(quotedName(ServerDatabaseName::ownerRole(copyOf)), quotedName(owner)));
    actAsOwner(*db);
    ensureCaseInsensitiveText(*db);
    ensureTrigramIndexes(*db);
}

void dropDatabase(const ConnectionSpec &server, const QString &name)
{
    auto admin = openMaintenance(server);
    admin->exec(
        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(ServerDatabaseName::onServer(name))));
    if (!ServerDatabaseName::isValid(name))
        return;
    // The role served this database alone. Should something elsewhere still depend on it, it stays,
    // and a database created under the same name takes it over.
    const QString owner = ServerDatabaseName::ownerRole(name);
    if (admin->scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ? AND NOT rolcanlogin"), {owner})
            .isValid())
        admin->execMayFail(QStringLiteral("DROP ROLE %1").arg(quotedName(owner)));
}

bool databaseExists(const ConnectionSpec &server, const QString &name)
{
    auto admin = openMaintenance(server);
    return admin
        ->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {ServerDatabaseName::onServer(name)})
        .isValid();
}

void ensureCaseInsensitiveText(Database &db)
{
    db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
}

void ensureTrigramIndexes(Database &db)
{
    db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
}

void markUnfinished(Database &db)
{
    // A comment cannot be bound; the mark is this program's own constant.
    db.exec(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'")
                .arg(quotedName(ServerDatabaseName::onServer(db.spec().database)), kUnfinishedMark));
}

void markFinished(Database &db)
{
    db.exec(QStringLiteral("COMMENT ON DATABASE %1 IS NULL")
                .arg(quotedName(ServerDatabaseName::onServer(db.spec().database))));
}

bool isUnfinished(Database &db)
{
    return db
        .scalar(QStringLiteral("SELECT COALESCE(shobj_description(d.oid, 'pg_database') = ?, false) "
                               "OR (pg_get_userbyid(d.datdba) = ? AND NOT EXISTS "
                               "(SELECT 1 FROM pg_tables WHERE schemaname = current_schema())) "
                               "FROM pg_database d WHERE d.datname = current_database()"),
                {kUnfinishedMark, ServerDatabaseName::ownerRole(db.spec().database)})
        .toBool();
}

void actAsOwner(Database &db)
{
    db.exec(QStringLiteral("SET ROLE %1").arg(quotedName(ServerDatabaseName::ownerRole(db.spec().database))));
}

void addOwnerMember(Database &db, const QString &login)
{
    db.exec(QStringLiteral("GRANT %1 TO %2")
                .arg(quotedName(ServerDatabaseName::ownerRole(db.spec().database)), quotedName(login)));
}

bool moveToOwnerRole(Database &db)
{
    const QString database = db.spec().database;
    if (!ServerDatabaseName::isValid(database))
        return false;
    const QString owner = ServerDatabaseName::ownerRole(database);
    try {
        QSqlQuery state = db.exec(QStringLiteral(
            "SELECT pg_get_userbyid(d.datdba), r.rolsuper OR pg_has_role(current_user, d.datdba, 'USAGE') "
            "FROM pg_database d, pg_roles r WHERE d.datname = current_database() AND r.rolname = current_user"));
        if (!state.next())
            return false;
        const QString databaseOwner = state.value(0).toString();
        const bool mayMove = state.value(1).toBool();
        const QList<std::pair<QString, QString>> objects = objectsNotOwnedBy(db, owner);
        if (databaseOwner == owner && objects.isEmpty())
            return true;
        if (!mayMove)
            return false;

        Transaction transaction(db);
        // Taking a table over waits for everyone using it; a busy account set is moved another time.
        db.exec(QStringLiteral("SET LOCAL lock_timeout = '3s'"));
        ensureOwnerRole(db, owner);
        if (databaseOwner != owner) {
            // The login that created the set keeps its rights as a member.
            if (!hasRightsOf(db, databaseOwner, owner))
                db.exec(QStringLiteral("GRANT %1 TO %2").arg(quotedName(owner), quotedName(databaseOwner)));
            db.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(quotedName(database), quotedName(owner)));
        }
        for (const auto &[name, kind] : objects)
            db.exec(QStringLiteral("ALTER %1 %2 OWNER TO %3").arg(kind, quotedName(name), quotedName(owner)));
        transaction.commit();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace PostgresAdmin
