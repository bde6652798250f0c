#include "common/SqliteTimeLimit.h"
#include "common/Database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kEndless = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n");

} // namespace

TEST(SqliteTimeLimit, StopsAnEndlessQueryAndLeavesLaterStatementsUnbounded)
{
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(ConnectionSpec::sqlite(dir.filePath(QStringLiteral("t.db"))));
    {
        SqliteTimeLimit limit(*db, 200);
        QElapsedTimer clock;
        clock.start();
        EXPECT_THROW(db->scalar(kEndless), DbError);
        EXPECT_TRUE(limit.expired());
        EXPECT_LT(clock.elapsed(), 10000);
    }
    // Without the limit a bounded query runs to its end.
    EXPECT_EQ(
        db->scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                                  "SELECT count(*) FROM n"))
            .toInt(),
        200000);
}

TEST(SqliteTimeLimit, AQueryWithinTheLimitIsNotStopped)
{
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(ConnectionSpec::sqlite(dir.filePath(QStringLiteral("t.db"))));
    SqliteTimeLimit limit(*db, 60000);
    EXPECT_EQ(
        db->scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                  "SELECT sum(i) FROM n"))
            .toInt(),
        500500);
    EXPECT_FALSE(limit.expired());
}

TEST(SqliteTimeLimit, StopsAStatementWhoseStepsAreEachSlow)
{
    // Every row builds a long value: few machine steps, each of them slow.
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::open(ConnectionSpec::sqlite(dir.filePath(QStringLiteral("t.db"))));
    SqliteTimeLimit limit(*db, 200);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(
        db->scalar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                  "SELECT sum(length(randomblob(20000000))) FROM n")),
        DbError);
    EXPECT_TRUE(limit.expired());
    // Run to its end the statement would take hours; a loaded machine may stretch the stop to seconds.
    EXPECT_LT(clock.elapsed(), 30000);
}
