/*
 * Checks how readSheet reads CSV text into a SheetData. The first line becomes the column names
 * and each later non-blank line becomes a row. A leading UTF-8 byte-order mark is dropped, and
 * text that is not UTF-8 is read as GBK.
 */
#include "depotrix/shell/excel/SheetReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

// Writes raw bytes to a file in the temporary folder and returns its path. The result of open is
// not checked.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

TEST(SheetReaderCsv, ReadsQuotedCellsEmptyCellsAndBlankLinesOfUtf8)
{
    QTemporaryDir dir;
    // The upper-case extension is still read as CSV. The third cell holds a quoted comma and
    // doubled quotes, which read as a,"b". The empty line between rows is skipped.
    const QString file = writeFile(dir, QStringLiteral("count.CSV"),
                                   QByteArray("\xEF\xBB\xBF")
                                       + QStringLiteral("条码,数量,备注\r\n6901234567892,5,\"a,\"\"b\"\"\"\r\n\r\n"
                                                        "6900000000012,,\r\n,3,x")
                                             .toUtf8());
    const SheetData sheet = readSheet(file);
    EXPECT_EQ(sheet.columns, (QStringList{QStringLiteral("条码"), QStringLiteral("数量"), QStringLiteral("备注")}));
    // Three rows, not four: the blank line between them gives no row.
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[0],
              (QVariantList{QStringLiteral("6901234567892"), QStringLiteral("5"), QStringLiteral("a,\"b\"")}));
    // Empty cells come back as null QVariants, not as empty strings.
    EXPECT_EQ(sheet.rows[1], (QVariantList{QStringLiteral("6900000000012"), QVariant(), QVariant()}));
    EXPECT_EQ(sheet.rows[2], (QVariantList{QVariant(), QStringLiteral("3"), QStringLiteral("x")}));
}

TEST(SheetReaderCsv, ReadsGbkWhenTheFileIsNoUtf8)
{
    QTemporaryDir dir;
    // These GBK bytes are not valid UTF-8, so the reader must fall back to GBK to get the Chinese
    // names back.
    const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("条码,数量\n可乐,2\n"));
    const SheetData sheet = readSheet(writeFile(dir, QStringLiteral("count.csv"), gbk));
    EXPECT_EQ(sheet.columns, (QStringList{QStringLiteral("条码"), QStringLiteral("数量")}));
    ASSERT_EQ(sheet.rows.size(), 1);
    EXPECT_EQ(sheet.rows[0].at(0), QVariant(QStringLiteral("可乐")));
}

} // namespace
