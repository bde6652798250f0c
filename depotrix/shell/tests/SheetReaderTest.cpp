/*
 * Exercises readSheet on .xlsx, .xls and .csv files. It checks how header cells name the columns
 * and which sheet is taken. It checks that number cells become plain text and date cells stay
 * dates. Damaged, missing or oversized input is refused by throwing SheetError with a reason text.
 * Hostile packages are read in a child process with capped memory, so a reader that runs away ends
 * the child, not the test. A Progress object receives running counts and can stop the read, which
 * then throws SheetCancelled.
 */
#include "depotrix/shell/excel/SheetReader.h"
#include "depotrix/shell/tests/PackageFiles.h"
#include "depotrix/shell/tests/WorkbookFiles.h"

#include "common/Progress.h"
#include "testsupport/LimitedChild.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A reader may take this much memory beyond the test program's own; hostile files must be refused
// well within it.
constexpr qint64 kChildMemory = 1024LL * 1024 * 1024;

// Returns the reason of the SheetError the read throws, or an empty string when the file reads
// without error.
QString readError(const QString &file, const SheetLimits &limits = {})
{
    try {
        readSheet(file, limits);
    } catch (const SheetError &e) {
        return e.reason();
    }
    return {};
}

} // namespace

TEST(SheetReader, ReadsTextNumbersLongCodesDatesAndEmptyCellsOfAnXlsx)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("in.xlsx"));
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 15));
    // The sixth header cell is empty. Numbers and a QDateTime are written as real cell values, so
    // the expectations below show how each kind is turned into a row value.
    writeXlsx(file,
              {{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("条码"),
                QStringLiteral("日期"), QVariant(), QStringLiteral("备注")},
               {QStringLiteral("001"), QStringLiteral("螺丝钉"), 12.0, 6901234567890.0, when, QVariant(), QVariant()},
               {QStringLiteral("002"), QVariant(), 2.5, QVariant(), QVariant(), 7.0, QStringLiteral("末行")}});

    const SheetData sheet = readSheet(file);

    // An empty header cell is named from its 1-based position: the sixth column becomes F6.
    EXPECT_EQ(sheet.columns, (QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"),
                                          QStringLiteral("条码"), QStringLiteral("日期"), QStringLiteral("F6"),
                                          QStringLiteral("备注")}));
    ASSERT_EQ(sheet.rows.size(), 2);
    const QVariantList &first = sheet.rows[0];
    EXPECT_EQ(first[0], QVariant(QStringLiteral("001")));
    EXPECT_EQ(first[1], QVariant(QStringLiteral("螺丝钉")));
    // Number cells come back as text: 12.0 gives "12" with no decimal part. The 13-digit barcode
    // stays whole rather than in exponent form.
    EXPECT_EQ(first[2], QVariant(QStringLiteral("12")));
    EXPECT_EQ(first[3], QVariant(QStringLiteral("6901234567890")));
    EXPECT_EQ(first[4].toDateTime(), when);
    EXPECT_TRUE(first[5].isNull());
    EXPECT_TRUE(first[6].isNull());
    EXPECT_EQ(sheet.rows[1][2], QVariant(QStringLiteral("2.5")));
    EXPECT_TRUE(sheet.rows[1][1].isNull());
    EXPECT_EQ(sheet.rows[1][5], QVariant(QStringLiteral("7")));
    // Column lookup ignores case, so "f6" finds the generated F6 at index 5. An absent name gives
    // -1.
    EXPECT_EQ(sheet.columnIndex(QStringLiteral("f6")), 5);
    EXPECT_EQ(sheet.columnIndex(QStringLiteral("规格")), -1);
}

