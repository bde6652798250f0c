/*
 * Tests how the table catalogue text is parsed and what DDL it yields. It checks the shipped
 * catalogue for its bill tables, the key columns of the stock table, the tables known only by name
 * and the titles of visible tables. Faulty texts must throw a DbError that names the line.
 * createTableSql output is compared word for word on PostgreSQL and SQLite, and
 * sizeColumnStatements is counted. Then, on each engine, the created tables take inserts that test
 * their keys, case-insensitive comparison, defaults and identity numbering.
 */
#include "depotrix/shell/catalogue/CatalogueDdl.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "common/SqlValues.h"
#include "testsupport/TestSupport.h"

#include <QDateTime>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

// Parses the text and returns its first table; front() needs the text to declare at least one
// table.
CatalogueTable sample(const QString &text)
{
    return TableCatalogue::parse(text).tables().front();
}

TEST(CatalogueText, ShippedCatalogueHasEveryDocumentKindAndKeys)
{
    const TableCatalogue &catalogue = TableCatalogue::shipped();
    QStringList bills;
    for (const CatalogueTable &t : catalogue.tables())
        if (!t.billName.isEmpty())
            bills << t.name.left(3);
    // Takes the first three letters of each table that has a bill name, in catalogue order; the
    // QStringList comparison checks the order as well as the members.
    EXPECT_EQ(bills, QStringList({"DHD", "SGD", "RKD", "CKD", "BHD", "DBD", "CLD", "ASS", "PDD"}));

    // The lowercase name finds the table whose other names are written in upper case, so the
    // lookup is expected to ignore case.
    const CatalogueTable *stock = catalogue.table(QStringLiteral("kc_kcdtb"));
    ASSERT_NE(stock, nullptr);
    QStringList keys;
    for (const CatalogueColumn &c : stock->columns)
        if (!c.allowNull)
            keys << c.name;
    // The columns that disallow null are gathered in declaration order, and exactly these three
    // must come out.
    EXPECT_EQ(keys, QStringList({"CKBM", "SPBM", "PH"}));
    // Known only by name: never created.
    for (const char *name : {"XSD_ZB", "BM_YP", "GG_XTMM", "THD_MX"})
        EXPECT_FALSE(catalogue.table(QString::fromLatin1(name))->inUse) << name;
    // Every table a user can see has a title.
    for (const CatalogueTable &t : catalogue.tablesInUse())
        EXPECT_FALSE(t.displayName.isEmpty()) << qPrintable(t.name);
}

TEST(CatalogueText, FaultsNameTheirLine)
{
    // Each text holds one fault, and the marker is the line that must appear in the message. The
    // faults are a size on money, a varchar with no size, a column before any table, a table
    // without an id, an unaccepted use value, two names that differ only in case, and a semicolon
    // in a name.
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"table A id=1\n    X money(3)\n", "第2行"},
        {"table A id=1\n    X varchar\n", "第2行"},
        {"    X int\n", "第1行"},
        {"table A use=T\n", "第1行"},
        {"table A id=1 use=Y\n", "第1行"},
        {"table A id=1\n    X int\n    x int\n", "第3行"},
        {"table A id=1\ntable a id=2\n", "第2行"},
        {"table A;drop id=1\n", "第1行"},
    };
    for (const auto &c : cases) {
        try {
            TableCatalogue::parse(QString::fromUtf8(c.text));
            // Reaching this line means the parse accepted a faulty text, so the case fails and
            // shows that text.
            ADD_FAILURE() << c.text;
        } catch (const DbError &e) {
            // Only the line marker is checked, so the rest of the message can be reworded freely.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected))) << qPrintable(e.message());
        }
    }
}

TEST(CatalogueDdl, NotNullColumnsFormTheKeyInCatalogueOrder)
{
    const SqlDialect pg(Engine::PostgreSQL);
    const CatalogueTable t = sample(QStringLiteral("table T id=1\n"
                                                   "    B int key\n"
                                                   "    N numeric(18,4)\n"
                                                   "    A varchar(10) key\n"
                                                   "    F varchar(1) default 'F'\n"
                                                   "    D datetime default @@datetime\n"));
    // The key is B then A, in catalogue order rather than by name. A non-key column is marked null
    // unless it has a default: F gets no null marker. On PostgreSQL varchar becomes citext and
    // @@datetime becomes LOCALTIMESTAMP(0). The constraint is named from the table name with
    // _INDEX added.
    EXPECT_EQ(CatalogueDdl::createTableSql(pg, t),
              QStringLiteral("create table T (B INTEGER not null, N numeric(18,4) null, A citext not null, "
                             "F citext default 'F', D timestamp(0) default (LOCALTIMESTAMP(0)), "
                             "constraint T_INDEX PRIMARY KEY (B,A))"));
    const SqlDialect lite(Engine::SQLite);
    // On SQLite, numeric maps to REAL, varchar keeps its length under COLLATE NOCASE, and datetime
    // is TEXT whose default is the local time from strftime.
    EXPECT_EQ(CatalogueDdl::createTableSql(lite, t),
              QStringLiteral("create table T (B INTEGER not null, N REAL null, A VARCHAR(10) COLLATE NOCASE not null, "
                             "F VARCHAR(1) COLLATE NOCASE default 'F', "
                             "D TEXT default (strftime('%Y-%m-%d %H:%M:%S','now','localtime')), "
                             "constraint T_INDEX PRIMARY KEY (B,A))"));
}

