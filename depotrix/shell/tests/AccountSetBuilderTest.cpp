/*
 * Tests that building an account set creates each in-use catalogue table with the columns, types
 * and keys the catalogue describes, on both engines. It also checks that formal and demo sets get
 * the right initial rows and an exact catalogue copy. Failures while creating tables or importing
 * initial data ask the message sink whether to go on. Column checks compare two sides:
 * createdColumns reads the engine's own metadata, and expectedColumns renders the catalogue
 * through CatalogueDdl, then rewrites the type text into the engine's reported form. The
 * unparameterised tests cover the CSV reader, the shipped CSV files against the catalogue, and
 * refreshing an outdated registry catalogue.
 */
#include "depotrix/shell/catalogue/AccountSetBuilder.h"
#include "depotrix/shell/catalogue/CatalogueDdl.h"
#include "depotrix/shell/catalogue/InitialData.h"
#include "depotrix/shell/catalogue/RegistryCatalogue.h"

#include "common/SqlValues.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

// One column as the test compares it: upper-cased name, upper-cased type text, and whether it
// belongs to the primary key. The defaulted == lets EXPECT_EQ compare whole column lists in order.
struct CreatedColumn {
    QString name;
    QString type;
    bool key = false;
    bool operator==(const CreatedColumn &) const = default;
};

// Lets gtest print a mismatching column as "NAME TYPE key" instead of raw bytes.
void PrintTo(const CreatedColumn &c, std::ostream *os)
{
    *os << c.name.toStdString() << ' ' << c.type.toStdString() << (c.key ? " key" : "");
}

// The columns as the engine reports them, with a type text comparable across engines.
QList<CreatedColumn> createdColumns(Database &db, const QString &table)
{
    QList<CreatedColumn> result;
    if (db.engine() == Engine::SQLite) {
        QSqlQuery q = db.exec(QStringLiteral("select name, type, pk from pragma_table_info(?) order by cid"), {table});
        while (q.next())
            result.append({q.value(0).toString().toUpper(), q.value(1).toString().toUpper(), q.value(2).toInt() > 0});
        return result;
    }
    // PostgreSQL folds unquoted identifiers to lower case, hence lower(?). The exists subquery is
    // true when the column appears in the table's PRIMARY KEY constraint.
    QSqlQuery q = db.exec(
        QStringLiteral("select c.column_name, c.udt_name, c.numeric_precision, c.numeric_scale, "
                       "  exists (select 1 from information_schema.table_constraints t "
                       "          join information_schema.key_column_usage k on k.constraint_name = t.constraint_name "
                       "          where t.table_name = c.table_name and t.constraint_type = 'PRIMARY KEY' "
                       "            and k.column_name = c.column_name) "
                       "from information_schema.columns c where c.table_name = lower(?) order by c.ordinal_position"),
        {table});
    while (q.next()) {
        QString type = q.value(1).toString();
        // udt_name carries no precision, so numeric gets it back from the separate precision and
        // scale columns. For example, numeric with 18 and 4 becomes NUMERIC(18,4), which compares
        // with a catalogue type rendered that way.
        if (type == u"numeric")
            type += QStringLiteral("(%1,%2)").arg(q.value(2).toInt()).arg(q.value(3).toInt());
        result.append({q.value(0).toString().toUpper(), type.toUpper(), q.value(4).toBool()});
    }
    return result;
}

// What the catalogue says the engine should report.
QList<CreatedColumn> expectedColumns(Engine engine, const CatalogueTable &table)
{
    // Renders each column the way the DDL does, then rewrites the text into the form the matching
    // branch of createdColumns produces.
    const SqlDialect dialect(engine);
    QList<CreatedColumn> result;
    for (const CatalogueColumn &c : table.columns) {
        QString type = CatalogueDdl::columnType(dialect, c).toUpper();
        if (engine == Engine::SQLite)
            type.remove(QStringLiteral(" COLLATE NOCASE"));
        else if (type == u"INTEGER")
            type = QStringLiteral("INT4");
        else if (type == u"TIMESTAMP(0)")
            type = QStringLiteral("TIMESTAMP");
        // The expected key flag is taken from !allowNull, so this comparison assumes a catalogue
        // column is a key column exactly when it is not nullable.
        result.append({c.name.toUpper(), type, !c.allowNull});
    }
    return result;
}