TEST(SheetReader, TakesTheSheetNamedSheet1ElseTheFirst)
{
    QTemporaryDir dir;
    const QString named = dir.filePath(QStringLiteral("named.xlsx"));
    // The lower-case sheet1 is chosen even though it is the second sheet, so the name is matched
    // without regard to case.
    writeXlsxSheets(named,
                    QList<SheetSpec>{{QStringLiteral("说明"), {{QStringLiteral("说明")}}},
                                     {QStringLiteral("sheet1"), {{QStringLiteral("数据")}, {QStringLiteral("x")}}}});
    EXPECT_EQ(readSheet(named).columns, QStringList{QStringLiteral("数据")});

    const QString other = dir.filePath(QStringLiteral("other.xlsx"));
    writeXlsxSheets(other, QList<SheetSpec>{{QStringLiteral("库存"), {{QStringLiteral("数量")}}},
                                            {QStringLiteral("备用"), {{QStringLiteral("备用")}}}});
    // With no sheet of that name, the first sheet in the workbook is read.
    EXPECT_EQ(readSheet(other).columns, QStringList{QStringLiteral("数量")});
}

TEST(SheetReader, HeaderOnlyGivesNoRowsAndAnEmptySheetNoColumns)
{
    QTemporaryDir dir;
    const QString header = dir.filePath(QStringLiteral("header.xlsx"));
    writeXlsx(header, QList<QVariantList>{{QStringLiteral("编码"), QStringLiteral("数量")}});
    const SheetData headerOnly = readSheet(header);
    EXPECT_EQ(headerOnly.columns.size(), 2);
    EXPECT_TRUE(headerOnly.rows.isEmpty());

    const QString empty = dir.filePath(QStringLiteral("empty.xlsx"));
    writeXlsx(empty, QList<QVariantList>{});
    // A workbook with no cells at all yields no columns, not an error.
    EXPECT_TRUE(readSheet(empty).columns.isEmpty());
}

TEST(SheetReader, DamagedMissingAndOversizedFilesGiveAReason)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.xlsx"));
    writeXlsx(good, {{QStringLiteral("编码")}, {QStringLiteral("001")}, {QStringLiteral("002")}});

    const QString garbage = dir.filePath(QStringLiteral("garbage.xlsx"));
    QFile g(garbage);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("this is no workbook");
    g.close();
    // A file that is not a zip package at all gets this fixed reason.
    EXPECT_EQ(readError(garbage), QStringLiteral("不是有效的Excel(.xlsx)文件"));

    // Cut short: the zip directory at the end is gone.
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const QString truncated = dir.filePath(QStringLiteral("truncated.xlsx"));
    QFile t(truncated);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // Keeping only the first half of the bytes cuts off the zip directory at the end. Only a
    // non-empty reason is required here.
    t.write(bytes.left(bytes.size() / 2));
    t.close();
    EXPECT_FALSE(readError(truncated).isEmpty());

    EXPECT_TRUE(readError(dir.filePath(QStringLiteral("none.xlsx"))).contains(QStringLiteral("不存在")));

    SheetLimits fewRows;
    fewRows.maxRows = 1;
    // The good file has two data rows, so a limit of one row is exceeded. The reason carries the
    // limit.
    EXPECT_EQ(readError(good, fewRows), QStringLiteral("行数超过1"));
    SheetLimits smallFile;
    // The xlsx package is larger than 100 bytes, so the size check refuses it before reading.
    smallFile.maxFileBytes = 100;
    EXPECT_TRUE(readError(good, smallFile).startsWith(QStringLiteral("文件大小超过")));
}

TEST(SheetReader, ReadsAnXlsMadeByXlwt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.xls"));
    // writeXlsWithXlwt runs these xlwt calls to produce a real .xls. Row 2 leaves the name and
    // date cells unwritten. Its quantity is an integer barcode.
    writeXlsWithXlwt(
        file, QStringLiteral(
                  "ws.write(0, 0, u'编码'); ws.write(0, 1, u'名称'); ws.write(0, 2, u'数量'); ws.write(0, 3, u'日期')\n"
                  "ws.write(1, 0, u'007'); ws.write(1, 1, u'扳手'); ws.write(1, 2, 3.25)\n"
                  "ws.write(1, 3, datetime.datetime(2023, 12, 31, 8, 5, 9), date_style)\n"
                  "ws.write(2, 0, u'008'); ws.write(2, 2, 6901234567890)"));

    const SheetData sheet = readSheet(file);

    EXPECT_EQ(sheet.columns, (QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"),
                                          QStringLiteral("日期")}));
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.rows[0][0], QVariant(QStringLiteral("007")));
    EXPECT_EQ(sheet.rows[0][1], QVariant(QStringLiteral("扳手")));
    EXPECT_EQ(sheet.rows[0][2], QVariant(QStringLiteral("3.25")));
    EXPECT_EQ(sheet.rows[0][3].toDateTime(), QDateTime(QDate(2023, 12, 31), QTime(8, 5, 9)));
    // A large integer in an .xls also comes back as plain digits.
    EXPECT_EQ(sheet.rows[1][2], QVariant(QStringLiteral("6901234567890")));
    EXPECT_TRUE(sheet.rows[1][1].isNull());

    const QString fake = dir.filePath(QStringLiteral("fake.xls"));
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 600 bytes of one letter carry no valid .xls structure, so the reader refuses the file.
    f.write(QByteArray(600, 'x'));
    f.close();
    EXPECT_TRUE(readError(fake).startsWith(QStringLiteral("不是有效的Excel(.xls)文件")));
}

