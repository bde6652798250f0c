/*
 * Checks that rows added one by one are written in statements of a fixed row count, each run as
 * soon as it fills and the remainder by finish, and that a tail clause and a result callback apply
 * to every statement.
 */
#include "common/MultiRowStatement.h"
#include "common/SqlValues.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

class MultiRowStatementTest : public EngineTest {
protected:
    void prepare() override
    {
        const SqlDialect &d = db().dialect();
        db().exec(QStringLiteral("CREATE TABLE T_ROWS (BM %1 NOT NULL PRIMARY KEY, SL %2)")
                      .arg(d.columnType(ColumnKind::Text, 10), d.columnType(ColumnKind::Number, 16, 4)));
    }
};

TEST_P(MultiRowStatementTest, WritesEveryRowInFullStatementsAndTheRest)
{
    // With 7 rows a statement, the 30 adds run four full statements (28 rows) and leave 2 for
    // finish; the amounts 0.5 × i sum to 0.5 × 435 = 217.5.
    MultiRowStatement insert(db(), QStringLiteral("INSERT INTO T_ROWS (BM, SL)"), QStringLiteral("(?, ?)"), {}, 7);
    for (int i = 0; i < 30; ++i)
        insert.add({QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')),
                    QVariant::fromValue(Decimal::fromText(u"0.5") * i)});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toInt(), 28) << "four full statements so far";
    insert.finish();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toInt(), 30);
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT SUM(SL) FROM T_ROWS")), 4), Decimal::fromText(u"217.5"));
}

TEST_P(MultiRowStatementTest, HandsOverWhatEachStatementReturns)
{
    db().exec(QStringLiteral("INSERT INTO T_ROWS (BM, SL) VALUES ('B01', 1)"));
    // At 2 rows a statement, B01 and B02 go in when B02 is added and B03 goes in at finish; B01
    // already holds 1, so the conflict clause leaves it at 1 + 2 = 3.
    MultiRowStatement upsert(
        db(), QStringLiteral("INSERT INTO T_ROWS (BM, SL)"), QStringLiteral("(?, ?)"),
        QStringLiteral("ON CONFLICT (BM) DO UPDATE SET SL = T_ROWS.SL + excluded.SL RETURNING BM, SL"), 2);
    QMap<QString, Decimal> returned;
    upsert.onResult = [&](QSqlQuery &result) {
        while (result.next())
            returned.insert(result.value(0).toString(), toDecimal(result.value(1), 4));
    };
    for (const char *code : {"B01", "B02", "B03"})
        upsert.add({QString::fromLatin1(code), 2});
    upsert.finish();
    EXPECT_EQ(returned, (QMap<QString, Decimal>{
                            {QStringLiteral("B01"), 3}, {QStringLiteral("B02"), 2}, {QStringLiteral("B03"), 2}}));
}

INSTANTIATE_ON_BOTH_ENGINES(MultiRowStatementTest);

} // namespace
