/*
 * Builds the databases that tests run on. postgresServer reads connection settings from
 * DEPOTRIX_TEST_PG. ScratchDatabase makes an SQLite file in its temporary folder, or a uniquely
 * named PostgreSQL database on that server, optionally copied from a template, and drops the
 * PostgreSQL one when destroyed. EngineTest creates one scratch database per test before calling
 * prepare. waitForLockWaiters lets concurrency tests wait until other sessions block.
 */
#include "testsupport/TestSupport.h"

#include "common/PostgresAdmin.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

namespace testsupport {

std::optional<ConnectionSpec> postgresServer()
{
    const QString text = qEnvironmentVariable("DEPOTRIX_TEST_PG").trimmed();
    if (text.isEmpty())
        return std::nullopt;
    ConnectionSpec spec;
    spec.engine = Engine::PostgreSQL;
    spec.database = QStringLiteral("postgres");
    spec.timeoutSeconds = 10;
    // Each key=value pair is read and unknown keys are ignored. For example, "host=db port=5433"
    // sets host and port and leaves user and password at their defaults.
    static const QRegularExpression pair(QStringLiteral("(\\w+)=(\\S*)"));
    for (auto it = pair.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString key = m.captured(1), value = m.captured(2);
        if (key == QLatin1String("host"))
            spec.host = value;
        else if (key == QLatin1String("port"))
            spec.port = value.toInt();
        else if (key == QLatin1String("user"))
            spec.user = value;
        else if (key == QLatin1String("password"))
            spec.password = value;
    }
    return spec;
}

ScratchDatabase::ScratchDatabase(Engine engine, const DatabaseTemplate *copyOf)
    : m_engine(engine), m_folderPath(m_folder.path())
{
    if (engine == Engine::SQLite) {
        m_spec = ConnectionSpec::sqlite(m_folder.filePath(QStringLiteral("scratch.db")));
        m_db = Database::open(m_spec);
        if (copyOf)
            copyOf->copyInto(*m_db);
        return;
    }
    const auto server = postgresServer();
    if (!server)
        throw std::logic_error("DEPOTRIX_TEST_PG is not set");
    m_spec = *server;
    // Id128 gives 32 hex digits, and the first 20 after "t_" make a 22-character name that is
    // unlikely to clash between runs.
    m_spec.database = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    if (copyOf)
        copyOf->createCopy(*server, m_spec.database);
    else
        PostgresAdmin::createDatabase(*server, m_spec.database);
    m_db = Database::open(m_spec);
}

ScratchDatabase::~ScratchDatabase()
{
    // Closed first, because PostgreSQL refuses to drop a database that still has a session.
    m_db.reset();
    if (m_engine == Engine::PostgreSQL) {
        try {
            PostgresAdmin::dropDatabase(*postgresServer(), m_spec.database);
        } catch (const std::exception &) {
        }
    }
}

void EngineTest::SetUp()
{
    if (GetParam() == Engine::PostgreSQL && !postgresServer())
        GTEST_SKIP() << "no PostgreSQL test server (DEPOTRIX_TEST_PG)";
    try {
        m_scratch = std::make_unique<ScratchDatabase>(GetParam(), startingPoint());
    } catch (const DbError &e) {
        // FAIL returns from SetUp, so prepare does not run.
        FAIL() << "cannot create the test database: " << e.message().toStdString();
    }
    prepare();
}

std::string engineName(const ::testing::TestParamInfo<Engine> &info)
{
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

bool waitForLockWaiters(Database &watcher, int sessions, int ms)
{
    if (watcher.engine() == Engine::SQLite) {
        QThread::msleep(300);
        return true;
    }
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms until at least `sessions` sessions of this database are waiting on a lock.
    while (watcher
               .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                      "WHERE datname = current_database() AND wait_event_type = 'Lock'"))
               .toInt()
           < sessions) {
        if (waited.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace testsupport