TEST(SheetReader, NumbersKeepTheirPlainNotation)
{
    // Each double and the text numberText must give for it. 0.1 + 0.2 is not exactly 0.3 in
    // binary, yet it must print as 0.3. 1e-9 switches to exponent notation while -0.0004 stays
    // plain.
    const struct {
        double value;
        const char *text;
    } cases[] = {{12.0, "12"},       {2.5, "2.5"},         {6901234567890.0, "6901234567890"},
                 {0.1 + 0.2, "0.3"}, {-0.0004, "-0.0004"}, {1e-9, "1e-09"},
                 {0.0, "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(sheetcells::numberText(c.value), QString::fromLatin1(c.text)) << c.text;
}

namespace {

// Reads `file` in a child whose memory is capped: the reason it is refused, or "read".
testsupport::ChildOutcome readInChild(const QString &file, const SheetLimits &limits = {})
{
    // runInLimitedChild runs the lambda in a child process capped at kChildMemory.
    // outcome.finished says whether the child came back with a text. outcome.failure explains the
    // case where it did not.
    return testsupport::runInLimitedChild(kChildMemory, [&] {
        try {
            readSheet(file, limits);
            return QStringLiteral("read");
        } catch (const SheetError &e) {
            return e.reason();
        }
    });
}

QByteArray nestedText(int depth)
{
    // Builds depth levels of nested t elements around one x. For example, depth 2 gives
    // <t><t>x</t></t>.
    return QByteArray("<t>").repeated(depth) + "x" + QByteArray("</t>").repeated(depth);
}

} // namespace

TEST(SheetReader, TextNestedDeepInACellIsRefusedAsDamaged)
{
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared.xlsx"));
    // writeWorkbookPackage takes the sheet's row XML and, optionally, the shared-strings XML. Cell
    // A1 of type s points to shared string 0, which holds the 60,000-deep nesting. The second file
    // puts the same nesting inline in the cell.
    writeWorkbookPackage(shared, R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)",
                         "<si>" + nestedText(60000) + "</si>");
    const QString inlined = dir.filePath(QStringLiteral("inline.xlsx"));
    writeWorkbookPackage(inlined, R"(<row r="1"><c r="A1" t="inlineStr"><is>)" + nestedText(60000) + "</is></c></row>");

    for (const QString &file : {shared, inlined}) {
        const testsupport::ChildOutcome outcome = readInChild(file);
        ASSERT_TRUE(outcome.finished) << file.toStdString() << ": " << outcome.failure.toStdString();
        // The reader must return a damaged-file reason rather than exhaust the child's stack or
        // memory.
        EXPECT_TRUE(outcome.text.startsWith(QStringLiteral("文件已损坏"))) << outcome.text.toStdString();
    }
}

TEST(SheetReader, HugeSheetsPackedIntoSmallFilesAreRefusedWithinBoundedMemory)
{
    QTemporaryDir dir;
    // 200,001 rows with one cell each in the last column allowed: a sheet of 200 million cells.
    QByteArray rows;
    // Column AMJ is the 1024th column, so each row implies 1024 cells: about 204.8 million cells
    // over 200,001 rows, in a package that compresses small.
    for (int r = 1; r <= 200001; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"AMJ" + QByteArray::number(r)
                + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    const QString wide = dir.filePath(QStringLiteral("wide.xlsx"));
    writeWorkbookPackage(wide, rows);
    // Frees the large row text before building the next file.
    rows.clear();
    const QString longText = dir.filePath(QStringLiteral("long.xlsx"));
    writeWorkbookPackage(longText, R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)",
                         "<si><t>" + QByteArray(200 * 1000 * 1000, 'x') + "</t></si>");
    const QString commas = dir.filePath(QStringLiteral("commas.csv"));
    QFile c(commas);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    // One line of 60 million commas means 60,000,001 columns, far past the 1024-column limit the
    // reason names.
    c.write(QByteArray(60 * 1000 * 1000, ','));
    c.close();

    const struct {
        QString file;
        const char *reason;
    } cases[] = {{wide, "单元格数超过"}, {longText, "文字内容超过"}, {commas, "列数超过1024"}};
    // Every case must finish inside the memory cap and be refused with the reason that matches its
    // excess.
    for (const auto &c : cases) {
        const testsupport::ChildOutcome outcome = readInChild(c.file);
        ASSERT_TRUE(outcome.finished) << c.file.toStdString() << ": " << outcome.failure.toStdString();
        EXPECT_TRUE(outcome.text.startsWith(QString::fromUtf8(c.reason)))
            << c.file.toStdString() << ": " << outcome.text.toStdString();
    }
}

TEST(SheetReader, BlankCellsTakeNoRoomWhileReading)
{
    QTemporaryDir dir;
    // 60 MB of commas in lines of a thousand: 60 million blank cells, and no value.
    const QString commas = dir.filePath(QStringLiteral("blank.csv"));
    QFile c(commas);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    // Each line has 1000 commas, which makes 1001 columns and stays under the 1024-column limit.
    // The read must therefore succeed in capped memory, which it can only do if empty cells cost
    // nothing to hold.
    c.write((QByteArray(1000, ',') + '\n').repeated(60000));
    c.close();
    const testsupport::ChildOutcome outcome = readInChild(commas);
    ASSERT_TRUE(outcome.finished) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.text, QStringLiteral("read"));
}

