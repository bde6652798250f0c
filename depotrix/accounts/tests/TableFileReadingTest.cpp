/*
 * Checks that the table-file readers refuse hostile or oversized input with a reason instead of
 * exhausting memory or stack. Excel packages, SQLite Dat files and dBASE files are built on the
 * fly in temporary directories. Reads that could run away happen in a child capped at 1 GiB, and
 * the tests expect the child's text to hold either the lambda's result or the reader's reason.
 * TableFileLimits and DbfLimits lower the bounds so the over-limit cases stay small, and the
 * expected reasons quote the byte or cell limits they hit.
 */
#include "depotrix/accounts/transfer/DbfFile.h"
#include "depotrix/accounts/transfer/TableFiles.h"
#include "depotrix/shell/tests/PackageFiles.h"

#include "common/Database.h"
#include "testsupport/LimitedChild.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

// A table file is read whole before anything is imported; a hostile one must be refused by the
// reader, within bounded memory and stack, and never take the program down.
TEST(TableFileReading, HostileWorkbooksAreRefusedWithinBoundedMemoryAndStack)
{
    QTemporaryDir dir;
    // The single shared string nests 60000 <t> elements. A reader that recursed on depth would
    // overflow the stack; instead it is expected to report the file as damaged.
    const QString nested = dir.filePath(QStringLiteral("nested.xlsx"));
    writeWorkbookPackage(nested, R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)",
                         "<si>" + QByteArray("<t>").repeated(60000) + "x" + QByteArray("</t>").repeated(60000)
                             + "</si>");
    // Has 200001 rows, each with one cell in column AMJ, the 1024th column (1*676 + 13*26 + 10).
    // That makes the sheet wide enough to pass the cell limit if every row counts up to its last
    // column.
    QByteArray rows;
    for (int r = 1; r <= 200001; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"AMJ" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    const QString wide = dir.filePath(QStringLiteral("wide.xlsx"));
    writeWorkbookPackage(wide, rows);

    const struct {
        QString file;
        const char *reason;
    } cases[] = {{nested, "文件已损坏"}, {wide, "单元格数超过"}};
    for (const auto &c : cases) {
        const testsupport::ChildOutcome outcome = testsupport::runInLimitedChild(1024LL * 1024 * 1024, [&] {
            readTableFile(c.file, TableFileKind::Excel, QStringLiteral("BM_SP"));
            return QStringLiteral("read");
        });
        // finished means the child returned rather than being killed; the reason must then lead
        // its text.
        ASSERT_TRUE(outcome.finished) << c.file.toStdString() << ": " << outcome.failure.toStdString();
        EXPECT_TRUE(outcome.text.startsWith(QString::fromUtf8(c.reason))) << outcome.text.toStdString();
    }
}

namespace {

QString makeDatFile(const QString &path, const QStringList &statements)
{
    // Creates a SQLite file at `path`, runs the statements in order and returns the path for use
    // in case tables.
    std::unique_ptr<Database> file = Database::open(ConnectionSpec::sqlite(path));
    for (const QString &sql : statements)
        file->exec(sql);
    return path;
}

} // namespace

// A few kilobytes of SQLite file can describe gigabytes: a computed column builds its value anew for
// every row read. Such a file is refused before a row is read, in a child whose memory is capped.
TEST(TableFileReading, AHostileDatFileIsRefusedBeforeItsComputedValuesAreBuilt)
{
    // Every row's virtual column is computed on read as 300,000,000 copies of x, so 100 rows would
    // build 30 GB. The file itself stays under 16 KiB, as the assertion checks.
    QTemporaryDir dir;
    const QString file = makeDatFile(
        dir.filePath(QStringLiteral("BM_SP.db")),
        {QStringLiteral("CREATE TABLE BM_SP (BM varchar(30), MC text GENERATED ALWAYS AS (printf('%.*c', 300000000, "
                        "'x')) VIRTUAL)"),
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                        "INSERT INTO BM_SP (BM) SELECT printf('%04d', i) FROM n")});
    ASSERT_LT(QFileInfo(file).size(), 16 * 1024);
    const testsupport::ChildOutcome outcome = testsupport::runInLimitedChild(1024LL * 1024 * 1024, [&] {
        readTableFile(file, TableFileKind::Sqlite, QStringLiteral("BM_SP"));
        return QStringLiteral("read");
    });
    ASSERT_TRUE(outcome.finished) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.text, QStringLiteral("文件中表[BM_SP]的字段[MC]是计算字段或隐藏字段，不能导入"));
}

