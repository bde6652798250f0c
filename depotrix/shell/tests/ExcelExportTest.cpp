/*
 * Checks writeExcelWorkbook end to end. A TableSource of captions, field kinds and rows is written
 * to an .xlsx file in a temporary folder, then readBack turns it into a JSON object of merged
 * ranges, sizes, column widths and per-cell value, type, format, font and border, which cell looks
 * up by address. The layout these tests rely on is a title in row 1, merged across the visible
 * columns when there is more than one, captions in row 2, and records from row 3. The tests also
 * check the list of cells cut to Excel's text limit, the notice built from it, and the start
 * folder chosen for an export.
 */
#include "depotrix/shell/tests/TableExportSource.h"
#include "depotrix/shell/tests/XlsxReadBack.h"

#include "depotrix/shell/excel/ExcelExport.h"

#include "common/Decimal.h"
#include "testsupport/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TableSource goodsSource()
{
    TableSource source;
    // Seven fields but six columns are expected: the cost entry, whose second flag is false, is
    // left out, and every later field moves one column left. The two DateTime entries differ only
    // in their first flag, which picks a date format over a date-time format.
    source.m_fields = {{QStringLiteral("货品编码"), ExportFieldKind::Text},
                       {QStringLiteral("成本"), ExportFieldKind::Float, false, false},
                       {QStringLiteral("货品名称"), ExportFieldKind::Text},
                       {QStringLiteral("金额"), ExportFieldKind::Float},
                       {QStringLiteral("件数"), ExportFieldKind::Integer},
                       {QStringLiteral("日期"), ExportFieldKind::DateTime, false},
                       {QStringLiteral("制单时间"), ExportFieldKind::DateTime, true}};
    // The first row covers leading zeros, formula-like text, decimals, an integer and both date
    // forms; the second is all empty values or zero, to check how empty cells are written.
    source.m_rows = {
        {QStringLiteral("00123"), QVariant::fromValue(Decimal::fromText(u"9.99")), QStringLiteral("=1+1"),
         QVariant::fromValue(Decimal::fromText(u"1234.5")), 3, QStringLiteral("2026-03-01 00:00:00"),
         QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9))},
        {QStringLiteral("A-2"), QVariant(), QStringLiteral("螺丝钉（大号）"), QVariant(), 0, QVariant(), QVariant()},
    };
    return source;
}

