/*
 * Exercises the stock-out form against goods B002, stocked in warehouse 01 under two batches:
 * 20240301 with 5 at cost 2 and 20240305 with 10 at cost 3. Tests cover splitting a quantity
 * across batches, the replenishment dialog, the batch picker, the warehouse's goods choosers and
 * copying lines from reference documents. Modal pickers are answered from zero-delay timers queued
 * just before the command that opens them, so each answer runs inside the picker's event loop.
 * newWithGoods and stockOf share the setup and the stock read-back.
 */
#include "depotrix/documents/ui/StockOutForm.h"
#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/tests/TableGoodsChoosers.h"
#include "depotrix/documents/ui/BatchPickerDialog.h"
#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/documents/ui/ReferencePickerDialog.h"
#include "depotrix/documents/ui/ReplenishmentDialog.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "testsupport/WidgetInput.h"

#include "common/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using documentstest::referenceEntry;

using documentstest::clickEllipsis;
using documentstest::typeIntoCell;
using testsupport::press;
using testsupport::typeAndEnter;

const QString kNumber = QStringLiteral("240310001100001");

// Builds a Decimal from ASCII text so that expected amounts can be written as literals.
Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

class StockOutFormTest : public documentstest::DocumentWindowTest {
protected:
    void fill(Database &db) override
    {
        db.exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, QY_FLAG) VALUES ('K01', '甲客户', 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) "
                               "VALUES ('B002', '6900000000012', '啤酒', '瓶', 0, 3, 'A', 'T', 'PJ', '01')"));
        db.exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES "
                               "('01', 'B002', '20240301', 5, 10, 2), ('01', 'B002', '20240305', 10, 30, 3)"));
    }
    void logIn(LoginState &s) override
    {
        s.menuRights = QStringLiteral("'YW','CK_CKD'");
        s.docRights = documentstest::allDocumentRights({"CKD"}) + QStringLiteral(",'RKD1'");
        s.priceDecimals = 2;
    }

    StockOutForm *openFromMenu() { return DocumentWindowTest::openFromMenu<StockOutForm>(QStringLiteral("CK_CKD")); }
    // Answers the batch picker the next command opens, once it is shown.
    void answerBatchPicker(std::function<void(BatchPickerDialog *)> answer)
    {
        QTimer::singleShot(0, [answer] {
            // If no batch picker is active, the assertion fails and the lambda returns without
            // answering.
            auto *picker = qobject_cast<BatchPickerDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            answer(picker);
            // Rejects a picker that the answer left open, so the command that opened it returns.
            if (picker->isVisible())
                picker->reject();
        });
    }
    // A new stock-out on warehouse 01 with B002 typed on its first line (oldest batch, 5 @ 2).
    StockOutForm *newWithGoods()
    {
        StockOutForm *form = openFromMenu();
        if (!form)
            return nullptr;
        typeAndEnter(form->numberBox(), kNumber);
        typeIntoCell(form, 0, QStringLiteral("SPBM"), QStringLiteral("B002"));
        return form;
    }
    Decimal stockOf(const char *batch)
    {
        // Reads B002's stock in one batch, in any warehouse.
        return Decimal::fromText(dm.main()
                                     .scalar(QStringLiteral("SELECT KCSL FROM KC_KCDTB WHERE SPBM = 'B002' AND PH = ?"),
                                             {QString::fromLatin1(batch)})
                                     .toString());
    }
};