TEST(TableFileReading, DatFilesGiveTheStoredValuesOfKnownColumnsWithinTheBounds)
{
    QTemporaryDir dir;
    // Lowers the limits to 1 MiB per value and 4 MiB per read.
    TableFileLimits limits;
    limits.maxValueBytes = 1024 * 1024;
    limits.maxReadBytes = 4 * 1024 * 1024;
    const struct {
        const char *name;
        QStringList statements;
        const char *reason; // empty: read
    } cases[] = {
        {"a value longer than one may be",
         {QStringLiteral("CREATE TABLE BM_SP (BM varchar(30), MC text)"),
          QStringLiteral("INSERT INTO BM_SP VALUES ('0001', 'short'), ('0002', printf('%.*c', 2000000, 'x'))")},
         "文件中表[BM_SP]有超过1048576字节的值"},
        {"values longer together than a read may hold",
         {QStringLiteral("CREATE TABLE BM_SP (BM varchar(30), MC text)"),
          QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
                         "INSERT INTO BM_SP SELECT i, printf('%.*c', 300000, 'x') FROM n")},
         "文件中表[BM_SP]的数据超过4194304字节"},
        {"a long value in a column the account set does not know is not read",
         {QStringLiteral("CREATE TABLE BM_SP (BM varchar(30), JUNK blob, MC text)"),
          QStringLiteral("INSERT INTO BM_SP VALUES ('0001', zeroblob(3000000), '螺丝')")},
         ""},
    };
    // An empty reason means the read must succeed and give exactly the one row and the known
    // columns.
    for (const auto &c : cases) {
        const QString file = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".db"));
        makeDatFile(file, c.statements);
        QString outcome;
        TableRows rows;
        try {
            // In the first case, 2,000,000 bytes exceeds 1,048,576. In the second, ten values of
            // 300,000 characters are each under the value cap but together exceed the read cap as
            // the reader counts them. In the third, the 3,000,000-byte JUNK blob is not among the
            // columns returned.
            rows = readTableFile(file, TableFileKind::Sqlite, QStringLiteral("BM_SP"), limits);
        } catch (const std::exception &e) {
            outcome = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(outcome, QString::fromUtf8(c.reason)) << c.name;
        if (outcome.isEmpty()) {
            EXPECT_EQ(rows.columns, (QStringList{QStringLiteral("BM"), QStringLiteral("MC")})) << c.name;
            ASSERT_EQ(rows.rows.size(), 1) << c.name;
            EXPECT_EQ(rows.rows[0], (QVariantList{QStringLiteral("0001"), QStringLiteral("螺丝")})) << c.name;
        }
    }
}

// Many rows may name one long memo: what the memos give is bounded together.
TEST(TableFileReading, MemosAreBoundedTogether)
{
    // Twenty rows, where only row 0 holds a memo, of 100000 characters.
    DbfTable table;
    table.fields = {{QStringLiteral("BM"), 'C', 10, 0}, {QStringLiteral("MC"), 'M', 10, 0}};
    for (int r = 0; r < 20; ++r)
        table.rows << QVariantList{QString::number(r), r == 0 ? QString(100000, u'x') : QString()};
    DbfFiles files = encodeDbf(table);
    // Every row's memo field names the first memo.
    const int headerLength = 32 + 32 * 2 + 1;
    const int recordLength = 1 + 10 + 10;
    // Copies row 0's 10-byte memo reference into rows 1 to 19. Twenty rows then name the one
    // 100000-character memo, 2,000,000 characters together.
    for (int r = 1; r < 20; ++r)
        files.table.replace(headerLength + r * recordLength + 11, 10, files.table.mid(headerLength + 11, 10));
    DbfLimits limits;
    limits.maxMemoBytes = 1000000;
    // With default limits, the shared memo is read in full for the last row.
    EXPECT_EQ(decodeDbf(files.table, files.memo, {}).rows.last().at(1).toString().size(), 100000);
    try {
        decodeDbf(files.table, files.memo, limits);
        ADD_FAILURE() << "read";
    } catch (const DbfError &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("备注的文字超过1000000字节"));
    }
}

