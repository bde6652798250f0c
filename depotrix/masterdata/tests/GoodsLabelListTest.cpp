/*
 * Exercises the per-operator goods label list and the stock-in line picker against a seeded
 * account set, then follows generated barcodes through printing. The fixture seeds four goods,
 * five stock batches in warehouse 01 and a login with rights. Each test builds a GoodsLabelList
 * and calls load before anything else, then looks up goods, fills from stock or a stock-in, saves,
 * deletes or writes barcodes. It then checks the rows and the BM_SP and SP_BQDY tables. The last
 * two tests lay out the SPBQ template, check the bar modules, and rasterise a PDF to scan it with
 * a local decoder and with zbarimg.
 */
#include "depotrix/masterdata/labels/GoodsLabelList.h"
#include "depotrix/masterdata/labels/StockInLinePicker.h"

#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/shell/printing/DefaultTemplates.h"
#include "depotrix/shell/printing/Ean13.h"
#include "depotrix/shell/printing/ReportLayout.h"
#include "depotrix/shell/printing/ReportPainter.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the digits of an EAN-13 symbol from one scan line of a page image, on its own tables: the
// bar widths give 95 modules, each seven-module group is looked up as L, G or R code, and the parity
// pattern of the left half names the first digit. Empty when the line holds no readable symbol.
QString decodeEan13(const QImage &page, int y, int left, int right)
{
    QList<int> runs; // alternating bar and space widths, beginning with a bar
    bool dark = false;
    for (int x = left; x < right; ++x) {
        // A pixel counts as bar when its gray value is below 128, half of the 0 to 255 range.
        const bool pixelDark = qGray(page.pixel(x, y)) < 128;
        if (pixelDark != dark) {
            // A light pixel before any bar opens no run, so the quiet zone in front of the symbol
            // is skipped; after that every change of colour opens a new run.
            if (pixelDark || !runs.isEmpty())
                runs.append(0);
            dark = pixelDark;
        }
        if (!runs.isEmpty())
            ++runs.last();
    }
    if (!runs.isEmpty() && !dark)
        runs.removeLast(); // the quiet zone after the last bar
    int total = 0;
    for (int run : runs)
        total += run;
    // An EAN-13 symbol has 30 bars and 29 spaces, so any other number of runs means the line did
    // not cross exactly one readable symbol.
    if (runs.size() != 59 || total == 0)
        return {};
    // The module width is the total run width over the 95 modules; for example, runs summing to
    // 190 pixels give 2 pixels per module.
    const double module = total / 95.0;
    QString modules;
    for (int i = 0; i < runs.size(); ++i)
        modules += QString(qMax(1, qRound(runs.at(i) / module)), i % 2 == 0 ? u'1' : u'0');
    if (modules.size() != 95)
        return {};
    const QStringList l = {"0001101", "0011001", "0010011", "0111101", "0100011",
                           "0110001", "0101111", "0111011", "0110111", "0001011"};
    const QStringList parities = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                  "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    const auto inverted = [](const QString &code) {
        QString result;
        for (QChar c : code)
            result += c == u'1' ? u'0' : u'1';
        return result;
    };
    QString digits;
    QString parity;
    for (int d = 0; d < 12; ++d) {
        // Left digits start after the three-module start guard, at 3, 10, 17 and so on. Right
        // digits start at 50, after 3 plus 42 modules and the five-module centre guard.
        const QString group = modules.mid(d < 6 ? 3 + 7 * d : 50 + 7 * (d - 6), 7);
        int found = -1;
        // The loop stops at the first value that matches. R is the L code with every module
        // flipped, and G is R reversed. A left group may match L or G and records that parity; a
        // right group must match R.
        for (int v = 0; v < 10 && found < 0; ++v) {
            const QString r = inverted(l.at(v));
            QString g = r;
            std::reverse(g.begin(), g.end());
            if (d < 6 && group == l.at(v)) {
                found = v;
                parity += u'L';
            } else if (d < 6 && group == g) {
                found = v;
                parity += u'G';
            } else if (d >= 6 && group == r) {
                found = v;
            }
        }
        if (found < 0)
            return {};
        digits += QString::number(found);
    }
    // The six left parities name the leading digit by their index in the table; for example,
    // LLGGLG gives 2 for 2012340000006. An unknown pattern returns empty.
    const qsizetype first = parities.indexOf(parity);
    return first < 0 ? QString() : QString::number(first) + digits;
}

