/*
 * Checks GoodsDataCheck on a real account set. It looks through catalogued tables for goods codes
 * absent from BM_SP and for barcodes that BM_SP rows share, sends report lines and progress
 * through two callbacks, and gives its final result through a message sink. The fixture empties
 * BM_SP and seeds seven rows in prepare. Helpers add stock-in lines and stock rows, and run
 * collects the lines and records every progress pair. Each test runs on both engines.
 */
#include "depotrix/shell/tools/GoodsDataCheck.h"

#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class GoodsDataCheckTest : public testsupport::AccountSetTest {
protected:
    // G1 and G2 share barcode 123, G3 and G4 have empty barcodes, G5 and G6 have NULL, and G7
    // alone has 456. The expected output lists only G1 and G2, so empty and NULL barcodes never
    // count as shared.
    void prepare() override
    {
        db().exec(QStringLiteral("DELETE FROM BM_SP"));
        addGoods("G1", "螺丝", "123");
        addGoods("G2", "螺母", "123");
        addGoods("G3", "垫片", "");
        addGoods("G4", "弹簧", "");
        addGoods("G5", "扳手", nullptr);
        addGoods("G6", "钳子", nullptr);
        addGoods("G7", "锤子", "456");
    }

    void addGoods(const char *code, const char *name, const char *barcode)
    {
        // A null char pointer becomes a null QVariant, so the column is stored as SQL NULL, not an
        // empty string.
        db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, TM) VALUES (?, ?, ?)"),
                  {QString::fromUtf8(code), QString::fromUtf8(name),
                   barcode ? QVariant(QString::fromUtf8(barcode)) : QVariant()});
    }

    void addStockInLine(int line, const char *code, const char *name)
    {
        // All lines belong to document R1 and differ only by line number.
        db().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM, SPMC) VALUES ('R1', ?, ?, ?)"),
                  {line, QString::fromUtf8(code), QString::fromUtf8(name)});
    }

    void addStock(const char *code)
    {
        db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH) VALUES ('01', ?, '')"),
                  {QString::fromUtf8(code)});
    }

    // Reads the caption that GG_TB_ZB gives a table; the report lines name tables by this caption,
    // not by table name.
    QString displayName(const char *table)
    {
        return db()
            .scalar(QStringLiteral("SELECT DisplayName FROM GG_TB_ZB WHERE TableName = ?"), {QString::fromUtf8(table)})
            .toString();
    }

    // goodsWord is substituted into every heading and label. Each progress callback appends its
    // (done, total) pair to progress.
    QStringList run(const QString &goodsWord = QStringLiteral("货品"))
    {
        QStringList lines;
        GoodsDataCheck(db(), sink, goodsWord)
            .run([&lines](const QString &line) { lines << line; },
                 [this](int done, int total) { progress << qMakePair(done, total); });
        return lines;
    }

    RecordingMessageSink sink;
    QList<QPair<int, int>> progress;
};

TEST_P(GoodsDataCheckTest, ListsCodesMissingFromTheGoodsTableAndSharedBarcodes)
{
    // X sits on two stock-in lines but must be listed once. Y exists only in stock, while G1 and
    // G7 exist in BM_SP and are not reported.
    addStockInLine(1, "X", "已删除的货品");
    addStockInLine(2, "X", "已删除的货品");
    addStockInLine(3, "G1", "螺丝");
    addStock("Y");
    addStock("G7");

    const QStringList lines = run();
    // Each finding is a blank marker line, a heading naming the table by its caption, then one
    // line per code. Stock rows give only the code, while stock-in lines add the name, and the
    // stock table's section comes first.
    const QStringList expected = {
        QStringLiteral(" "),
        QStringLiteral("=>在[%1]有，在[货品编码表]不存在的货品：").arg(displayName("KC_KCDTB")),
        QStringLiteral("货品编码：Y"),
        QStringLiteral(" "),
        QStringLiteral("=>在[%1]有，在[货品编码表]不存在的货品：").arg(displayName("RKD_MX")),
        QStringLiteral("货品编码：X  货品名称：已删除的货品"),
        QStringLiteral(" "),
        QStringLiteral("=>在[货品编码表]中[条码]重复的货品："),
        QStringLiteral("货品编码：G1  货品名称：螺丝  货品条码：123"),
        QStringLiteral("货品编码：G2  货品名称：螺母  货品条码：123"),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(displayName("RKD_MX").isEmpty());
    // The sink receives exactly one message, the completion notice, and the last progress call
    // reports done equal to total.
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(sink.lastText(), QStringLiteral("检测完成！"));
    EXPECT_EQ(sink.messages.last().caption, QStringLiteral("提示："));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().first, progress.last().second);
}

TEST_P(GoodsDataCheckTest, CleanDataGivesNoLinesAndTheGoodsWordNamesTheGoods)
{
    addStockInLine(1, "G1", "螺丝");
    // Giving every row its own barcode derived from its code clears the duplicate finding, and G1
    // on the stock-in line exists, so nothing is reported.
    db().exec(QStringLiteral("UPDATE BM_SP SET TM = 'G' || BM"));
    EXPECT_TRUE(run().isEmpty());
    EXPECT_EQ(sink.lastText(), QStringLiteral("检测完成！"));

    // With two rows sharing barcode 9, only the barcode section comes back, with 商品 in place of
    // the default word everywhere.
    db().exec(QStringLiteral("UPDATE BM_SP SET TM = '9' WHERE BM IN ('G3', 'G4')"));
    EXPECT_EQ(run(QStringLiteral("商品")),
              (QStringList{QStringLiteral(" "), QStringLiteral("=>在[商品编码表]中[条码]重复的商品："),
                           QStringLiteral("商品编码：G3  商品名称：垫片  商品条码：9"),
                           QStringLiteral("商品编码：G4  商品名称：弹簧  商品条码：9")}));
}

TEST_P(GoodsDataCheckTest, CatalogueEntriesForMissingTablesOrOddNamesAreSkipped)
{
    // Catalogue rows naming a missing table, a name with a semicolon and a name with a space must
    // be skipped without executing anything. BM_SP keeps its seven rows, and the run still ends
    // with one completion message.
    for (const char *table : {"NO_SUCH_TABLE", "BM_SP; DELETE FROM BM_SP", "RKD_MX x"})
        db().exec(QStringLiteral("INSERT INTO GG_TB_MX (TableName, XH, MC) VALUES (?, 1, 'SPBM')"),
                  {QString::fromUtf8(table)});
    addStockInLine(1, "X", "已删除的货品");

    const QStringList lines = run();
    EXPECT_TRUE(lines.contains(QStringLiteral("货品编码：X  货品名称：已删除的货品")));
    EXPECT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(sink.lastText(), QStringLiteral("检测完成！"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_SP")).toInt(), 7);
}

TEST_P(GoodsDataCheckTest, ADatabaseErrorIsToldAndEndsTheRun)
{
    // With BM_SP dropped the check fails, and its single message starts with the failure prefix
    // followed by the reason.
    db().exec(QStringLiteral("DROP TABLE BM_SP"));
    addStockInLine(1, "X", "已删除的货品");
    run();
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("检验失败！原因："))) << sink.lastText().toStdString();
}

INSTANTIATE_ON_BOTH_ENGINES(GoodsDataCheckTest);

} // namespace