TEST_F(StockOutFormTest, AQuantityTypedAcrossTwoBatchesIsAuditedOutOfBoth)
{
    StockOutForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("出库单"));
    typeAndEnter(form->numberBox(), kNumber);
    ASSERT_EQ(form->session().state(), DocumentState::New);
    auto *partner = form->findChild<QLineEdit *>(QStringLiteral("partnerCode"));
    ASSERT_NE(partner, nullptr);
    partner->setText(QStringLiteral("K01"));
    emit partner->editingFinished();
    auto *kind = form->findChild<QComboBox *>(QStringLiteral("kindBox"));
    ASSERT_NE(kind, nullptr);
    ASSERT_GT(kind->count(), 0);
    emit kind->activated(0);

    typeIntoCell(form, 0, QStringLiteral("SPBM"), QStringLiteral("B002"));
    ASSERT_EQ(form->session().lines().text(0, QStringLiteral("PH")), QStringLiteral("20240301"));
    // 12 exceeds the 5 left in batch 20240301, so the line is split and the remaining 7 go onto a
    // new line from batch 20240305.
    typeIntoCell(form, 0, QStringLiteral("SL"), QStringLiteral("12"));
    CachedDataSet &lines = form->session().lines();
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.text(1, QStringLiteral("PH")), QStringLiteral("20240305"));
    EXPECT_EQ(lines.decimal(1, QStringLiteral("SL")), Decimal(7));

    // Cleared so that later message checks see only what follows.
    messages.messages.clear();
    // 补货 opens the replenishment list last worked on, and remembers it again.
    dm.settings().writeString(QStringLiteral("CKD"), QStringLiteral("ID_BHD"), QStringLiteral("240301001100009"));
    dm.state().docRights += QStringLiteral(",'BHD1','BHD2'");
    messages.replies = {MsgYes}; // leaving the new list unsaved
    QString shownNumber;
    // The replenishment dialog is modal. The timer reads the number its form shows, then closes
    // whatever modal window is up so that trigger() returns.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<ReplenishmentDialog *>(modal))
            shownNumber = dialog->form().numberBox()->text();
        if (modal)
            modal->close();
    });
    form->action(QStringLiteral("replenish"))->trigger();
    EXPECT_EQ(shownNumber, QStringLiteral("240301001100009"));
    EXPECT_EQ(dm.settings().readString(QStringLiteral("CKD"), QStringLiteral("ID_BHD")),
              QStringLiteral("240301001100009"));
    messages.messages.clear();
    form->grid()->view()->setCurrentIndex(
        form->grid()->view()->model()->index(0, lines.fieldIndex(QStringLiteral("PH"))));
    // Stays -1 if the picker never opened.
    int offered = -1;
    answerBatchPicker([&](BatchPickerDialog *picker) {
        offered = picker->rows().rowCount();
        // Return takes the current row, the first batch, so the line keeps 20240301.
        press(picker->grid()->view(), Qt::Key_Return);
    });
    EXPECT_TRUE(form->runCommand(DocumentCommand::PickBatch));
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(lines.text(0, QStringLiteral("PH")), QStringLiteral("20240301"));

    form->action(QStringLiteral("audit"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::Audited) << messages.lastText().toStdString();
    // Auditing takes 5 from 20240301 and 7 from 20240305, leaving 0 and 10 − 7 = 3.
    EXPECT_EQ(stockOf("20240301"), Decimal(0));
    EXPECT_EQ(stockOf("20240305"), Decimal(3));
    // Amounts come from each batch's cost: 5 × 2 = 10 and 7 × 3 = 21.
    EXPECT_EQ(lines.decimal(0, QStringLiteral("JE")), dec("10"));
    EXPECT_EQ(lines.decimal(1, QStringLiteral("JE")), dec("21"));
}

TEST_F(StockOutFormTest, TheBatchPickerListsTheBatchesInStockAndSetsTheChosenOneWithItsCost)
{
    StockOutForm *form = newWithGoods();
    ASSERT_NE(form, nullptr);
    CachedDataSet &lines = form->session().lines();
    ASSERT_EQ(lines.text(0, QStringLiteral("PH")), QStringLiteral("20240301"));

    QStringList listed;
    QString count, total;
    answerBatchPicker([&](BatchPickerDialog *picker) {
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("<<批号>>选择"));
        CachedDataSet &rows = picker->rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            listed << rows.text(r, QStringLiteral("PH"));
        // The PH footer carries a row count, and the KCSL footer the stock total, 5 + 10 = 15.
        count = picker->grid()->footerText(rows.fieldIndex(QStringLiteral("PH")));
        total = picker->grid()->footerText(rows.fieldIndex(QStringLiteral("KCSL")));
        press(picker->grid()->view(), Qt::Key_Down);
        // Down moves to the second batch and + takes it, so the line gets 20240305 with its cost 3
        // as the price.
        press(picker->grid()->view(), Qt::Key_Plus, QStringLiteral("+"));
    });
    EXPECT_TRUE(form->runCommand(DocumentCommand::PickBatch));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("20240301"), QStringLiteral("20240305")}));
    EXPECT_TRUE(count.contains(QStringLiteral("2"))) << count.toStdString();
    EXPECT_TRUE(total.startsWith(QStringLiteral("15"))) << total.toStdString();
    EXPECT_EQ(lines.text(0, QStringLiteral("PH")), QStringLiteral("20240305"));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("DJ")), dec("3"));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("JE")), dec("3"));

    // Esc takes nothing: the line keeps its batch.
    answerBatchPicker([&](BatchPickerDialog *picker) { press(picker->grid()->view(), Qt::Key_Escape); });
    // The command still reports that it ran.
    EXPECT_TRUE(form->runCommand(DocumentCommand::PickBatch));
    EXPECT_EQ(lines.text(0, QStringLiteral("PH")), QStringLiteral("20240305"));
}

