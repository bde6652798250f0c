/*
 * Tests the label-print form over a seeded account set. The set has one warehouse and one
 * category, two goods of which only 0102 has stock, and a stock-in document RK1 with two lines.
 * The goods choosers are replaced by NoChoosers, so picks and searches are scripted and can be
 * inspected. Lines enter the form by typing a code, through the goods picker, through a stock-in
 * picker or through numbered commands. Printing goes through a preview rendered to PDF, whose text
 * is checked for the price and the goods name.
 */
#include "depotrix/masterdata/ui/LabelPrintForm.h"
#include "depotrix/masterdata/ui/GoodsPictureDialog.h"
#include "depotrix/masterdata/ui/StockInLinePickerDialog.h"

#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/masterdata/pictures/PictureCaption.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/tests/PreviewToPdf.h"

#include "common/SqlDialect.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A scripted GoodsChoosers. chooseGoods hands out the chosen list and returns false when it is
// empty. chooseGoodsWithStock always returns false, and showGoodsMatches always returns true.
class NoChoosers : public GoodsChoosers {
public:
    bool chooseGoods(QStringList &list) override
    {
        list = chosen;
        return !chosen.isEmpty();
    }
    bool chooseGoodsWithStock(QStringList &) override { return false; }
    bool showGoodsMatches(CachedDataSet &, int &) override { return true; }
    // Records the line each search started from, and moves to foundLine only when it is not
    // negative.
    void showSearchGoods(CachedDataSet &, int &line, bool) override
    {
        searchedFrom << line;
        if (foundLine >= 0)
            line = foundLine;
    }
    QStringList chosen;
    QList<int> searchedFrom; // the current line of each search
    int foundLine = -1;      // the line the search finds, none when negative
};

class LabelPrintFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
        testsupport::createAccountSetSchema(dm.main());
        // All tables the form reads are emptied, so only the rows seeded below exist.
        for (const char *table : {"BM_SP", "BM_SPLB", "BM_CK", "KC_KCDTB", "SP_BQDY", "RKD_ZB", "RKD_MX"})
            dm.main().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        dm.main().exec(
            QStringLiteral("INSERT INTO BM_CK (BM, MC, FL, CC, QY_FLAG) VALUES ('01', '总仓', '*', 0, 'T')"));
        dm.main().exec(
            QStringLiteral("INSERT INTO BM_SPLB (BM, MC, FL, CC, QY_FLAG) VALUES ('01', '食品', '*', 0, 'T')"));
        for (const char *code : {"0101", "0102"})
            dm.main().exec(
                QStringLiteral(
                    "INSERT INTO BM_SP (BM, MC, LB, QY_FLAG, CB_FLAG, JLDW) VALUES (?, ?, '01', 'T', 'M', '个')"),
                {QString::fromLatin1(code), QStringLiteral("货品") + QString::fromLatin1(code)});
        // Only 0102 has stock: 4 units in warehouse 01.
        dm.main().exec(
            QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) VALUES ('01', '0102', '', 4, 0)"));
        dm.main().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, CKBM, ZDRBM) VALUES ('RK1', '01', '0001')"));
        dm.main().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM, SL) VALUES ('RK1', 1, '0101', 2)"));
        dm.main().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM, SL) VALUES ('RK1', 2, '0102', 5)"));
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("0001");
        // The default warehouse 01 is what the warehouse box starts on; the rights grant warehouse
        // 01 and the RKD1 document right.
        s.defaultWarehouse = QStringLiteral("01");
        s.otherRights = QStringLiteral("'SPTZ'");
        s.warehouseRights = QStringLiteral("'01'");
        s.docRights = QStringLiteral("'RKD1'");
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
};

TEST_F(LabelPrintFormTest, ATypedGoodsCodeFillsTheLineWithItsStockAsLabels)
{
    LabelPrintForm form(dm, std::make_unique<NoChoosers>());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("货品标签打印"));
    EXPECT_EQ(form.warehouseBox()->currentData().toString(), QStringLiteral("01"));
    // The category box's first entry carries "%" as its data.
    EXPECT_EQ(form.categoryBox()->itemData(0).toString(), QStringLiteral("%"));
    form.addLine();
    CachedDataSet &rows = form.labels().rows();
    // Setting only SPBM fills in the name and takes SL from stock: 4 for 0102.
    ASSERT_TRUE(rows.setData(rows.index(0, rows.fieldIndex(QStringLiteral("SPBM"))), QStringLiteral("0102")));
    EXPECT_EQ(rows.text(0, QStringLiteral("SPMC")), QStringLiteral("货品0102"));
    EXPECT_EQ(rows.text(0, QStringLiteral("SL")), QStringLiteral("4"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

// The goods list hides the price from an operator without the cost right; so does its label.
TEST_F(LabelPrintFormTest, TheLabelPrintsThePriceOnlyForAnOperatorWithTheCostRight)
{
    dm.main().exec(QStringLiteral("UPDATE BM_SP SET DJ = 864.21 WHERE BM = '0102'"));
    dm.state().priceDecimals = 2; // what a login reads from the set; the label prints the price so
    for (const bool hidden : {true, false}) {
        dm.state().hideCosts = hidden;
        dm.main().exec(QStringLiteral("DELETE FROM SP_BQDY")); // the list the last print saved
        LabelPrintForm form(dm, std::make_unique<NoChoosers>());
        form.addLine();
        CachedDataSet &rows = form.labels().rows();
        ASSERT_TRUE(rows.setData(rows.index(0, rows.fieldIndex(QStringLiteral("SPBM"))), QStringLiteral("0102")));

        // Each pass writes its own PDF; the price 864.21 must appear only when costs are not
        // hidden.
        const QString text = printedThroughPreview(
            folder.filePath(hidden ? QStringLiteral("clerk.pdf") : QStringLiteral("boss.pdf")),
            [&form] { form.print(); });
        ASSERT_TRUE(text.contains(QStringLiteral("货品0102"))) << messages.lastText().toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("864.21")), !hidden) << text.toStdString();
    }
}

