#pragma once

#include "common/Database.h"
#include "testsupport/DatabaseTemplate.h"
#include "testsupport/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// The PBKDF2 iterations of password hashes made while tests run (set by the test main).
inline constexpr int kTestPasswordHashIterations = 1000;

// The test PostgreSQL server from DEPOTRIX_TEST_PG ("host=... port=... user=..."), or nothing when the
// variable is not set. When it is set, a server that does not answer fails the tests.
std::optional<ConnectionSpec> postgresServer();

// A fresh database on one engine: an SQLite file in a temporary folder, or a new PostgreSQL database
// that is dropped again at the end. Empty, or a copy of `copyOf`.
class ScratchDatabase {
public:
    explicit ScratchDatabase(Engine engine, const DatabaseTemplate *copyOf = nullptr);
    ~ScratchDatabase();
    Database &db() { return *m_db; }
    const ConnectionSpec &spec() const { return m_spec; }
    // A second, independent connection to the same database.
    std::unique_ptr<Database> openAnother() const { return Database::open(m_spec); }
    const QString &folder() const { return m_folderPath; }

private:
    Engine m_engine;
    QTemporaryDir m_folder;
    QString m_folderPath;
    ConnectionSpec m_spec;
    std::unique_ptr<Database> m_db;
};

// Base of test suites that run the same cases on both engines; the PostgreSQL instance skips only
// when no test server was given.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() final;
    // The tables and rows every suite of a kind starts from, copied before prepare(); none by default.
    virtual const DatabaseTemplate *startingPoint() const { return nullptr; }
    // A suite's own tables and rows; runs once the scratch database is there (never for a skipped engine).
    virtual void prepare() {}
    void TearDown() override { m_scratch.reset(); }
    Database &db() { return m_scratch->db(); }
    ScratchDatabase &scratch() { return *m_scratch; }

private:
    std::unique_ptr<ScratchDatabase> m_scratch;
};

// EngineTest on a new account set's tables and initial rows.
// The account set comes from the shell's catalogue, so this is defined with the account-set fixture
// (testsupport_accountsets): the tests of common never link the shell.
class AccountSetTest : public EngineTest {
protected:
    const DatabaseTemplate *startingPoint() const override;
};

std::string engineName(const ::testing::TestParamInfo<Engine> &info);

// True once `sessions` other sessions of the watcher's database wait for a lock, false when they did
// not within `ms`. On SQLite, where that cannot be seen, true after a moment: a waiting session simply
// queues behind the lock holder.
bool waitForLockWaiters(Database &watcher, int sessions = 1, int ms = 10000);

} // namespace testsupport

// A suite that only makes sense on one engine.
#define INSTANTIATE_ON_ENGINE(Suite, engine)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(engine), ::testsupport::engineName)

#define INSTANTIATE_ON_BOTH_ENGINES(Suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),                    \
                             ::testsupport::engineName)