TEST(ExcelExport, WritesTitleCaptionsTypedValuesAndLeavesHiddenFieldsOut)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("货品.xlsx"));
    // The third argument gives the title text, its font and its point size.
    writeExcelWorkbook(file, goodsSource(), {QStringLiteral("某公司货品档案"), QStringLiteral("黑体"), 18});
    const QJsonObject sheet = readBack(file);

    EXPECT_EQ(sheet[QStringLiteral("merged")].toArray(), QJsonArray{QStringLiteral("A1:F1")});
    EXPECT_EQ(sheet[QStringLiteral("max_column")].toInt(), 6);
    // Four rows: the title, the captions and the two records.
    EXPECT_EQ(sheet[QStringLiteral("max_row")].toInt(), 4);
    const QJsonObject title = cell(sheet, QStringLiteral("A1"));
    EXPECT_EQ(title[QStringLiteral("value")].toString(), QStringLiteral("某公司货品档案"));
    EXPECT_EQ(title[QStringLiteral("font")].toString(), QStringLiteral("黑体"));
    EXPECT_EQ(title[QStringLiteral("size")].toDouble(), 18);
    EXPECT_EQ(title[QStringLiteral("align")].toString(), QStringLiteral("center"));

    const QStringList captions = {QStringLiteral("货品编码"), QStringLiteral("货品名称"), QStringLiteral("金额"),
                                  QStringLiteral("件数"),     QStringLiteral("日期"),     QStringLiteral("制单时间")};
    for (int c = 0; c < captions.size(); ++c) {
        // Building the column letter from 'A' + c only works for up to 26 columns, which is enough
        // here.
        const QJsonObject caption = cell(sheet, QString(QChar(u'A' + c)) + u'2');
        EXPECT_EQ(caption[QStringLiteral("value")].toString(), captions[c]);
        EXPECT_EQ(caption[QStringLiteral("border")].toString(), QStringLiteral("thin"));
    }

    const QJsonObject code = cell(sheet, QStringLiteral("A3"));
    EXPECT_EQ(code[QStringLiteral("value")].toString(), QStringLiteral("00123"));
    // The code is kept as a string in text format "@", so Excel keeps its leading zeros.
    EXPECT_EQ(code[QStringLiteral("type")].toString(), QStringLiteral("s"));
    EXPECT_EQ(code[QStringLiteral("format")].toString(), QStringLiteral("@"));
    const QJsonObject formulaLike = cell(sheet, QStringLiteral("B3"));
    EXPECT_EQ(formulaLike[QStringLiteral("value")].toString(), QStringLiteral("=1+1"));
    // A value starting with "=" is written as a string, not as a formula.
    EXPECT_EQ(formulaLike[QStringLiteral("type")].toString(), QStringLiteral("s"));
    EXPECT_EQ(cell(sheet, QStringLiteral("B4"))[QStringLiteral("value")].toString(), QStringLiteral("螺丝钉（大号）"));

    const QJsonObject amount = cell(sheet, QStringLiteral("C3"));
    // Decimal amounts are written as numbers with a two-decimal format, and integer counts use the
    // format "0_ ".
    EXPECT_EQ(amount[QStringLiteral("value")].toDouble(), 1234.5);
    EXPECT_EQ(amount[QStringLiteral("format")].toString(), QStringLiteral("0.00"));
    EXPECT_EQ(cell(sheet, QStringLiteral("D3"))[QStringLiteral("format")].toString(), QStringLiteral("0_ "));
    // An integer 0 is written as the number 0 rather than left empty.
    EXPECT_EQ(cell(sheet, QStringLiteral("D4"))[QStringLiteral("value")].toDouble(), 0);

    const QJsonObject day = cell(sheet, QStringLiteral("E3"));
    // The date-only field keeps its text value but gets a date format.
    EXPECT_EQ(day[QStringLiteral("value")].toString(), QStringLiteral("2026-03-01 00:00:00"));
    EXPECT_EQ(day[QStringLiteral("format")].toString(), QStringLiteral("yyyy-mm-dd"));
    const QJsonObject stamp = cell(sheet, QStringLiteral("F3"));
    EXPECT_EQ(stamp[QStringLiteral("value")].toString(), QStringLiteral("2026-03-01 14:05:09"));
    EXPECT_EQ(stamp[QStringLiteral("format")].toString(), QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    // Empty cells of the data rows still carry the border.
    EXPECT_EQ(cell(sheet, QStringLiteral("F4"))[QStringLiteral("border")].toString(), QStringLiteral("thin"));

    // Widths follow the content: the Chinese name column is wider than the code column.
    const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
    EXPECT_GT(widths[QStringLiteral("B")].toDouble(), widths[QStringLiteral("A")].toDouble());
    // 19 is the length of a yyyy-mm-dd hh:mm:ss stamp.
    EXPECT_GE(widths[QStringLiteral("F")].toDouble(), 19);
}