TEST_F(LabelPrintFormTest, EachGoodsItemChosenInThePickerGetsALine)
{
    auto choosers = std::make_unique<NoChoosers>();
    choosers->chosen = {QStringLiteral("0101"), QStringLiteral("0102")};
    LabelPrintForm form(dm, std::move(choosers));
    form.addLine();
    // The picker's first code fills the empty line and the second adds a line. 0101 has no stock,
    // so its line gets 1; 0102 gets its stock of 4.
    form.chooseGoods();
    CachedDataSet &rows = form.labels().rows();
    ASSERT_EQ(rows.rowCount(), 2) << "the empty line takes the first";
    EXPECT_EQ(rows.text(0, QStringLiteral("SPBM")), QStringLiteral("0101"));
    EXPECT_EQ(rows.text(0, QStringLiteral("SL")), QStringLiteral("1")) << "no stock: one label";
    EXPECT_EQ(rows.text(1, QStringLiteral("SPBM")), QStringLiteral("0102"));
    EXPECT_EQ(rows.text(1, QStringLiteral("SL")), QStringLiteral("4"));
}

TEST_F(LabelPrintFormTest, ItsHotKeysPickGoodsShowThePictureFindAndDeleteALine)
{
    // F4 finds a goods line, as the list's hot keys are stored.
    dm.main().exec(QStringLiteral("DELETE FROM GG_KEY_HOT"));
    // Stores the search item as a hot key for the label list. The RANGE column is quoted through
    // the connection's dialect.
    dm.main().exec(
        QStringLiteral(
            "INSERT INTO GG_KEY_HOT (XH, ITEM, MOD_VALUE, KEY_VALUE, %1) VALUES (404, '搜索', 0, 115, 'SPBQ,')")
            .arg(dm.main().dialect().quoteIdentifier(QStringLiteral("RANGE"))));
    auto owned = std::make_unique<NoChoosers>();
    // A reference is kept before ownership moves into the form, so the test can still script and
    // inspect the choosers.
    NoChoosers &choosers = *owned;
    choosers.chosen = {QStringLiteral("0101"), QStringLiteral("0102")};
    LabelPrintForm form(dm, std::move(owned));
    CachedDataSet &rows = form.labels().rows();
    QTableView *view = form.grid()->view();

    // With no line yet, command 402 adds one line per picked code, so 0102 ends up on row 1.
    EXPECT_TRUE(form.runCommand(402));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.text(1, QStringLiteral("SPBM")), QStringLiteral("0102"));

    // The current cell on row 1 decides which goods command 403 shows.
    view->setCurrentIndex(rows.index(1, rows.fieldIndex(QStringLiteral("SPMC"))));
    QString shownGoods;
    QString shownCaption;
    // Command 403 opens the picture dialog modally; this timer reads its goods code and title and
    // then closes it.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<GoodsPictureDialog *>(QApplication::activeModalWidget())) {
            shownGoods = dialog->pictures().goodsCode();
            shownCaption = dialog->windowTitle();
            dialog->reject();
        }
    });
    EXPECT_TRUE(form.runCommand(403));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownGoods, QStringLiteral("0102"));
    // The title must equal goodsPictureCaption for 0102 with an empty warehouse code.
    EXPECT_EQ(shownCaption, goodsPictureCaption(dm.main(), dm.state(), QStringLiteral("0102"), QString()));

    choosers.foundLine = 0;
    // F4 starts the search from the current row 1; foundLine 0 moves the cursor to row 0 while it
    // stays in the SPMC column.
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(view, &f4);
    EXPECT_EQ(choosers.searchedFrom, QList<int>{1});
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(view->currentIndex().column(), rows.fieldIndex(QStringLiteral("SPMC")));

    // Lines come only from the form's own tools; 801 deletes the current one.
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // The Insert key adds no line.
    QApplication::sendEvent(view, &insert);
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_TRUE(form.runCommand(801));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, QStringLiteral("SPBM")), QStringLiteral("0102"));
}

TEST_F(LabelPrintFormTest, TheStockInPickerHandsOverTheTickedLines)
{
    LabelPrintForm form(dm, std::make_unique<NoChoosers>());
    // The picker is driven without exec(). accept() only records the result, and the chooser
    // returns the document number only when accepted, otherwise an empty string.
    form.setStockInChooser([this] {
        StockInLinePickerDialog dialog(dm, nullptr);
        dialog.numberEdit()->setText(QStringLiteral("RK1"));
        // editingFinished is emitted by hand so the picker loads the lines of RK1, as leaving the
        // field would.
        emit dialog.numberEdit()->editingFinished();
        EXPECT_EQ(dialog.picker().lines().rowCount(), 2);
        // Only index 1 is ticked, the 0102 line with quantity 5.
        dialog.picker().setMarked(1, true);
        dialog.accept();
        return dialog.result() == QDialog::Accepted ? dialog.picker().number() : QString();
    });
    form.fillFromStockIn();
    CachedDataSet &rows = form.labels().rows();
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, QStringLiteral("SPBM")), QStringLiteral("0102"));
    // SL is the document line's 5, not the 4 held in stock.
    EXPECT_EQ(rows.text(0, QStringLiteral("SL")), QStringLiteral("5"));
}

} // namespace
