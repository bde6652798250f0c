#pragma once

#include "common/Database.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// One engine's account set for a benchmark run, generated on first use: an SQLite file in a temporary
// folder, or a new database on the PostgreSQL server that DEPOTRIX_BENCH_PG names ("host,port" or
// "socket folder,port", login DEPOTRIX_BENCH_PG_USER), dropped again at the end.
class BenchEngine {
public:
    // Generates the account set in an empty database and says what it wrote.
    using Generator = std::function<QString(Database &)>;

    BenchEngine(Engine engine, Generator generate) : m_engine(engine), m_generate(std::move(generate)) {}
    ~BenchEngine();
    BenchEngine(const BenchEngine &) = delete;
    BenchEngine &operator=(const BenchEngine &) = delete;

    // Whether the engine can be benchmarked here (PostgreSQL needs DEPOTRIX_BENCH_PG).
    static bool available(Engine engine);
    // "sqlite" or "postgres", as the result lines name the engines.
    const char *name() const { return m_engine == Engine::SQLite ? "sqlite" : "postgres"; }
    // Opens and generates the account set the first time.
    Database &db();

private:
    static ConnectionSpec server();

    Engine m_engine;
    Generator m_generate;
    QTemporaryDir m_folder;
    QString m_database;
    std::unique_ptr<Database> m_db;
};
