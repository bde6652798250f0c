/*
 * Widget-level tests for the stocktake form, its preparation dialog and the missed-goods dialog,
 * run against a database seeded with two goods and their stock in warehouse 01. The tests drive
 * the widgets as a user would: typing into boxes, clicking buttons and triggering actions. They
 * then check both the in-memory line sets and the rows written to the database. Modal dialogs are
 * answered by a handler that is registered before the click that opens them.
 */
#include "depotrix/documents/ui/StocktakeForm.h"
#include "depotrix/documents/ui/MissedGoodsDialog.h"
#include "depotrix/documents/ui/StocktakePreparationDialog.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/tests/endtoend/ModalAnswer.h"

#include "testsupport/WidgetInput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using testsupport::press;
using testsupport::typeAndEnter;

const QString kNumber = QStringLiteral("PD240310001");

// Looks up the column with the dataset's fieldIndex and types into that index of the grid's own
// view. This relies on the grid model's columns lining up with the dataset's fields.
void typeIntoCell(DataGrid *grid, CachedDataSet &rows, int row, const QString &field, const QString &text)
{
    testsupport::typeIntoCell(grid->view(), grid->view()->model()->index(row, rows.fieldIndex(field)), text);
}

// The captions of the columns a grid shows, in their order.
QStringList shownCaptions(QTableView *view)
{
    // Walks visual positions and maps each one to its logical column through the header, so a
    // moved column is reported where the user sees it; hidden columns are skipped.
    QStringList shown;
    for (int visual = 0; visual < view->model()->columnCount(); ++visual) {
        const int logical = view->horizontalHeader()->logicalIndex(visual);
        if (!view->isColumnHidden(logical))
            shown << view->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return shown;
}

class StocktakeFormTest : public documentstest::DocumentWindowTest {
protected:
    void fill(Database &db) override
    {
        // A001 has 10 in stock, worth 20, at cost 2, with no batch. B002 has 5 in stock under
        // batch 20240301. Both are in warehouse 01, so a generated sheet has two lines.
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) VALUES "
                               "('A001', '6901234567892', '可乐', '瓶', 0, 2, 'M', 'T', 'KL', '01'), "
                               "('B002', '6900000000012', '啤酒', '瓶', 0, 3, 'A', 'T', 'PJ', '01')"));
        db.exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES "
                               "('01', 'A001', '', 10, 20, 2), ('01', 'B002', '20240301', 5, 15, 3)"));
    }
    void logIn(LoginState &s) override
    {
        // The menu rights are held as a quoted, comma-separated list.
        s.menuRights = QStringLiteral("'YW','KC_PDD'");
        s.docRights = documentstest::allDocumentRights({"PDD"});
        s.priceDecimals = 2;
        s.qtyDecimals = 2;
        s.companyFullName = QStringLiteral("测试公司");
        s.companyAddress = QStringLiteral("某路1号");
        s.companyPhone = QStringLiteral("123");
        // Three attribute labels are set; the dialogs' grids are later expected to show each of
        // them as a caption.
        s.attributeLabels = {QStringLiteral("规格"), QStringLiteral("型号"), QStringLiteral("颜色"), QString()};
    }

    StocktakeForm *openFromMenu() { return DocumentWindowTest::openFromMenu<StocktakeForm>(QStringLiteral("KC_PDD")); }
    Decimal stockOf(const char *goods)
    {
        // Sums nothing: it takes the single KCSL row found for the goods, which holds because the
        // seed has one stock row per goods.
        return Decimal::fromText(
            dm.main()
                .scalar(QStringLiteral("SELECT KCSL FROM KC_KCDTB WHERE SPBM = ?"), {QString::fromLatin1(goods)})
                .toString());
    }
};

TEST_F(StocktakeFormTest, AGeneratedSheetWithATypedCountIsAuditedIntoTheStock)
{
    StocktakeForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("盘点单"));
    typeAndEnter(form->numberBox(), kNumber);
    ASSERT_EQ(form->session().state(), DocumentState::New);
    EXPECT_EQ(form->session().lines().rowCount(), 0);
    ASSERT_TRUE(form->bookCheckBox()->isChecked());

    // Generating from stock turns each stock row into a line, so the sheet gets 2 lines with A001
    // first.
    form->findChild<QPushButton *>(QStringLiteral("fromStock"))->click();
    CachedDataSet &lines = form->session().lines();
    ASSERT_EQ(lines.rowCount(), 2) << messages.lastText().toStdString();
    EXPECT_EQ(lines.text(0, QStringLiteral("SPBM")), QStringLiteral("A001"));

    // Typing a count of 7 against a book quantity of 10 gives a difference of 7 - 10 = -3. It also
    // marks the line as selected (FLAG T), and the selected totals then show -3.
    typeIntoCell(form->grid(), lines, 0, QStringLiteral("SPSL"), QStringLiteral("7"));
    EXPECT_EQ(lines.text(0, QStringLiteral("FLAG")), QStringLiteral("T"));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("SL")), Decimal(-3));
    EXPECT_TRUE(form->selectedTotalsText().contains(QStringLiteral("-3"))) << form->selectedTotalsText().toStdString();

    // Auditing posts only the selected lines. A001's stock becomes the counted 7, B002 keeps its
    // 5, and B002's line leaves the sheet.
    form->action(QStringLiteral("audit"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::Audited) << messages.lastText().toStdString();
    EXPECT_EQ(stockOf("A001"), Decimal(7));
    EXPECT_EQ(stockOf("B002"), Decimal(5)) << "the unselected line was dropped, not posted";
    EXPECT_EQ(lines.rowCount(), 1);
}