// Stands in for the goods dialogs: any list of matches resolves to its first row without showing
// anything, and the pick-list choosers return false.
class FirstMatchChoosers : public GoodsChoosers {
public:
    bool chooseGoods(QStringList &) override { return false; }
    bool chooseGoodsWithStock(QStringList &) override { return false; }
    bool showGoodsMatches(CachedDataSet &, int &row) override
    {
        row = 0;
        return false;
    }
    void showSearchGoods(CachedDataSet &, int &, bool) override {}
};

class GoodsLabelListTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // Clears goods, stock, the label list table and the stock-in header and lines, so each
        // test starts from the rows seeded below only.
        for (const char *table : {"BM_SP", "KC_KCDTB", "SP_BQDY", "RKD_ZB", "RKD_MX"})
            db().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        // Goods 1 and 10 share category 0101 and pad to the same rule barcode. 1234 is in 0102,
        // and A123, which has a letter, is in 02.
        addGoods(QStringLiteral("1"), QStringLiteral("0101"));
        addGoods(QStringLiteral("10"), QStringLiteral("0101"));
        addGoods(QStringLiteral("1234"), QStringLiteral("0102"));
        addGoods(QStringLiteral("A123"), QStringLiteral("02"));
        // All stock is in warehouse 01. Goods 10 has two batches, one at zero and one negative.
        // The quantities 2.6 and 2.5 both round to 3 labels.
        addStock(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("2.6"));
        addStock(QStringLiteral("10"), QStringLiteral("A"), QStringLiteral("0"));
        addStock(QStringLiteral("10"), QStringLiteral("B"), QStringLiteral("-2"));
        addStock(QStringLiteral("1234"), QStringLiteral("A"), QStringLiteral("2.5"));
        addStock(QStringLiteral("A123"), QStringLiteral("A"), QStringLiteral("4"));
        // User code 0001 is the ID that this operator's label rows are saved under, as the later
        // counts on SP_BQDY show.
        state.currentLoginName = QStringLiteral("zhang");
        state.currentUserCode = QStringLiteral("0001");
        // The rights hold quoted, comma-separated lists. Dropping 'SPTZ' makes barcode writes
        // fail, and only warehouse 01 is allowed.
        state.otherRights = QStringLiteral("'SPTZ'");
        state.warehouseRights = QStringLiteral("'01'");
        state.docRights = QStringLiteral("'RKD1','RKD2'");
    }
    void addGoods(const QString &code, const QString &category)
    {
        db().exec(
            QStringLiteral(
                "INSERT INTO BM_SP (BM, MC, LB, QY_FLAG, CB_FLAG, DJ, JLDW) VALUES (?, ?, ?, 'T', 'M', 9.5, '个')"),
            {code, QStringLiteral("货品") + code, category});
    }
    void addStock(const QString &code, const QString &batch, const QString &quantity)
    {
        db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) VALUES ('01', ?, ?, ?, 0)"),
                  {code, batch, quantity});
    }
    QString barcodeOf(const QString &code)
    {
        return db().scalar(QStringLiteral("SELECT TM FROM BM_SP WHERE BM = ?"), {code}).toString();
    }
    // Collects one field's text from every row in row order, for comparing a whole column at once.
    QStringList column(GoodsLabelList &labels, const QString &field)
    {
        QStringList values;
        for (int row = 0; row < labels.rows().rowCount(); ++row)
            values << labels.rows().text(row, field);
        return values;
    }

    LoginState state;
    RecordingMessageSink messages;
    FirstMatchChoosers choosers;
};