// The table name is spliced into the text because an identifier cannot be bound. Callers here pass
// literal names only.
int rowCount(Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

class AccountSetBuilderTest : public EngineTest {};

TEST_P(AccountSetBuilderTest, FormalAccountSetHasEveryCatalogueTableAsDescribed)
{
    // false builds a formal set. The demo test passes true and expects the goods, partner and
    // category tables filled.
    testsupport::createAccountSetSchema(db(), false);
    const TableCatalogue &catalogue = TableCatalogue::shipped();
    for (const CatalogueTable &table : catalogue.tables()) {
        // A table the catalogue marks as not in use must not be created at all. Its columns are
        // therefore not compared.
        if (!table.inUse) {
            EXPECT_FALSE(db().tableExists(table.name)) << qPrintable(table.name);
            continue;
        }
        EXPECT_EQ(createdColumns(db(), table.name), expectedColumns(GetParam(), table)) << qPrintable(table.name);
    }
    // The catalogue copy equals the registry's catalogue, every row (also those not in use).
    QTemporaryDir folder;
    // A fresh SQLite registry in a temporary folder. install fills its catalogue tables, so the
    // set's copy can be compared with it.
    auto registry = Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("zt.db"))));
    RegistryCatalogue::install(*registry);
    // The set's copy, read from GG_TB_ZB and GG_TB_MX, the registry's catalogue and the shipped
    // catalogue must all be equal.
    EXPECT_EQ(TableCatalogue::read(db(), QStringLiteral("GG_TB_ZB"), QStringLiteral("GG_TB_MX")),
              RegistryCatalogue::load(*registry));
    EXPECT_EQ(RegistryCatalogue::load(*registry), catalogue);

    // Formal: no demonstration goods, partners or categories; the fixed rows are there.
    for (const char *table : {"BM_SP", "BM_SPLB", "BM_WLDW", "BM_DWLB"})
        EXPECT_EQ(rowCount(db(), QString::fromLatin1(table)), 0) << table;
    // Exactly one system row, the row whose presence readAccountSetSettings reports as
    // hasSystemRow.
    EXPECT_EQ(rowCount(db(), QStringLiteral("GG_XTBL")), 1);
    EXPECT_EQ(rowCount(db(), QStringLiteral("GG_QX")), 10);
    // The shipped 日积月累 tips reach every account set, formal ones too.
    EXPECT_GT(rowCount(db(), QStringLiteral("GG_RJYL")), 0);
    QSqlQuery options = db().exec(QStringLiteral("select AdminPassword, SoftVersion from GG_XTBL"));
    ASSERT_TRUE(options.next());
    EXPECT_FALSE(options.value(0).isNull()); // an empty text, not NULL
    // The stamp equals kSoftVersion, so isNewerSoftVersion is false for a freshly built set and it
    // can be opened.
    EXPECT_EQ(options.value(1).toString(), QStringLiteral("Ver15.0809"));
    // XH 101 is created with a NULL key value, not 0 or an empty text.
    EXPECT_TRUE(db().scalar(QStringLiteral("select KEY_VALUE from GG_KEY_HOT where XH = 101")).isNull());
    EXPECT_EQ(db().scalar(QStringLiteral("select KEY_VALUE from GG_KEY_HOT where XH = 404")).toInt(), 115);
    // The two pickers of every day: F5 the partner's, F3 the goods'.
    EXPECT_EQ(db().scalar(QStringLiteral("select KEY_VALUE from GG_KEY_HOT where XH = 401")).toInt(), 116);
    EXPECT_EQ(db().scalar(QStringLiteral("select KEY_VALUE from GG_KEY_HOT where XH = 402")).toInt(), 114);
    // The commas around SL match it only as a whole entry of FW's comma-framed list, never as part
    // of a longer code.
    EXPECT_EQ(db().scalar(QStringLiteral("select XM from GG_TB_XS where FW like '%,SL,%'")).toString(),
              QStringLiteral("数量"));
}

