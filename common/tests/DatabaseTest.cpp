/*
 * Runs a set of database tests against a four-row code table that prepare builds through the
 * dialect. They check the behaviour both engines must share: text that compares and sorts without
 * regard to case, LIKE patterns that keep typed wildcards literal, limit clauses, binding of dates
 * and decimals, transactions that survive or undo failed statements, schema lookups, identifier
 * quoting and insert-if-missing. The codes helper runs a WHERE fragment and returns the matching
 * BM values in BM order, so most checks compare plain code lists. Two plain tests at the end cover
 * how a server field splits into host and port, and opening an unreachable server.
 */
#include "common/Database.h"
#include "common/SqlValues.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

// The fixture's prepare creates and fills BM_SP; every expected count and code list below assumes
// exactly its four rows.
class DatabaseTest : public EngineTest {
protected:
    void prepare() override
    {
        // Column types come from the dialect so one DDL text fits either engine: texts of 20 and
        // 40, a Number given 12 and 2, and a date-time.
        const SqlDialect &d = db().dialect();
        db().exec(QStringLiteral("CREATE TABLE BM_SP (BM %1 NOT NULL PRIMARY KEY, MC %2, JE %3, RQ %4)")
                      .arg(d.columnType(ColumnKind::Text, 20), d.columnType(ColumnKind::Text, 40),
                           d.columnType(ColumnKind::Number, 12, 2), d.columnType(ColumnKind::DateTime)));
        // Each row serves an edge case: A01 and a02 differ only in case, B_1 holds a literal
        // underscore in its code and a literal percent in its name, the names include non-ASCII
        // text, one amount is negative, and two times sit at the first and last second of one day.
        const struct {
            const char *bm, *mc, *je, *rq;
        } rows[] = {{"A01", "Apple", "2.35", "2026-03-01 00:00:00"},
                    {"a02", "apricot", "0.57", "2026-03-01 23:59:59"},
                    {"B_1", "100%纯", "1234567.89", "2026-03-02 08:00:00"},
                    {"B21", "货品", "-2.35", "2026-02-28 12:00:00"}};
        // Amounts are bound as Decimal values and times as QDateTime parsed with an explicit
        // format, not as raw text.
        for (const auto &r : rows)
            db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, JE, RQ) VALUES (?, ?, ?, ?)"),
                      {QString::fromUtf8(r.bm), QString::fromUtf8(r.mc),
                       QVariant::fromValue(Decimal::fromText(QString::fromLatin1(r.je))),
                       QDateTime::fromString(QString::fromLatin1(r.rq), QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    }

    // Appends the caller's WHERE fragment to a fixed SELECT and binds params by position; ORDER BY
    // BM lets the engine's own ordering decide where mixed-case codes fall, so results compare to
    // fixed lists.
    QStringList codes(const QString &where, const QVariantList &params)
    {
        QStringList result;
        QSqlQuery q = db().exec(QStringLiteral("SELECT BM FROM BM_SP WHERE ") + where + QStringLiteral(" ORDER BY BM"),
                                params);
        while (q.next())
            result << q.value(0).toString();
        return result;
    }
};

TEST_P(DatabaseTest, TextComparesWithoutRegardToCase)
{
    // "a01" finds A01 and "APPLE" finds Apple, so equality ignores case on both the key and the
    // name column.
    EXPECT_EQ(codes(QStringLiteral("BM = ?"), {QStringLiteral("a01")}), QStringList{QStringLiteral("A01")});
    EXPECT_EQ(codes(QStringLiteral("MC = ?"), {QStringLiteral("APPLE")}), QStringList{QStringLiteral("A01")});
    // A starts-with pattern of "A" returns both A01 and a02.
    EXPECT_EQ(codes(db().dialect().likeExpression(QStringLiteral("BM")),
                    {SqlDialect::startsWithPattern(QStringLiteral("A"))}),
              QStringList({QStringLiteral("A01"), QStringLiteral("a02")}));
    // Both engines order by the lower-cased bytes, so codes sort alike.
    EXPECT_EQ(codes(QStringLiteral("1 = 1"), {}), QStringList({QStringLiteral("A01"), QStringLiteral("a02"),
                                                               QStringLiteral("B21"), QStringLiteral("B_1")}));
}

TEST_P(DatabaseTest, LikeTreatsTypedWildcardsAsText)
{
    // The same dialect expression is used for every LIKE here, so the typed wildcards below are
    // matched as plain characters.
    const QString like = db().dialect().likeExpression(QStringLiteral("BM"));
    // "B_" must match B_1 only; if the underscore acted as a one-character wildcard, B21 would
    // match too.
    EXPECT_EQ(codes(like, {SqlDialect::startsWithPattern(QStringLiteral("B_"))}), QStringList{QStringLiteral("B_1")});
    // Only B_1's name contains "0" followed by a literal percent sign.
    EXPECT_EQ(
        codes(db().dialect().likeExpression(QStringLiteral("MC")), {SqlDialect::containsPattern(QStringLiteral("0%"))}),
        QStringList{QStringLiteral("B_1")});
    // A non-ASCII fragment finds only B21's name.
    EXPECT_EQ(
        codes(db().dialect().likeExpression(QStringLiteral("MC")), {SqlDialect::containsPattern(QStringLiteral("货"))}),
        QStringList{QStringLiteral("B21")});
}

TEST_P(DatabaseTest, LimitAndDateRangesBoundAsText)
{
    // With limitClause(2, 1), the sorted list A01, a02, B21, B_1 skips one row and returns the
    // next two, a02 and B21.
    QSqlQuery q = db().exec(QStringLiteral("SELECT BM FROM BM_SP ORDER BY BM") + db().dialect().limitClause(2, 1));
    QStringList page;
    while (q.next())
        page << q.value(0).toString();
    EXPECT_EQ(page, QStringList({QStringLiteral("a02"), QStringLiteral("B21")}));

    const QDate day(2026, 3, 1);
    // Text bounds for the day's first and last second make BETWEEN include A01 at midnight and a02
    // at 23:59:59, leaving out B21 from the day before and B_1 from the day after.
    EXPECT_EQ(codes(QStringLiteral("RQ BETWEEN ? AND ?"),
                    {dateText(day) + QStringLiteral(" 00:00:00"), dateText(day) + QStringLiteral(" 23:59:59")}),
              QStringList({QStringLiteral("A01"), QStringLiteral("a02")}));
    // A bound QDate must exclude a02's last second of the previous day and include B_1 at 08:00.
    EXPECT_EQ(codes(QStringLiteral("RQ >= ?"), {QDate(2026, 3, 2)}), QStringList{QStringLiteral("B_1")});
    // Reading back through toDateTime must restore the stored time to the second.
    EXPECT_EQ(toDateTime(db().scalar(QStringLiteral("SELECT RQ FROM BM_SP WHERE BM = ?"), {QStringLiteral("a02")})),
              QDateTime(day, QTime(23, 59, 59)));
}

TEST_P(DatabaseTest, DecimalsRoundTripExactly)
{
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT JE FROM BM_SP WHERE BM = ?"), {QStringLiteral("B_1")}), 2)
                  .toString(2),
              QStringLiteral("1234567.89"));
    // The four amounts sum to 2.35 + 0.57 + 1234567.89 − 2.35 = 1234568.46, which must come back
    // exact to two places.
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT SUM(JE) FROM BM_SP")), 2).toString(2),
              QStringLiteral("1234568.46"));
    // A Decimal parameter must compare equal to the stored 0.57.
    EXPECT_EQ(codes(QStringLiteral("JE = ?"), {QVariant::fromValue(Decimal::fromText(u"0.57"))}),
              QStringList{QStringLiteral("a02")});
}