// The counted columns follow the batch, before the rest: they are what a stocktake is typed into.
TEST_F(StocktakeFormTest, TheCountedColumnsComeRightAfterTheBatch)
{
    StocktakeForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    const QStringList shown = shownCaptions(form->grid()->view());
    const QStringList counted{QStringLiteral("帐面数量"), QStringLiteral("实盘数量"), QStringLiteral("盈亏数量"),
                              QStringLiteral("单价"),     QStringLiteral("盈亏金额"), QStringLiteral("库存金额")};
    // The first counted caption must sit at position 1 or later, so that a column exists before it
    // to compare against the batch caption.
    const qsizetype first = shown.indexOf(counted.first());
    ASSERT_GE(first, 1) << shown.join(u' ').toStdString();
    EXPECT_EQ(shown.mid(first, counted.size()), counted) << shown.join(u' ').toStdString();
    EXPECT_EQ(shown.at(first - 1), QStringLiteral("批号")) << shown.join(u' ').toStdString();
}

TEST_F(StocktakeFormTest, ThePreparationDialogCollectsScansAndADeviceFile)
{
    StocktakeForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    typeAndEnter(form->numberBox(), kNumber);
    bool shown = false;
    // Opened from the form, as the clerk opens it: the form's Enter-as-Tab must leave the scans alone.
    answerModal<StocktakePreparationDialog>([&](StocktakePreparationDialog *dialog) {
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("登记盘点准备表(仓库：主仓库)"));
        // Three scans of the same barcode should merge into one row of quantity 3. After each
        // Enter, focus must stay in the emptied scan box rather than move on.
        for (int i = 0; i < 3; ++i) {
            typeAndEnter(dialog->scanBox(), QStringLiteral("6901234567892"));
            EXPECT_EQ(QApplication::focusWidget(), dialog->scanBox()) << "a scanner's next code goes to the same box";
            EXPECT_TRUE(dialog->scanBox()->text().isEmpty());
        }
        const QStringList captions = shownCaptions(dialog->findChild<DataGrid *>()->view());
        for (const char *attribute : {"规格", "型号", "颜色"})
            EXPECT_TRUE(captions.contains(QString::fromUtf8(attribute))) << captions.join(u' ').toStdString();
        // Captions must show the configured labels, never the raw attribute column names.
        EXPECT_FALSE(captions.join(u' ').contains(QStringLiteral("SX0"), Qt::CaseInsensitive));
        CachedDataSet &rows = dialog->list().rows();
        ASSERT_EQ(rows.rowCount(), 1);
        EXPECT_EQ(rows.decimal(0, QStringLiteral("SPSL")), Decimal(3));
        EXPECT_EQ(dialog->quantityBox()->text(), QStringLiteral("1"));

        dialog->quantityBox()->setFocus();
        // Lets the focus change settle before the edit.
        QApplication::processEvents();
        dialog->quantityBox()->setText(QStringLiteral("12"));
        // setText does not emit editingFinished, so the signal is emitted by hand. The row goes
        // from 3 to 14, which matches the last scan counting 12 instead of the default 1.
        emit dialog->quantityBox()->editingFinished();
        EXPECT_EQ(rows.decimal(0, QStringLiteral("SPSL")), Decimal(14));

        const QString file = folder.filePath(QStringLiteral("device.csv"));
        QFile csv(file);
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        // The device file's second row has a non-numeric quantity. The test expects B002 to be
        // added with quantity 1, and A001's quantity from the file is not asserted.
        csv.write(QStringLiteral("条码,数量\n6901234567892,5\n6900000000012,abc\n").toUtf8());
        csv.close();
        dialog->importDeviceFile(file);
        ASSERT_EQ(rows.rowCount(), 2) << messages.lastText().toStdString();
        EXPECT_EQ(rows.text(1, QStringLiteral("SPBM")), QStringLiteral("B002"));
        EXPECT_EQ(rows.decimal(1, QStringLiteral("SPSL")), Decimal(1));

        // Saving writes the list into PDD_FB for the dialog's warehouse; one row per goods gives
        // the count of 2 checked below.
        dialog->findChild<QAction *>(QStringLiteral("save"))->trigger();
        EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    });
    form->findChild<QPushButton *>(QStringLiteral("preparation"))->click();
    // If shown is still false, the button never opened the dialog.
    ASSERT_TRUE(shown) << messages.lastText().toStdString();
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT COUNT(*) FROM PDD_FB WHERE CKBM = '01'")).toInt(), 2);
}

TEST_F(StocktakeFormTest, TheMissedGoodsListShowsWhatThePreparationListLacks)
{
    // The preparation list holds only A001, so B002 is the one stocked goods it lacks.
    dm.main().exec(QStringLiteral("INSERT INTO PDD_FB (CKBM, XH, SPBM, SPSL) VALUES ('01', 1, 'A001', 3)"));
    MissedGoodsSource source;
    source.against = MissedGoodsSource::Against::Preparation;
    source.warehouse = QStringLiteral("01");
    MissedGoodsDialog dialog(dm, source);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("漏盘货品明细表"));
    // The list stays empty until summarize is clicked.
    EXPECT_EQ(dialog.list().rowCount(), 0);
    dialog.findChild<QPushButton *>(QStringLiteral("summarize"))->click();
    ASSERT_EQ(dialog.list().rowCount(), 1);
    EXPECT_EQ(dialog.list().text(0, QStringLiteral("BM")), QStringLiteral("B002"));
    const QStringList captions = shownCaptions(dialog.findChild<DataGrid *>()->view());
    for (const char *attribute : {"规格", "型号", "颜色"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(attribute))) << captions.join(u' ').toStdString();
    EXPECT_FALSE(captions.join(u' ').contains(QStringLiteral("SX0"), Qt::CaseInsensitive));
}

} // namespace