TEST_P(AccountSetBuilderTest, DemoAccountSetHasGoodsAndPartners)
{
    testsupport::createAccountSetSchema(db(), true);
    for (const char *table : {"BM_SP", "BM_SPLB", "BM_WLDW", "BM_DWLB"})
        EXPECT_GT(rowCount(db(), QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(db().scalar(QStringLiteral("select MC from BM_SP where BM = ?"), {QStringLiteral("0101001")}).toString(),
              QStringLiteral("活动扳手"));
    // Read through toDecimal with 4 places, so 18.5 compares exactly whatever the engine's storage
    // type.
    EXPECT_EQ(
        toDecimal(db().scalar(QStringLiteral("select DJ from BM_SP where BM = ?"), {QStringLiteral("0101001")}), 4),
        Decimal::fromText(u"18.5"));
}

TEST_P(AccountSetBuilderTest, SizeColumnsAreAddedWhereTheTablesExist)
{
    RecordingMessageSink sink;
    // With 3, the size columns C1 to C3 and CMFB are added, and C4 is not. The sink must stay
    // empty, because no step failed.
    ASSERT_TRUE(AccountSetBuilder::createTables(db(), TableCatalogue::shipped(), 3, sink));
    EXPECT_TRUE(sink.messages.isEmpty());
    // Only these four tables get size columns. CKD_MX gets none, and THD_MX does not exist, so
    // nothing is added for it.
    for (const char *table : {"DHD_MX", "PDD_FB", "QCKCD_MX", "KC_KCDTB"})
        for (const char *column : {"CMFB", "C1", "C2", "C3"})
            EXPECT_TRUE(db().columnExists(QString::fromLatin1(table), QString::fromLatin1(column))) << table << column;
    EXPECT_FALSE(db().columnExists(QStringLiteral("KC_KCDTB"), QStringLiteral("C4")));
    EXPECT_FALSE(db().columnExists(QStringLiteral("CKD_MX"), QStringLiteral("CMFB")));
    EXPECT_FALSE(db().tableExists(QStringLiteral("THD_MX")));
    // The indexes whose tables exist were made too.
    EXPECT_FALSE(db().execMayFail(QStringLiteral("create index INDEX_BM_SP_JP on BM_SP(JP)")).isEmpty());
}

TEST_P(AccountSetBuilderTest, FailedTableAsksAndNoStops)
{
    // BROKEN's default has an unclosed parenthesis, so its CREATE fails on both engines, between
    // two tables that succeed.
    const TableCatalogue catalogue = TableCatalogue::parse(
        QStringLiteral("table FIRST id=1\n    A int key\n"
                       "table BROKEN id=2\n    A int default nonsense(\n"
                       "table LAST id=3\n    A int key\n"));
    RecordingMessageSink sink;
    // Answering No stops at BROKEN. FIRST stays created, LAST is never tried, and the call returns
    // false after exactly one question.
    sink.replies = {MsgNo};
    EXPECT_FALSE(AccountSetBuilder::createTables(db(), catalogue, 0, sink));
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("创建系统表BROKEN失败！原因：")))
        << qPrintable(sink.lastText());
    EXPECT_TRUE(sink.lastText().endsWith(QStringLiteral("继续吗？")));
    EXPECT_TRUE(db().tableExists(QStringLiteral("FIRST")));
    EXPECT_FALSE(db().tableExists(QStringLiteral("LAST")));

    // Run again with Yes: FIRST already exists, BROKEN fails again and is passed over, LAST gets
    // created, and the call returns true.
    sink.replies = {MsgYes};
    EXPECT_TRUE(AccountSetBuilder::createTables(db(), catalogue, 0, sink));
    EXPECT_TRUE(db().tableExists(QStringLiteral("LAST")));
}

