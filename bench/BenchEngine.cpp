/*
 * Owns one engine's benchmark database. db() creates it on first use, as an SQLite file in the
 * temporary folder or a uniquely named PostgreSQL database, fills it with the generator and logs
 * how long that took. The destructor closes it and drops the PostgreSQL database.
 */
#include "bench/BenchEngine.h"

#include "common/PostgresAdmin.h"

#include <QElapsedTimer>
#include <QUuid>

#include <cstdio>

BenchEngine::~BenchEngine()
{
    // The connection is closed before the drop, because PostgreSQL refuses to drop a database that
    // is in use.
    m_db.reset();
    if (!m_database.isEmpty()) {
        // A failed drop is ignored, so the destructor never throws.
        try {
            PostgresAdmin::dropDatabase(server(), m_database);
        } catch (const std::exception &) {
        }
    }
}

bool BenchEngine::available(Engine engine)
{
    return engine == Engine::SQLite || !qEnvironmentVariable("DEPOTRIX_BENCH_PG").isEmpty();
}

ConnectionSpec BenchEngine::server()
{
    return ConnectionSpec::postgres(qEnvironmentVariable("DEPOTRIX_BENCH_PG"), QStringLiteral("postgres"),
                                    qEnvironmentVariable("DEPOTRIX_BENCH_PG_USER"), QString());
}

Database &BenchEngine::db()
{
    if (m_db)
        return *m_db;
    ConnectionSpec spec;
    if (m_engine == Engine::SQLite) {
        spec = ConnectionSpec::sqlite(m_folder.filePath(QStringLiteral("bench.db")));
    } else {
        spec = server();
        // bench_ plus the first 16 of the UUID's 32 hex digits gives a fresh name on each run.
        m_database = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        PostgresAdmin::createDatabase(spec, m_database);
        spec.database = m_database;
    }
    m_db = Database::open(spec);
    QElapsedTimer timer;
    timer.start();
    const QString written = m_generate(*m_db);
    std::fprintf(stderr, "%s: %s generated in %lld ms\n", name(), qPrintable(written),
                 static_cast<long long>(timer.elapsed()));
    return *m_db;
}