namespace {

// A dBASE table of `fields` one-byte character fields, every one holding "x".
QString writeNarrowDbf(const QString &path, int fields, int rows)
{
    DbfTable table;
    for (int f = 0; f < fields; ++f)
        table.fields << DbfField{QStringLiteral("F%1").arg(f), 'C', 1, 0};
    table.rows << QVariantList(fields, QStringLiteral("x"));
    const QByteArray one = encodeDbf(table).table;
    const int headerLength = 32 + 32 * fields + 1;
    QByteArray bytes = one.left(headerLength);
    qToLittleEndian<quint32>(quint32(rows), bytes.data() + 4);
    bytes += one.mid(headerLength, fields + 1).repeated(rows);
    bytes += '\x1a';
    QFile file(path);
    // A failed write adds a test failure, but the path is still returned.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

} // namespace

// A file of many small values takes far more memory than its size: each value is held as a variant
// with a block of its own. The readers count that, and refuse beyond as many cells as a sheet may
// hold or beyond the bytes a read may take, in a child whose memory is capped.
TEST(TableFileReading, ManySmallValuesAreCountedAtWhatTheyCostAndHeldToTheBounds)
{
    // A 32 MiB read cap; the other cases use the default limits.
    QTemporaryDir dir;
    TableFileLimits small;
    small.maxReadBytes = 32LL * 1024 * 1024;
    // 400000 rows of a one-character and an empty text, 800,000 tiny values, which pass 33,554,432
    // bytes only when counted at their in-memory cost.
    const QString dat = makeDatFile(
        dir.filePath(QStringLiteral("BM_SP.db")),
        {QStringLiteral("CREATE TABLE BM_SP (BM varchar(30), MC text)"),
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400000) "
                        "INSERT INTO BM_SP SELECT 'x', '' FROM n")});
    // 255 fields by 240000 rows is 61,200,000 cells, beyond the 5,000,000 cell cap. 255 by 4000 is
    // 1,020,000 cells, read in full by default. The same 4000-row file under 32 MiB is refused for
    // its counted bytes.
    const struct {
        const char *name;
        QString file;
        TableFileKind kind;
        TableFileLimits limits;
        const char *outcome;
    } cases[] = {
        {"61 MB of one-byte fields",
         writeNarrowDbf(dir.filePath(QStringLiteral("wide.dbf")), 255, 240000),
         TableFileKind::Dbf,
         {},
         "单元格数超过5000000"},
        {"a million one-byte fields within the bounds",
         writeNarrowDbf(dir.filePath(QStringLiteral("narrow.dbf")), 255, 4000),
         TableFileKind::Dbf,
         {},
         "4000"},
        {"the same beyond 32 MB", dir.filePath(QStringLiteral("narrow.dbf")), TableFileKind::Dbf, small,
         "数据超过33554432字节"},
        {"a Dat file of one-character and empty texts", dat, TableFileKind::Sqlite, small,
         "文件中表[BM_SP]的数据超过33554432字节"},
    };
    for (const auto &c : cases) {
        // The child returns the number of rows read, or, as the cases expect, the reader's reason
        // when it refuses.
        const testsupport::ChildOutcome outcome = testsupport::runInLimitedChild(1024LL * 1024 * 1024, [&] {
            return QString::number(readTableFile(c.file, c.kind, QStringLiteral("BM_SP"), c.limits).rows.size());
        });
        ASSERT_TRUE(outcome.finished) << c.name << ": " << outcome.failure.toStdString();
        EXPECT_EQ(outcome.text, QString::fromUtf8(c.outcome)) << c.name;
    }
}
