#include "testsupport/DatabaseTemplate.h"

#include "common/PostgresAdmin.h"
#include "common/SqliteHandle.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlQuery>

#include <sqlite3.h>

#include <memory>
#include <utility>

namespace testsupport {

namespace {

QString hashed(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

// Which program is running (its place), and which build of it (its size and time): a template built
// by one build serves only processes of that build.
QString programKey()
{
    return hashed(QCoreApplication::applicationFilePath());
}

QString buildKey()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return hashed(QStringLiteral("%1 %2").arg(program.size()).arg(program.lastModified().toMSecsSinceEpoch()));
}

// Held on the server while one process builds a template database; the others wait. The server lets
// go of it when the holder's connection ends, also when the process crashes.
class ServerLock {
public:
    explicit ServerLock(Database &admin) : m_admin(admin)
    {
        m_admin.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('depotrix test templates'))"));
    }
    ~ServerLock()
    {
        m_admin.execMayFail(QStringLiteral("SELECT pg_advisory_unlock(hashtext('depotrix test templates'))"));
    }
    ServerLock(const ServerLock &) = delete;
    ServerLock &operator=(const ServerLock &) = delete;

private:
    Database &m_admin;
};

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

std::unique_ptr<Database> openOn(const ConnectionSpec &server, const QString &database)
{
    ConnectionSpec spec = server;
    spec.database = database;
    return Database::open(spec);
}

} // namespace

DatabaseTemplate::DatabaseTemplate(QString name, Build build) : m_name(std::move(name)), m_build(std::move(build)) {}

QString DatabaseTemplate::sqliteFile() const
{
    const QDir folder(QStringLiteral(DEPOTRIX_TEST_TEMPLATES));
    const QString stem = QStringLiteral("%1-%2-").arg(m_name, programKey());
    const QString file = folder.filePath(stem + buildKey() + QStringLiteral(".db"));
    if (QFile::exists(file))
        return file;
    if (!folder.mkpath(QStringLiteral(".")))
        throw DbError(QStringLiteral("cannot make %1").arg(folder.path()));
    QLockFile lock(folder.filePath(stem + QStringLiteral("lock")));
    if (!lock.lock())
        throw DbError(QStringLiteral("cannot lock %1").arg(lock.fileName()));
    if (QFile::exists(file))
        return file;
    // Built beside its place and renamed into it: nobody copies half a template.
    const QString building = file + QStringLiteral(".building");
    QFile::remove(building);
    m_build(*Database::open(ConnectionSpec::sqlite(building)));
    if (!QFile::rename(building, file))
        throw DbError(QStringLiteral("cannot rename %1").arg(building));
    // Earlier builds of the program left theirs.
    for (const QString &old : folder.entryList({stem + QStringLiteral("*.db")}, QDir::Files))
        if (folder.filePath(old) != file)
            QFile::remove(folder.filePath(old));
    return file;
}

void DatabaseTemplate::copyInto(Database &db) const
{
    const QString file = sqliteFile();
    sqlite3 *source = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(file).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> closer(source, sqlite3_close);
    if (opened != SQLITE_OK)
        throw DbError(QStringLiteral("cannot open %1").arg(file));
    // The engine's page copy brings everything as it is: tables, rows, indexes, counters.
    sqlite3 *target = sqliteHandle(db);
    sqlite3_backup *copy = sqlite3_backup_init(target, "main", source, "main");
    if (!copy)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(target)));
    sqlite3_backup_step(copy, -1);
    if (sqlite3_backup_finish(copy) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(target)));
}

QString DatabaseTemplate::postgresDatabase(const ConnectionSpec &server) const
{
    const QString stem = QStringLiteral("template_%1_%2_").arg(m_name, programKey());
    const QString name = stem + buildKey();
    auto admin = openOn(server, QStringLiteral("postgres"));
    // Marked a template only once whole: a build that crashed halfway leaves an unmarked database.
    const auto isWhole = [&] {
        return admin->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ? AND datistemplate"), {name})
            .isValid();
    };
    if (isWhole())
        return name;
    const ServerLock lock(*admin);
    if (isWhole())
        return name;
    PostgresAdmin::dropDatabase(server, name);
    PostgresAdmin::createDatabase(server, name);
    m_build(*openOn(server, name));
    // Its owner role keeps only what is inside (handed on to each copy's owner role).
    admin->exec(QStringLiteral("ALTER DATABASE %1 OWNER TO CURRENT_USER").arg(quoted(name)));
    admin->exec(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(quoted(name)));
    // Earlier builds of the program left theirs (a test server may outlive many builds).
    QSqlQuery old = admin->exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ? AND datname <> ?"),
                                {stem + u'%', name});
    QStringList names;
    while (old.next())
        names << old.value(0).toString();
    for (const QString &gone : names) {
        admin->exec(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE false").arg(quoted(gone)));
        PostgresAdmin::dropDatabase(server, gone);
    }
    return name;
}

void DatabaseTemplate::createCopy(const ConnectionSpec &server, const QString &name) const
{
    PostgresAdmin::createDatabase(server, name, postgresDatabase(server));
}

} // namespace testsupport