TEST_P(GoodsLabelListTest, ALookedUpGoodsItemGetsItsStockRoundedAsLabelsAtLeastOne)
{
    GoodsLabelList labels(db(), state, messages, choosers);
    ASSERT_TRUE(labels.load());
    struct Case {
        const char *typed;
        const char *code;
        int labels;
    };
    // "1" has 2.6 in stock and gets 3 labels. "10" has 0 and -2 and still gets 1. "1234" has 2.5
    // and gets 3.
    const Case cases[] = {{"1", "1", 3}, {"10", "10", 1}, {"1234", "1234", 3}};
    for (const Case &c : cases) {
        const int row = labels.rows().appendRow();
        ASSERT_TRUE(labels.lookUpGoods(row, QString::fromLatin1(c.typed), QStringLiteral("01"))) << c.typed;
        EXPECT_EQ(labels.rows().text(row, QStringLiteral("SPBM")), QString::fromLatin1(c.code));
        EXPECT_EQ(labels.rows().text(row, QStringLiteral("SL")).toInt(), c.labels) << c.typed;
        EXPECT_EQ(labels.rows().text(row, QStringLiteral("JLDW")), QStringLiteral("个"));
    }
    const int row = labels.rows().appendRow();
    // An empty warehouse is refused before any lookup, and text matching no goods is refused with
    // its own message; both return false.
    EXPECT_FALSE(labels.lookUpGoods(row, QStringLiteral("1"), QString()));
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先填写[仓库]！"));
    EXPECT_FALSE(labels.lookUpGoods(row, QStringLiteral("nothing"), QStringLiteral("01")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("无符合条件的货品！"));
}

TEST_P(GoodsLabelListTest, FillingFromStockTakesEveryBatchOfTheCategoryZeroAndNegativeIncluded)
{
    GoodsLabelList labels(db(), state, messages, choosers);
    ASSERT_TRUE(labels.load());
    // Category 0101 yields one row per batch: one for goods 1 and two for goods 10.
    ASSERT_TRUE(labels.fillFromStock(QStringLiteral("01"), QStringLiteral("0101")));
    EXPECT_EQ(column(labels, QStringLiteral("SPBM")), (QStringList{"1", "10", "10"}));
    QStringList counts = column(labels, QStringLiteral("SL"));
    // The two batches of goods 10 may come in either order, so only they are sorted; as strings,
    // "-2" sorts before "0".
    std::sort(counts.begin() + 1, counts.end());
    EXPECT_EQ(counts, (QStringList{"3", "-2", "0"}));
    // The pattern % takes all five batches of warehouse 01 and appends them after the three rows
    // already listed.
    ASSERT_TRUE(labels.fillFromStock(QStringLiteral("01"), QStringLiteral("%")));
    EXPECT_EQ(labels.rows().rowCount(), 3 + 5) << "lines already there stay";

    const auto sheet = labels.printRows();
    ASSERT_TRUE(sheet);
    // printRows gives one row per label. Goods 1 adds 3 in each fill, 1234 adds 3 (2.5 rounded)
    // and A123 adds 4, for 13 in all.
    EXPECT_EQ(sheet->rowCount(), 3 + 3 + 3 + 4) << "SL 3 prints three, 0 and -2 print none";
}

TEST_P(GoodsLabelListTest, TwoOperatorsListsAreIndependent)
{
    LoginState other = state;
    other.currentUserCode = QStringLiteral("0002");
    GoodsLabelList mine(db(), state, messages, choosers);
    GoodsLabelList theirs(db(), other, messages, choosers);
    ASSERT_TRUE(mine.load());
    ASSERT_TRUE(theirs.load());
    // The operator with code 0002 saves A123 from category 02 first, so the later save and
    // deleteAll for 0001 must leave that row alone.
    ASSERT_TRUE(theirs.fillFromStock(QStringLiteral("01"), QStringLiteral("02")));
    ASSERT_TRUE(theirs.save(true));
    ASSERT_TRUE(mine.fillFromStock(QStringLiteral("01"), QStringLiteral("0101")));
    // After the first of three rows is deleted, the saved list numbers its two remaining rows 1
    // and 2.
    mine.rows().deleteRow(0);
    ASSERT_TRUE(mine.save(false));
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(column(mine, QStringLiteral("XH")), (QStringList{"1", "2"}));

    // The queued Yes answers deleteAll's confirmation. Only rows with ID 0001 go, and the other
    // operator's single row keeps XH 1.
    messages.replies = {MsgYes};
    ASSERT_TRUE(mine.deleteAll());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SP_BQDY WHERE ID = '0001'")).toInt(), 0);
    ASSERT_TRUE(theirs.load());
    EXPECT_EQ(column(theirs, QStringLiteral("SPBM")), QStringList{"A123"});
    EXPECT_EQ(column(theirs, QStringLiteral("XH")), QStringList{"1"});
}

TEST_P(GoodsLabelListTest, GeneratedBarcodesNeverCollideAndAreWrittenIntoTheGoods)
{
    GoodsLabelList labels(db(), state, messages, choosers);
    ASSERT_TRUE(labels.load());
    for (const char *code : {"1", "10", "1234", "A123"}) {
        const int row = labels.rows().appendRow();
        ASSERT_TRUE(labels.lookUpGoods(row, QString::fromLatin1(code), QStringLiteral("01"), true));
    }
    messages.replies = {MsgYes};
    // The queued Yes answers the confirmation asked before barcodes are written.
    ASSERT_TRUE(labels.generateBarcodes());
    // "10" is done before "1", so it takes the rule code 2010000000007 and "1" moves on to
    // 2010000000014. A123 keeps its letters as its barcode.
    EXPECT_EQ(column(labels, QStringLiteral("SPTM")),
              (QStringList{"2010000000014", "2010000000007", "2012340000006", "A123"}))
        << "lines are done from the last to the first";
    // Every line's barcode is also written to TM of its goods row.
    for (int row = 0; row < labels.rows().rowCount(); ++row)
        EXPECT_EQ(barcodeOf(labels.rows().text(row, QStringLiteral("SPBM"))),
                  labels.rows().text(row, QStringLiteral("SPTM")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SP_BQDY WHERE ID = '0001'")).toInt(), 4) << "saved";

    GoodsLabelList reopened(db(), state, messages, choosers);
    ASSERT_TRUE(reopened.load());
    EXPECT_EQ(column(reopened, QStringLiteral("SPTM")), column(labels, QStringLiteral("SPTM")))
        << "the list is saved with the new codes, so a reopened list prints them";
}

TEST_P(GoodsLabelListTest, BarcodeWritesNeedTheGoodsRightAndAFreeCode)
{
    GoodsLabelList labels(db(), state, messages, choosers);
    ASSERT_TRUE(labels.load());
    const int first = labels.rows().appendRow();
    ASSERT_TRUE(labels.lookUpGoods(first, QStringLiteral("1"), QStringLiteral("01"), true));
    const int second = labels.rows().appendRow();
    ASSERT_TRUE(labels.lookUpGoods(second, QStringLiteral("10"), QStringLiteral("01"), true));
    // A barcode typed for one line is written to its goods at once. The same code for a second
    // goods item is refused, and that item's TM stays empty.
    ASSERT_TRUE(labels.enterBarcode(first, QStringLiteral("6901234567892")));
    EXPECT_EQ(barcodeOf(QStringLiteral("1")), QStringLiteral("6901234567892"));
    EXPECT_FALSE(labels.enterBarcode(second, QStringLiteral("6901234567892")));
    EXPECT_TRUE(barcodeOf(QStringLiteral("10")).isEmpty());

    // Without 'SPTZ' in the other rights, both a typed barcode and generation fail, even with Yes
    // queued, and nothing reaches BM_SP.
    state.otherRights.clear();
    messages.replies = {MsgYes};
    EXPECT_FALSE(labels.enterBarcode(second, QStringLiteral("6900000000001")));
    EXPECT_FALSE(labels.generateBarcodes());
    EXPECT_TRUE(barcodeOf(QStringLiteral("10")).isEmpty());
}

TEST_P(GoodsLabelListTest, TheStockInPickerAppliesRightsAndItsMarksFillTheList)
{
    // RK1 is made by user 0001 in warehouse 01, RK2 by user 0009, and RK3 in warehouse 02, which
    // the login has no rights to. Each gets a line of 2.5 of goods 1 and a line of 4 of goods
    // 1234.
    db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, CKBM, ZDRBM) VALUES ('RK1', '01', '0001')"));
    db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, CKBM, ZDRBM) VALUES ('RK2', '01', '0009')"));
    db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, CKBM, ZDRBM) VALUES ('RK3', '02', '0001')"));
    for (const char *number : {"RK1", "RK2", "RK3"}) {
        db().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM, SL) VALUES (?, 1, '1', 2.5)"),
                  {QString::fromLatin1(number)});
        db().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM, SL) VALUES (?, 2, '1234', 4)"),
                  {QString::fromLatin1(number)});
    }
    StockInLinePicker picker(db(), state, messages);
    EXPECT_FALSE(picker.open(QStringLiteral("RK2"))) << "another maker's stock-in without SEE_ALL_DJ";
    EXPECT_FALSE(picker.open(QStringLiteral("RK3"))) << "a warehouse without rights";
    EXPECT_EQ(messages.lastText(), QStringLiteral("对不起，您没有仓库[02]的操作权限！"));
    // Both failed opens leave nothing open, so confirm has nothing to confirm.
    EXPECT_FALSE(picker.confirm()) << "nothing opened";

    ASSERT_TRUE(picker.open(QStringLiteral("RK1")));
    ASSERT_EQ(picker.lines().rowCount(), 2);
    // Only the first line, goods 1, is marked. Reopening the same number keeps the mark, and the
    // list later takes the marked line only.
    picker.setMarked(0, true);
    EXPECT_TRUE(picker.open(QStringLiteral("RK1")));
    EXPECT_TRUE(picker.isMarked(0)) << "the same number keeps the marks";
    ASSERT_TRUE(picker.confirm());

    GoodsLabelList labels(db(), state, messages, choosers);
    ASSERT_TRUE(labels.load());
    ASSERT_TRUE(labels.fillFromStockIn(picker.number()));
    EXPECT_EQ(column(labels, QStringLiteral("SPBM")), QStringList{"1"});
    EXPECT_EQ(column(labels, QStringLiteral("SL")), QStringList{"3"}) << "2.5 rounds half away from zero";

    // With 'RKD1' dropped from the document rights, even the operator's own RK1 can no longer be
    // opened.
    state.docRights = QStringLiteral("'RKD2'");
    StockInLinePicker withoutSee(db(), state, messages);
    EXPECT_FALSE(withoutSee.open(QStringLiteral("RK1")));
}

