#include "depotrix/shell/excel/SheetReader.h"
#include "depotrix/shell/tests/WorkbookFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
    writeXlsx(file, {{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("条码"),
                      QStringLiteral("日期"), QVariant(), QStringLiteral("备注")},
                     {QStringLiteral("001"), QStringLiteral("螺丝钉"), 12.0, 6901234567890.0, when, QVariant(), QVariant()},
                     {QStringLiteral("002"), QVariant(), 2.5, QVariant(), QVariant(), 7.0, QStringLiteral("末行")}});

    const SheetData sheet = readSheet(file);

    EXPECT_EQ(sheet.columns, (QStringList{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"),
                                          QStringLiteral("条码"), QStringLiteral("日期"), QStringLiteral("F6"),
                                          QStringLiteral("备注")}));
    ASSERT_EQ(sheet.rows.size(), 2);
    const QVariantList &first = sheet.rows[0];
    EXPECT_EQ(first[0], QVariant(QStringLiteral("001")));
    EXPECT_EQ(first[1], QVariant(QStringLiteral("螺丝钉")));
    EXPECT_EQ(first[2], QVariant(QStringLiteral("12")));
    EXPECT_EQ(first[3], QVariant(QStringLiteral("6901234567890")));
    EXPECT_EQ(first[4].toDateTime(), when);
    EXPECT_TRUE(first[5].isNull());
    EXPECT_TRUE(first[6].isNull());
    EXPECT_EQ(sheet.rows[1][2], QVariant(QStringLiteral("2.5")));
    EXPECT_TRUE(sheet.rows[1][1].isNull());
    EXPECT_EQ(sheet.rows[1][5], QVariant(QStringLiteral("7")));
    EXPECT_EQ(sheet.columnIndex(QStringLiteral("f6")), 5);
    EXPECT_EQ(sheet.columnIndex(QStringLiteral("规格")), -1);
}

TEST(SheetReader, TakesTheSheetNamedSheet1ElseTheFirst)
{
    QTemporaryDir dir;
    const QString named = dir.filePath(QStringLiteral("named.xlsx"));
    writeXlsxSheets(named, QList<SheetSpec>{{QStringLiteral("说明"), {{QStringLiteral("说明")}}},
                                      {QStringLiteral("sheet1"), {{QStringLiteral("数据")}, {QStringLiteral("x")}}}});
    EXPECT_EQ(readSheet(named).columns, QStringList{QStringLiteral("数据")});

    const QString other = dir.filePath(QStringLiteral("other.xlsx"));
    writeXlsxSheets(other, QList<SheetSpec>{{QStringLiteral("库存"), {{QStringLiteral("数量")}}},
                                      {QStringLiteral("备用"), {{QStringLiteral("备用")}}}});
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
    EXPECT_EQ(readError(garbage), QStringLiteral("不是有效的Excel(.xlsx)文件"));

    // Cut short: the zip directory at the end is gone.
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const QString truncated = dir.filePath(QStringLiteral("truncated.xlsx"));
    QFile t(truncated);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(bytes.left(bytes.size() / 2));
    t.close();
    EXPECT_FALSE(readError(truncated).isEmpty());

    EXPECT_TRUE(readError(dir.filePath(QStringLiteral("none.xlsx"))).contains(QStringLiteral("不存在")));

    SheetLimits fewRows;
    fewRows.maxRows = 1;
    EXPECT_EQ(readError(good, fewRows), QStringLiteral("行数超过1"));
    SheetLimits smallFile;
    smallFile.maxFileBytes = 100;
    EXPECT_TRUE(readError(good, smallFile).startsWith(QStringLiteral("文件大小超过")));
}

TEST(SheetReader, ReadsAnXlsMadeByXlwt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.xls"));
    writeXlsWithXlwt(file, QStringLiteral(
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
    EXPECT_EQ(sheet.rows[1][2], QVariant(QStringLiteral("6901234567890")));
    EXPECT_TRUE(sheet.rows[1][1].isNull());

    const QString fake = dir.filePath(QStringLiteral("fake.xls"));
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(600, 'x'));
    f.close();
    EXPECT_TRUE(readError(fake).startsWith(QStringLiteral("不是有效的Excel(.xls)文件")));
}

TEST(SheetReader, NumbersKeepTheirPlainNotation)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {{12.0, "12"}, {2.5, "2.5"}, {6901234567890.0, "6901234567890"}, {0.1 + 0.2, "0.3"},
                 {-0.0004, "-0.0004"}, {1e-9, "1e-09"}, {0.0, "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(sheetcells::numberText(c.value), QString::fromLatin1(c.text)) << c.text;
}