TEST_P(DatabaseTest, FailingStatementInsideTransactionLeavesItUsable)
{
    Transaction tx(db());
    db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC) VALUES (?, ?)"), {QStringLiteral("C01"), QStringLiteral("x")});
    // execMayFail returns a message instead of throwing; c01 clashes with C01 because the key
    // compares without case.
    const QString error = db().execMayFail(QStringLiteral("INSERT INTO BM_SP (BM, MC) VALUES (?, ?)"),
                                           {QStringLiteral("c01"), QStringLiteral("duplicate")});
    EXPECT_FALSE(error.isEmpty());
    // A bad column name likewise yields a non-empty message.
    EXPECT_TRUE(db().execMayFail(QStringLiteral("SELECT NO_SUCH_COLUMN FROM BM_SP")).size() > 0);
    // After two failed statements the transaction still accepts work, and commit keeps both
    // successful inserts.
    db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC) VALUES (?, ?)"), {QStringLiteral("C02"), QStringLiteral("y")});
    tx.commit();
    // A raw "C%" pattern is enough here, since neither code holds a wildcard character.
    EXPECT_EQ(codes(QStringLiteral("BM LIKE ?"), {QStringLiteral("C%")}),
              QStringList({QStringLiteral("C01"), QStringLiteral("C02")}));
}