TEST(ExcelExport, ATextLongerThanACellHoldsIsCutToFitAndTheCellsAreNamed)
{
    QTemporaryDir dir;
    TableSource source;
    source.m_fields = {{QStringLiteral("编码"), ExportFieldKind::Text},
                       {QStringLiteral("备注"), ExportFieldKind::Text}};
    // The second cut falls inside a character of two halves (an emoji): the whole character goes.
    const QString halves = QString(32766, u'x') + QStringLiteral("😀") + QStringLiteral("tail");
    // Row 1 holds exactly 32767 characters and is kept. Row 2's code of 40000 is cut to 32767. In
    // row 3, 32766 characters plus a two-unit emoji would end the cut on the emoji's first half,
    // so the emoji is dropped and 32766 remain.
    source.m_rows = {{QStringLiteral("01"), QString(32767, QChar(0x957F))},
                     {QString(40000, u'a'), QStringLiteral("短")},
                     {QStringLiteral("03"), halves}};
    const QString file = dir.filePath(QStringLiteral("长文本.xlsx"));
    const QList<CutCell> cut = writeExcelWorkbook(file, source, {QStringLiteral("长文本")});

    ASSERT_EQ(cut.size(), 2);
    // record is the 1-based record number, and cell is two rows lower because of the title and
    // caption rows, so record 2 sits in row 4.
    EXPECT_EQ(cut[0].record, 2);
    EXPECT_EQ(cut[0].field, QStringLiteral("编码"));
    EXPECT_EQ(cut[0].cell, QStringLiteral("A4"));
    EXPECT_EQ(cut[1].record, 3);
    EXPECT_EQ(cut[1].field, QStringLiteral("备注"));
    EXPECT_EQ(cut[1].cell, QStringLiteral("B5"));
    const QJsonObject sheet = readBack(file);
    EXPECT_EQ(cell(sheet, QStringLiteral("B3"))[QStringLiteral("value")].toString().size(), 32767)
        << "a full cell is kept whole";
    EXPECT_EQ(cell(sheet, QStringLiteral("A4"))[QStringLiteral("value")].toString(), QString(32767, u'a'));
    EXPECT_EQ(cell(sheet, QStringLiteral("B4"))[QStringLiteral("value")].toString(), QStringLiteral("短"));
    EXPECT_EQ(cell(sheet, QStringLiteral("B5"))[QStringLiteral("value")].toString(), QString(32766, u'x'));
    // The notice puts one line per cut cell after a fixed heading, joined with CR LF.
    EXPECT_EQ(cutCellsNotice(cut),
              QStringLiteral("文件已保存。以下单元格的文字超过Excel单元格的上限32767个字符，只保存了前32767个字符：\r\n"
                             "第2行[编码]（单元格A4）\r\n第3行[备注]（单元格B5）"));
}

TEST(ExcelExport, EmptyDatasetGivesTitleAndBorderedCaptionsOnly)
{
    QTemporaryDir dir;
    TableSource source = goodsSource();
    source.m_rows.clear();
    const QString file = dir.filePath(QStringLiteral("empty.xlsx"));
    writeExcelWorkbook(file, source, {QStringLiteral("空表")});
    const QJsonObject sheet = readBack(file);
    // Only the title and caption rows are written, and the title still merges over the six visible
    // columns.
    EXPECT_EQ(sheet[QStringLiteral("max_row")].toInt(), 2);
    EXPECT_EQ(sheet[QStringLiteral("merged")].toArray(), QJsonArray{QStringLiteral("A1:F1")});
    EXPECT_EQ(cell(sheet, QStringLiteral("F2"))[QStringLiteral("border")].toString(), QStringLiteral("thin"));
}

TEST(ExcelExport, SingleVisibleFieldIsNotMergedAndUnwritablePathThrowsKeepingNothing)
{
    QTemporaryDir dir;
    TableSource source;
    source.m_fields = {{QStringLiteral("编码"), ExportFieldKind::Text}};
    source.m_rows = {{QStringLiteral("01")}};
    const QString file = dir.filePath(QStringLiteral("one.xlsx"));
    writeExcelWorkbook(file, source, {QStringLiteral("单列")});
    const QJsonObject sheet = readBack(file);
    // A single visible column gives no merged range.
    EXPECT_TRUE(sheet[QStringLiteral("merged")].toArray().isEmpty());
    EXPECT_EQ(cell(sheet, QStringLiteral("A1"))[QStringLiteral("value")].toString(), QStringLiteral("单列"));

    // A missing parent folder makes the write throw std::runtime_error and leaves no file behind.
    EXPECT_THROW(
        writeExcelWorkbook(dir.filePath(QStringLiteral("no/such/folder/x.xlsx")), source, {QStringLiteral("t")}),
        std::runtime_error);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("no/such/folder/x.xlsx"))));
}

TEST(ExcelExport, TheStartFolderIsTheImportExportFolderElseTheDocuments)
{
    QTemporaryDir dir;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The expected fallback is the Documents folder when it exists as a folder, otherwise the home
    // folder.
    const QString fallback = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    // The cases are the setting as it is, the same with a trailing slash, an empty setting, a
    // folder that does not exist, and a relative path; the last three all fall back.
    const struct {
        QString setting;
        QString folder;
    } cases[] = {
        {dir.path(), dir.path()},
        {dir.path() + QStringLiteral("/"), dir.path()},
        {QString(), fallback},
        {dir.filePath(QStringLiteral("missing")), fallback},
        {QStringLiteral("backup"), fallback}, // relative: never the working folder
    };
    for (const auto &c : cases)
        EXPECT_EQ(exportStartFolder(c.setting), c.folder) << c.setting.toStdString();
}

} // namespace