TEST_F(StockOutFormTest, GoodsAndBatchesComeFromThePickersOfTheWarehouse)
{
    StockOutForm *form = newWithGoods();
    ASSERT_NE(form, nullptr);
    documentstest::TableGoodsChoosers choosers;
    form->setGoodsChoosers(&choosers);
    CachedDataSet &lines = form->session().lines();

    // The goods column's ellipsis and hot key 402: the goods with their stock in warehouse 01.
    choosers.stockAnswers = {{QStringLiteral("B002")}, {QStringLiteral("B002")}};
    ASSERT_TRUE(clickEllipsis(form, 0, QStringLiteral("SPBM")));
    EXPECT_TRUE(form->runCommand(DocumentCommand::PickGoods));
    // Both calls went to the stock chooser with warehouse 01, and none went to the plain goods
    // picker.
    EXPECT_EQ(choosers.stockOptions, (QList<QStringList>{{QStringLiteral("01")}, {QStringLiteral("01")}}));
    EXPECT_TRUE(choosers.pickerOptions.isEmpty());
    ASSERT_EQ(lines.rowCount(), 1);
    // Choosing B002 again leaves one line on the oldest batch.
    EXPECT_EQ(lines.text(0, QStringLiteral("PH")), QStringLiteral("20240301"));

    // The batch column's ellipsis: the batch picker.
    answerBatchPicker([&](BatchPickerDialog *picker) {
        press(picker->grid()->view(), Qt::Key_Down);
        // Down and Return take 20240305, whose cost 3 becomes the price.
        press(picker->grid()->view(), Qt::Key_Return);
    });
    ASSERT_TRUE(clickEllipsis(form, 0, QStringLiteral("PH")));
    EXPECT_EQ(lines.text(0, QStringLiteral("PH")), QStringLiteral("20240305"));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("DJ")), dec("3"));
    // Detaches the local choosers before they are destroyed.
    form->setGoodsChoosers(nullptr);
}

TEST_F(StockOutFormTest, TheReferenceMenuCopiesAStockInAsItIsAndAnotherStockOutOverThisStock)
{
    Database &db = dm.main();
    const QDateTime today(QDate(2024, 3, 10), QTime(9, 0));
    // IN1 is an audited stock-in of 4 B002 at 1.5 under batch X9, which has no stock row. OUT1 is
    // an audited stock-out of 8 at price 1.
    db.exec(QStringLiteral(
                "INSERT INTO RKD_ZB (ID, RQ, CKBM, DWBM, DWMC, ZDRBM, SH) VALUES ('IN1', ?, '01', '', '', '001', 'T')"),
            {today});
    db.exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM, SPMC, JLDW, CB, PH, SL, DJ, JE) VALUES "
                           "('IN1', 1, 'B002', '啤酒', '瓶', 'A', 'X9', 4, 1.5, 6)"));
    db.exec(
        QStringLiteral(
            "INSERT INTO CKD_ZB (ID, RQ, CKBM, DWBM, DWMC, ZDRBM, SH) VALUES ('OUT1', ?, '01', '', '', '001', 'T')"),
        {today});
    db.exec(QStringLiteral("INSERT INTO CKD_MX (ID, XH, SPBM, SPMC, JLDW, CB, SL, DJ, JE) VALUES "
                           "('OUT1', 1, 'B002', '啤酒', '瓶', 'A', 8, 1, 8)"));
    StockOutForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    typeAndEnter(form->numberBox(), kNumber);
    CachedDataSet &lines = form->session().lines();

    // Answers the next reference picker: it searches the given number, takes the first row and
    // chooses it, and rejects the picker if it stays open.
    auto answerReferencePicker = [](const QString &number) {
        QTimer::singleShot(0, [number] {
            auto *picker = qobject_cast<ReferencePickerDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            picker->findChild<QLineEdit *>(QStringLiteral("numberPrefix"))->setText(number);
            picker->searchNumber();
            QTableView *view = picker->findChild<DataGrid *>()->view();
            view->setCurrentIndex(view->model()->index(0, 0));
            picker->choose();
            if (picker->isVisible())
                picker->reject();
        });
    };
    // referenceEntry finds an action of the reference menu by its text; both entries must exist.
    QAction *fromStockIn = referenceEntry(form, QStringLiteral("入库单(&R)"));
    QAction *fromStockOut = referenceEntry(form, QStringLiteral("出库单(&C)"));
    ASSERT_NE(fromStockIn, nullptr);
    ASSERT_NE(fromStockOut, nullptr);

    answerReferencePicker(QStringLiteral("IN1"));
    fromStockIn->trigger();
    ASSERT_EQ(lines.rowCount(), 1);
    // A stock-in is copied as it is, with batch X9, quantity 4 and price 1.5, even though X9 has
    // no stock here.
    EXPECT_EQ(lines.text(0, QStringLiteral("PH")), QStringLiteral("X9"));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("SL")), dec("4"));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("DJ")), dec("1.5"));

    answerReferencePicker(QStringLiteral("OUT1"));
    fromStockOut->trigger();
    // A stock-out is copied over this warehouse's stock. Its 8 are drawn as 5 from 20240301 at
    // cost 2 and 3 from 20240305 at cost 3, appended after the first line, and its own price of 1
    // is not kept.
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(lines.text(1, QStringLiteral("PH")), QStringLiteral("20240301"));
    EXPECT_EQ(lines.decimal(1, QStringLiteral("SL")), dec("5"));
    EXPECT_EQ(lines.decimal(1, QStringLiteral("DJ")), dec("2"));
    EXPECT_EQ(lines.text(2, QStringLiteral("PH")), QStringLiteral("20240305"));
    EXPECT_EQ(lines.decimal(2, QStringLiteral("SL")), dec("3"));
    EXPECT_EQ(lines.decimal(2, QStringLiteral("DJ")), dec("3"));
}

} // namespace