TEST_P(AccountSetBuilderTest, FailedInitialDataAsksAndNoSkipsTheCatalogueCopy)
{
    RecordingMessageSink sink;
    const TableCatalogue &catalogue = TableCatalogue::shipped();
    ASSERT_TRUE(AccountSetBuilder::createTables(db(), catalogue, 0, sink));
    QTemporaryDir folder;
    // Copies the shipped CSV files into the empty folder, so that only GG_QX.csv needs to be
    // replaced by a broken one.
    InitialData::installMissing(folder.path());
    {
        QFile bad(QDir(folder.path()).filePath(QStringLiteral("GG_QX.csv")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("BM,MC,ZJF\n01,a,SEE_CB\n02,b,SEE_CB\n"); // the second row breaks the key
    }
    sink.replies = {MsgNo};
    // false means a formal set. The reply No ends the import at the first failing table.
    EXPECT_FALSE(AccountSetBuilder::inputData(db(), catalogue, false, folder.path(), sink));
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("导入GG_QX失败！原因："))) << qPrintable(sink.lastText());
    // The empty GG_QX shows its rows were written in one unit, so a row that failed left no
    // earlier row behind.
    EXPECT_EQ(rowCount(db(), QStringLiteral("GG_QX")), 0); // the table's rows go in whole or not at all
    // The catalogue copy into GG_TB_ZB comes after the data import and is skipped when the answer
    // is No.
    EXPECT_EQ(rowCount(db(), QStringLiteral("GG_TB_ZB")), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(AccountSetBuilderTest);

TEST(InitialDataCsv, ReadsQuotedFields)
{
    // The leading U+FEFF must not stick to the first header name. CRLF line ends, doubled quotes
    // and a newline inside quotes are all handled.
    const InitialData::CsvTable t = InitialData::parseCsv(
        QStringLiteral("\xFEFF"
                       "A,B,C\r\n1,\"x,y\",\"say \"\"hi\"\"\"\r\n2,,\"two\nlines\"\r\n"));
    EXPECT_EQ(t.header, QStringList({"A", "B", "C"}));
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[0], QStringList({"1", "x,y", "say \"hi\""}));
    EXPECT_EQ(t.rows[1], QStringList({"2", "", "two\nlines"}));
    // A row with fewer fields than the header and an unclosed quote both throw DbError instead of
    // returning a partial table.
    EXPECT_THROW(InitialData::parseCsv(QStringLiteral("A,B\n1\n")), DbError);
    EXPECT_THROW(InitialData::parseCsv(QStringLiteral("A\n\"open\n")), DbError);
}

TEST(InitialDataFiles, EveryShippedFileNamesACatalogueTableAndItsColumns)
{
    const QDir shipped(InitialData::shippedFolder());
    const QStringList files = shipped.entryList({QStringLiteral("*.csv")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        // chopped(4) removes ".csv", so each file must be named exactly after a catalogue table.
        const CatalogueTable *table = TableCatalogue::shipped().table(file.chopped(4));
        ASSERT_NE(table, nullptr) << qPrintable(file);
        QFile f(shipped.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString &column : InitialData::parseCsv(QString::fromUtf8(f.readAll())).header)
            EXPECT_NE(table->column(column), nullptr) << qPrintable(file) << ' ' << qPrintable(column);
    }
}

TEST(RegistryCatalogueInstall, RefreshesAnOutdatedCatalogue)
{
    QTemporaryDir folder;
    auto registry = Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("zt.db"))));
    RegistryCatalogue::install(*registry);
    // Deleting BM_SP's column rows and renaming every table leaves the registry catalogue
    // outdated. The second install must restore it to equal the shipped one.
    registry->exec(QStringLiteral("delete from TB_MX where TableName = 'BM_SP'"));
    registry->exec(QStringLiteral("update TB_ZB set DisplayName = 'x'"));
    RegistryCatalogue::install(*registry);
    EXPECT_EQ(RegistryCatalogue::load(*registry), TableCatalogue::shipped());
}

} // namespace