TEST_P(DatabaseTest, RolledBackTransactionLeavesNothingBehind)
{
    {
        Transaction tx(db());
        db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC) VALUES (?, ?)"),
                  {QStringLiteral("D01"), QStringLiteral("x")});
        {
            // The inner commit does not make its delete durable; the count check below shows the
            // outer transaction decides.
            Transaction inner(db());
            db().exec(QStringLiteral("DELETE FROM BM_SP WHERE BM LIKE ?"), {QStringLiteral("a%")});
            inner.commit();
        }
        // d01 duplicates D01 without regard to case, so exec throws DbError, and the outer
        // transaction leaves scope uncommitted.
        EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO BM_SP (BM) VALUES (?)"), {QStringLiteral("d01")}), DbError);
    }
    // Without a commit everything is undone: the count is back to 4, so both the D01 insert and
    // the inner delete of A01 and a02 are gone.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_SP")).toInt(), 4);
    // A second connection confirms D01 was never committed.
    auto other = scratch().openAnother();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM BM_SP WHERE BM = ?"), {QStringLiteral("D01")}).toInt(),
              0);
}

TEST_P(DatabaseTest, SchemaQuestionsAndServerTime)
{
    // Table, column and index lookups ignore the case of the name.
    EXPECT_TRUE(db().tableExists(QStringLiteral("bm_sp")));
    EXPECT_FALSE(db().tableExists(QStringLiteral("BM_XX")));
    EXPECT_TRUE(db().columnExists(QStringLiteral("BM_SP"), QStringLiteral("je")));
    EXPECT_FALSE(db().columnExists(QStringLiteral("BM_SP"), QStringLiteral("SL")));
    EXPECT_FALSE(db().indexExists(QStringLiteral("INDEX_BM_SP_MC")));
    db().exec(QStringLiteral("CREATE INDEX INDEX_BM_SP_MC ON BM_SP(MC)"));
    EXPECT_TRUE(db().indexExists(QStringLiteral("index_bm_sp_mc")));
    // serverNow must be within two minutes of the local clock.
    const QDateTime now = db().serverNow();
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 120);
    // quoteIdentifier refuses this name with DbError rather than returning it quoted.
    EXPECT_THROW(db().dialect().quoteIdentifier(QStringLiteral("BM; DROP TABLE BM_SP")), DbError);
    // Quoting lets the reserved word Default serve as a column name in DDL, UPDATE and SELECT.
    db().exec(QStringLiteral("ALTER TABLE BM_SP ADD COLUMN %1 INTEGER")
                  .arg(db().dialect().quoteIdentifier(QStringLiteral("Default"))));
    // Setting the column to true on all four rows gives SUM 4, so a bound bool is stored as 1.
    db().exec(QStringLiteral("UPDATE BM_SP SET %1 = ?").arg(db().dialect().quoteIdentifier(QStringLiteral("Default"))),
              {true});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(%1) FROM BM_SP")
                              .arg(db().dialect().quoteIdentifier(QStringLiteral("Default"))))
                  .toInt(),
              4);
}