TEST(CatalogueDdl, SizeColumnsOnlyWhenAsked)
{
    const SqlDialect lite(Engine::SQLite);
    // A count of zero asks for no statements at all.
    EXPECT_TRUE(CatalogueDdl::sizeColumnStatements(lite, 0).isEmpty());
    const QStringList three = CatalogueDdl::sizeColumnStatements(lite, 3);
    // The count for 3 is written as 15 * 4. The first statement adds CMFB to DHD_MX and the last
    // adds C3 to KC_KCDTB, so numbered columns reach the requested count.
    EXPECT_EQ(three.size(), 15 * 4);
    EXPECT_EQ(three.front(), QStringLiteral("alter table DHD_MX add CMFB VARCHAR(200) COLLATE NOCASE null"));
    EXPECT_EQ(three.back(), QStringLiteral("alter table KC_KCDTB add C3 INTEGER null"));
}

// Every shape of statement the rule produces runs on the engine, and the engine keeps what it says.
class CatalogueDdlEngineTest : public EngineTest {};

TEST_P(CatalogueDdlEngineTest, StatementsRunAndBehave)
{
    // Three table shapes: a two-column key with defaults, text and blob columns; a table with no
    // key; and an identity key.
    const TableCatalogue catalogue = TableCatalogue::parse(QStringLiteral("table KEYED id=1\n"
                                                                          "    A varchar(10) key\n"
                                                                          "    B int key\n"
                                                                          "    N numeric(18,4)\n"
                                                                          "    S varchar(5) default ''\n"
                                                                          "    D datetime default @@datetime\n"
                                                                          "    M text\n"
                                                                          "    P blob\n"
                                                                          "table NOKEY id=2\n"
                                                                          "    X varchar(10)\n"
                                                                          "    Y int\n"
                                                                          "table COUNTED id=3\n"
                                                                          "    ID identity key\n"
                                                                          "    MC varchar(10)\n"));
    // Running each statement is itself the check that the engine accepts the DDL.
    for (const CatalogueTable &t : catalogue.tables())
        db().exec(CatalogueDdl::createTableSql(db().dialect(), t));

    // The first row uses lowercase x1, so the uppercase X1 inserts below test the case-insensitive
    // key.
    db().exec(QStringLiteral("insert into KEYED (A, B, N) values (?, ?, ?)"),
              {QStringLiteral("x1"), 1, QStringLiteral("1.2345")});
    // The key is (A, B), compared without regard to case.
    EXPECT_FALSE(db().execMayFail(QStringLiteral("insert into KEYED (A, B) values (?, ?)"), {QStringLiteral("X1"), 1})
                     .isEmpty());
    // An empty result from execMayFail means the insert succeeded. X1 with B=2 clashes with
    // nothing, while X1 with B=1 clashed with x1.
    EXPECT_TRUE(db().execMayFail(QStringLiteral("insert into KEYED (A, B) values (?, ?)"), {QStringLiteral("X1"), 2})
                    .isEmpty());
    // A = 'X1' finds the row stored as x1, so equality in a where clause also ignores case.
    QSqlQuery q = db().exec(QStringLiteral("select S, D, N from KEYED where A = ? and B = 1"), {QStringLiteral("X1")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString());
    // The empty-string default is stored as an empty string, not as NULL.
    EXPECT_FALSE(q.value(0).isNull());
    // The datetime default comes from the engine's clock and must lie within 5 seconds of this
    // computer's local time.
    EXPECT_LE(qAbs(toDateTime(q.value(1)).secsTo(QDateTime::currentDateTime())), 5);
    // The numeric column returns 1.2345 exactly at four decimals.
    EXPECT_EQ(toDecimal(q.value(2), 4), Decimal::fromText(u"1.2345"));

    // No key: duplicates are rows like any other.
    for (int i = 0; i < 2; ++i)
        db().exec(QStringLiteral("insert into NOKEY (X, Y) values ('a', 1)"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from NOKEY")).toInt(), 2);

    db().exec(QStringLiteral("insert into COUNTED (MC) values ('a')"));
    db().exec(QStringLiteral("insert into COUNTED (MC) values ('b')"));
    // Identity numbers start at 1 and go up by one, so the second insert gets 2.
    EXPECT_EQ(db().scalar(QStringLiteral("select ID from COUNTED where MC = 'b'")).toInt(), 2);
}

// Runs every test of the fixture once on SQLite and once on PostgreSQL.
INSTANTIATE_ON_BOTH_ENGINES(CatalogueDdlEngineTest);

} // namespace