TEST(SheetReader, ReadingTellsHowFarItIsAndStopsWhenTheUserCancels)
{
    QTemporaryDir dir;
    QList<QVariantList> rows{{QStringLiteral("编码"), QStringLiteral("数量")}};
    QByteArray csv = "编码,数量\n";
    for (int r = 0; r < 20000; ++r) {
        // Codes are zero-padded to six digits; for example, row 7 gets "000007".
        rows.append({QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')), double(r)});
        csv += QByteArray::number(r) + "," + QByteArray::number(r) + "\n";
    }
    const QString xlsx = dir.filePath(QStringLiteral("big.xlsx"));
    writeXlsx(xlsx, rows);
    const QString text = dir.filePath(QStringLiteral("big.csv"));
    QFile c(text);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write(csv);
    c.close();

    struct Recording : Progress {
        QList<QPair<qint64, qint64>> calls;
        int allowed = -1; // calls answered "go on"; -1: all
        // Records each report. It answers go on while the number of calls so far is at most
        // allowed, and stop after that.
        bool advance(qint64 done, qint64 total) override
        {
            calls.append({done, total});
            return allowed < 0 || calls.size() <= allowed;
        }
    };
    for (const QString &file : {xlsx, text}) {
        Recording watching;
        EXPECT_EQ(readSheet(file, {}, &watching).rows.size(), 20000);
        ASSERT_GE(watching.calls.size(), 2) << file.toStdString();
        // The done count never goes backwards, and the last report has done equal to total.
        for (qsizetype i = 1; i < watching.calls.size(); ++i)
            EXPECT_LE(watching.calls[i - 1].first, watching.calls[i].first) << file.toStdString();
        EXPECT_EQ(watching.calls.last().first, watching.calls.last().second) << file.toStdString();

        Recording stopping;
        // The first report is answered go on and the second stop. That must throw SheetCancelled
        // after exactly two calls, so the reader stops at once.
        stopping.allowed = 1;
        EXPECT_THROW(readSheet(file, {}, &stopping), SheetCancelled) << file.toStdString();
        EXPECT_EQ(stopping.calls.size(), 2) << file.toStdString();
    }
}