TEST_P(GoodsLabelListTest, TheLabelSheetPrintsEachLabelWithItsEan13Bars)
{
    GoodsLabelList labels(db(), state, messages, choosers);
    ASSERT_TRUE(labels.load());
    for (const char *code : {"1", "1234"}) {
        const int row = labels.rows().appendRow();
        ASSERT_TRUE(labels.lookUpGoods(row, QString::fromLatin1(code), QStringLiteral("01"), true));
    }
    // Two labels for goods 1 and one for 1234 give three printed rows.
    labels.rows().setValue(0, QStringLiteral("SL"), 2);
    labels.rows().setValue(1, QStringLiteral("SL"), 1);
    messages.replies = {MsgYes};
    // Goods 10 is not in this list, so goods 1 keeps the rule code 2010000000007 unchanged.
    ASSERT_TRUE(labels.generateBarcodes());
    const auto sheet = labels.printRows();
    ASSERT_TRUE(sheet);
    // The SPBQ document template from the default print formats lays out the sheet, and each
    // barcode item carries the number to be drawn.
    const ReportTemplate report = loadPrintTemplate(PrintFormatChoice{}, PrintFormatKind::Document,
                                                    QStringLiteral("SPBQ"));
    const LaidOutReport laidOut = layOutReport(report, sheet.get());
    QStringList printed;
    for (const LaidOutPage &page : laidOut.pages)
        for (const PlacedItem &item : page.items)
            if (item.kind == ItemKind::Barcode)
                printed << item.text;
    // Goods 1 prints twice because its SL is 2.
    EXPECT_EQ(printed, (QStringList{"2010000000007", "2010000000007", "2012340000006"}));
    // The bars of 2012340000006: guards, left half in the parities of the leading 2 (LLGGLG), right half.
    EXPECT_EQ(ean13Modules(printed.last()).value_or(QString()), QStringLiteral("101"
                                                                               "0001101"
                                                                               "0011001"
                                                                               "0011011"
                                                                               "0100001"
                                                                               "0100011"
                                                                               "0100111"
                                                                               "01010"
                                                                               "1110010"
                                                                               "1110010"
                                                                               "1110010"
                                                                               "1110010"
                                                                               "1110010"
                                                                               "1010000"
                                                                               "101"));
}