TEST_P(DatabaseTest, InsertIfMissingLeavesAnExistingRowAlone)
{
    const SqlDialect &d = db().dialect();
    // The statement inserts BM and MC, and skips the row when a row with the same BM already
    // exists.
    const QString insert = d.insertIfMissing(QStringLiteral("BM_SP"), {QStringLiteral("BM"), QStringLiteral("MC")},
                                             {QStringLiteral("BM")});
    db().exec(insert, {QStringLiteral("C01"), QStringLiteral("新")});
    db().exec(insert, {QStringLiteral("C01"), QStringLiteral("又一个")});
    // a01 counts as present because A01 exists, so Apple is untouched and the count goes from 4 to
    // 5 with only C01 added.
    db().exec(insert, {QStringLiteral("a01"), QStringLiteral("小写")});
    EXPECT_EQ(codes(QStringLiteral("MC = ?"), {QStringLiteral("新")}), QStringList{QStringLiteral("C01")});
    EXPECT_EQ(codes(QStringLiteral("MC = ?"), {QStringLiteral("Apple")}), QStringList{QStringLiteral("A01")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_SP")).toInt(), 5);

    // Inside a transaction the skipped row spoils nothing.
    Transaction tx(db());
    // C01 is skipped and C02 added, so after commit the count goes from 5 to 6.
    db().exec(insert, {QStringLiteral("C01"), QStringLiteral("再来")});
    db().exec(insert, {QStringLiteral("C02"), QStringLiteral("第二")});
    tx.commit();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_SP")).toInt(), 6);

    // A table name carrying a statement end and comment, or a conflict column carrying extra SQL,
    // makes insertIfMissing throw DbError.
    EXPECT_THROW(d.insertIfMissing(QStringLiteral("BM_SP; --"), {QStringLiteral("BM")}, {QStringLiteral("BM")}),
                 DbError);
    EXPECT_THROW(d.insertIfMissing(QStringLiteral("BM_SP"), {QStringLiteral("BM")}, {QStringLiteral("BM) DO UPDATE")}),
                 DbError);
}

TEST_P(DatabaseTest, ErrorsCarryTheDriverText)
{
    try {
        db().exec(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        FAIL() << "expected an error";
    } catch (const DbError &e) {
        // The message must include the driver's text, checked by the table name appearing in any
        // case.
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_table"), Qt::CaseInsensitive))
            << e.message().toStdString();
    }
}

TEST_P(DatabaseTest, PreparedStatementRunsAgainWithNewValues)
{
    // The prepared query is run three times below with new bound values each time.
    QSqlQuery update = db().prepare(QStringLiteral("UPDATE BM_SP SET JE = JE + ? WHERE BM = ?"));
    db().execPrepared(update, {QVariant::fromValue(Decimal::fromText(u"0.10")), QStringLiteral("A01")});
    db().execPrepared(update, {QVariant::fromValue(Decimal::fromText(u"0.05")), QStringLiteral("B21")});
    db().execPrepared(update, {QVariant::fromValue(Decimal::fromText(u"1.00")), QStringLiteral("A01")});
    // A01 goes 2.35 + 0.10 + 1.00 = 3.45 and B21 goes −2.35 + 0.05 = −2.30, so each run used its
    // own values.
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT JE FROM BM_SP WHERE BM = 'A01'")), 2),
              Decimal::fromText(u"3.45"));
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT JE FROM BM_SP WHERE BM = 'B21'")), 2),
              Decimal::fromText(u"-2.30"));

    // A01 already exists, so running this insert must throw.
    QSqlQuery broken = db().prepare(QStringLiteral("INSERT INTO BM_SP (BM) VALUES (?)"));
    EXPECT_THROW(db().execPrepared(broken, {QStringLiteral("A01")}), DbError)
        << "a duplicate key reports the driver's error";
    // A syntax error is reported at prepare time.
    EXPECT_THROW(db().prepare(QStringLiteral("SELEKT 1 FROM BM_SP WHERE BM = ?")), DbError);
}

// Runs each TEST_P of this fixture once per engine.
INSTANTIATE_ON_BOTH_ENGINES(DatabaseTest);

TEST(ConnectionSpec, ServerFieldSplitsHostAndPort)
{
    // A comma separates host and port, and a timeout of 0 becomes 15 seconds.
    auto spec = ConnectionSpec::postgres(QStringLiteral("db.example,5433"), QStringLiteral("shop"), {}, {}, 0);
    EXPECT_EQ(spec.host, QStringLiteral("db.example"));
    EXPECT_EQ(spec.port, 5433);
    EXPECT_EQ(spec.timeoutSeconds, 15);
    // A colon also separates the port from an address.
    spec = ConnectionSpec::postgres(QStringLiteral("127.0.0.1:6000"), QStringLiteral("shop"), {}, {}, 3);
    EXPECT_EQ(spec.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(spec.port, 6000);
    // A path with a colon and no comma stays whole as the host, with port 0.
    spec = ConnectionSpec::postgres(QStringLiteral("/tmp/sock:dir"), QStringLiteral("shop"), {}, {}, 3);
    EXPECT_EQ(spec.host, QStringLiteral("/tmp/sock:dir"));
    EXPECT_EQ(spec.port, 0);
    // With a path, only the comma splits off the port.
    spec = ConnectionSpec::postgres(QStringLiteral("/tmp/sock:dir,5544"), QStringLiteral("shop"), {}, {}, 3);
    EXPECT_EQ(spec.host, QStringLiteral("/tmp/sock:dir"));
    EXPECT_EQ(spec.port, 5544);
    // Text after the comma that is not a number leaves the whole field as the host and port 0.
    spec = ConnectionSpec::postgres(QStringLiteral("/tmp/a,b"), QStringLiteral("shop"), {}, {}, 3);
    EXPECT_EQ(spec.host, QStringLiteral("/tmp/a,b"));
    EXPECT_EQ(spec.port, 0);
}

TEST(Database, OpeningAMissingServerFailsWithTheDriverText)
{
    // Port 1 on the local address with a 2-second timeout; open must throw DbError.
    auto spec = ConnectionSpec::postgres(QStringLiteral("127.0.0.1,1"), QStringLiteral("none"), QStringLiteral("u"),
                                         QStringLiteral("p"), 2);
    EXPECT_THROW(Database::open(spec), DbError);
}

} // namespace