TEST_P(GoodsLabelListTest, TheLabelSheetPdfHasBarsThatScanAsThePrintedNumbers)
{
    GoodsLabelList labels(db(), state, messages, choosers);
    ASSERT_TRUE(labels.load());
    // One label each for 1, 10 and 1234 keeps page one to three symbols; "1" and "10" collide, so
    // one of them is bumped.
    for (const char *code : {"1", "10", "1234"}) {
        const int row = labels.rows().appendRow();
        ASSERT_TRUE(labels.lookUpGoods(row, QString::fromLatin1(code), QStringLiteral("01"), true));
        labels.rows().setValue(row, QStringLiteral("SL"), 1);
    }
    messages.replies = {MsgYes};
    ASSERT_TRUE(labels.generateBarcodes());
    const auto sheet = labels.printRows();
    ASSERT_TRUE(sheet);
    const ReportTemplate report = loadPrintTemplate(PrintFormatChoice{}, PrintFormatKind::Document,
                                                    QStringLiteral("SPBQ"));
    const LaidOutReport laidOut = layOutReport(report, sheet.get());
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("labels.pdf"));
    // The PDF goes into a temporary directory that QTemporaryDir removes when dir goes out of
    // scope.
    writeReportPdf(laidOut, pdf);
    constexpr int kDpi = 300;
    QProcess rasterise;
    // pdftoppm renders only page 1, as a grayscale PGM at 300 dpi with the prefix page. If the
    // tool is missing, waitForFinished fails and the test stops with the hint.
    rasterise.start(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-f"),
                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                     QDir(dir.path()).filePath(QStringLiteral("page"))});
    ASSERT_TRUE(rasterise.waitForFinished(60000)) << "pdftoppm (poppler-utils) is needed";
    ASSERT_EQ(rasterise.exitCode(), 0);
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.pgm")});
    ASSERT_EQ(pages.size(), 1);
    const QImage page(QDir(dir.path()).filePath(pages.first()));
    ASSERT_FALSE(page.isNull());

    // Item rectangles are in millimetres, so 300 / 25.4, about 11.8 pixels per mm, maps them to
    // image pixels; a left edge at 10 mm lands on pixel 118.
    const double pixelsPerMm = kDpi / 25.4;
    QStringList expected;
    QStringList scanned;
    for (const PlacedItem &item : laidOut.pages.first().items) {
        if (item.kind != ItemKind::Barcode)
            continue;
        expected << item.text;
        // A line through the upper part of the bars, from a little before the symbol to just after it
        // (the label's frame lies 2 mm to its right).
        const int y = qRound((item.rect.top() + item.rect.height() * 0.25) * pixelsPerMm);
        // Light pixels before the first bar open no run, and the trailing light run is dropped, so
        // the margins around the rectangle do not disturb the count of 59.
        const int left = qRound((item.rect.left() - 2) * pixelsPerMm);
        const int right = qRound((item.rect.right() + 1) * pixelsPerMm);
        scanned << decodeEan13(page, y, left, right);
    }
    // Goods 1 is listed first and was bumped to ...14, because 10 was done first and took ...07.
    EXPECT_EQ(expected, (QStringList{"2010000000014", "2010000000007", "2012340000006"}));
    EXPECT_EQ(scanned, expected);

    // A standard decoder finds every symbol of the page: each has its quiet zones.
    QProcess zbar;
    // zbarimg scans the whole image with every symbology disabled except EAN-13 and prints only
    // the raw numbers, one per line.
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                QStringLiteral("-Sean13.enable"), QDir(dir.path()).filePath(pages.first())});
    ASSERT_TRUE(zbar.waitForFinished(60000)) << "zbarimg (zbar-tools) is needed";
    QStringList decoded = QString::fromLatin1(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // zbarimg's output order need not follow the layout, so both lists are sorted before
    // comparing.
    decoded.sort();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(decoded, sortedExpected) << zbar.readAllStandardError().toStdString();
}

INSTANTIATE_ON_BOTH_ENGINES(GoodsLabelListTest);

} // namespace
