/*
 * Tests opening a stored document by its table name or kind name and its number through
 * openDocument. A transfer reuses the one open TransferForm and switches it to the next number.
 * The opening-stock form lists its numbers and adds a newly saved one. A replenishment list runs
 * in a modal dialog and returns no form. The fixture writes the employee's rights into BM_YG as
 * well as the login, because openDocument checks the stored rights at call time. The last test
 * drives the stock-adjustment dialog directly.
 */
#include "depotrix/documents/adjustment/StockAdjustment.h"
#include "depotrix/documents/ui/DocumentOpener.h"
#include "depotrix/documents/ui/OpeningStockForm.h"
#include "depotrix/documents/ui/ReplenishmentDialog.h"
#include "depotrix/documents/ui/StockAdjustmentDialog.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/documents/ui/TransferForm.h"

#include "common/SqlValues.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class DocumentOpenerFormTest : public documentstest::DocumentWindowTest {
protected:
    void fill(Database &db) override
    {
        // A second warehouse lets the two transfers run in opposite directions, so a switch
        // between them shows in the warehouse boxes.
        db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('02', '分仓库', 1, 'T')"));
        // QX_CD holds a quoted, comma-separated list. The doubled quotes inside the SQL literal
        // store 'YW','KC_DBD','ZT_SPKC', the same form as the login's menuRights.
        db.exec(QStringLiteral("UPDATE BM_YG SET QX_CD = '''YW'',''KC_DBD'',''ZT_SPKC''' WHERE BM = '001'"));
        db.exec(QStringLiteral(
            "INSERT INTO BM_SP (BM, MC, JLDW, DJ, CB_FLAG, QY_FLAG) VALUES ('A001', '可乐', '瓶', 2.5, 'M', 'T')"));
        // D1 goes from 01 to 02 and D2 from 02 to 01, both unaudited (SH 'F'). The first test
        // reads target 02 from D1 and source 02 from D2.
        db.exec(QStringLiteral("INSERT INTO DBD_ZB (ID, RQ, DCCKBM, DRCKBM, JBRBM, ZDRBM, SH) VALUES "
                               "('D1', '2024-03-01 00:00:00', '01', '02', '001', '001', 'F'), "
                               "('D2', '2024-03-02 00:00:00', '02', '01', '001', '001', 'F')"));
        // Q2 is inserted before Q1 on the same date, yet the number list is expected as Q1, Q2, so
        // the list does not follow insertion order.
        db.exec(QStringLiteral(
            "INSERT INTO QCKCD_ZB (ID, RQ, CKBM, ZDRBM, SH) VALUES "
            "('Q2', '2024-01-01 00:00:00', '01', '001', 'F'), ('Q1', '2024-01-01 00:00:00', '01', '001', 'F')"));
        // Ten units of A001 worth 25 at a cost of 2.5 each. The adjustment test sets the quantity
        // to 12 and expects the value 30.
        db.exec(QStringLiteral(
            "INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES ('01', 'A001', '', 10, 25, 2.5)"));
    }
    void logIn(LoginState &s) override
    {
        // These rights are what the login holds. The open-time check reads QX_CD instead, which
        // the test empties later.
        s.menuRights = QStringLiteral("'YW','XT','XT_QCJZ','KC_DBD','ZT_SPKC'");
        s.docRights = documentstest::allDocumentRights({"DBD", "QCKCD"});
        s.warehouseRights = QStringLiteral("'01','02'");
    }
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // The base SetUp builds and shows the window but does not apply menu rights, so this
        // fixture applies them itself.
        window->applyMenuRights();
    }
};

TEST_F(DocumentOpenerFormTest, ADocumentOpensByKindAndNumberInTheOneFormOfItsKind)
{
    // Opening by table name must give a TransferForm in the Saved state, showing D1 with its
    // target warehouse 02.
    DocumentForm *first = openDocument(*window, dm, QStringLiteral("DBD_ZB"), QStringLiteral("D1"));
    ASSERT_NE(qobject_cast<TransferForm *>(first), nullptr) << messages.lastText().toStdString();
    EXPECT_EQ(first->session().state(), DocumentState::Saved);
    EXPECT_EQ(first->numberBox()->text(), QStringLiteral("D1"));
    EXPECT_EQ(first->findChild<QComboBox *>(QStringLiteral("targetBox"))->currentData().toString(),
              QStringLiteral("02"));

    // Opening by the kind name 调拨单 must return the same form object, now loaded with D2, whose
    // source is 02.
    DocumentForm *again = openDocument(*window, dm, QStringLiteral("调拨单"), QStringLiteral("D2"));
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->session().number(), QStringLiteral("D2"));
    EXPECT_EQ(first->findChild<QComboBox *>(QStringLiteral("sourceBox"))->currentData().toString(),
              QStringLiteral("02"));

    // The message count is taken first, so the test can prove that the refused ZZD open adds no
    // message.
    const qsizetype told = messages.messages.size();
    EXPECT_EQ(openDocument(*window, dm, QStringLiteral("ZZD"), QStringLiteral("D1")), nullptr);
    EXPECT_EQ(messages.messages.size(), told);
    // The right is read afresh: withdrawn since the login, it refuses.
    dm.main().exec(QStringLiteral("UPDATE BM_YG SET QX_CD = '' WHERE BM = '001'"));
    // With QX_CD emptied in the database, the same call is refused with the no-right message. The
    // form keeps D2.
    EXPECT_EQ(openDocument(*window, dm, QStringLiteral("调拨单"), QStringLiteral("D1")), nullptr);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("对不起，您没有[调拨单]操作权限！")));
    EXPECT_EQ(first->session().number(), QStringLiteral("D2"));
}

TEST_F(DocumentOpenerFormTest, TheOpeningStockListsItsNumbersAndANewOneAfterItsFirstSave)
{
    // 库存单 reaches the opening-stock form, here opened on Q1.
    auto *form = qobject_cast<OpeningStockForm *>(
        openDocument(*window, dm, QStringLiteral("库存单"), QStringLiteral("Q1")));
    ASSERT_NE(form, nullptr) << messages.lastText().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("货品期初库存单"));
    QComboBox *list = form->numberList();
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    EXPECT_EQ(shown, QStringList({"Q1", "Q2"}));
    EXPECT_EQ(form->session().state(), DocumentState::Saved);

    // Picking a number from the list opens it.
    emit list->activated(1);
    EXPECT_EQ(form->session().number(), QStringLiteral("Q2"));

    // The new document's date is expected as 2024-01-01, the stored documents' date, not the login
    // date 2024-03-10.
    form->action(QStringLiteral("new"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::New) << messages.lastText().toStdString();
    EXPECT_EQ(form->session().header().value(0, QStringLiteral("RQ")).toDateTime().date(), QDate(2024, 1, 1));
    const QString number = form->session().number();
    // A number that has not been saved is not in the list yet.
    EXPECT_EQ(list->findText(number), -1);
    // One goods line is entered before the save.
    EXPECT_TRUE(form->session().lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    form->action(QStringLiteral("save"))->trigger();
    // The day's numbers sort before the typed ones.
    EXPECT_EQ(list->count(), 3) << messages.lastText().toStdString();
    // After the save the list holds three numbers, and the new one is at index 0, ahead of Q1 and
    // Q2.
    EXPECT_EQ(list->findText(number), 0);
}

TEST_F(DocumentOpenerFormTest, AReplenishmentListOpensInItsDialogOnTheNumberAndIsNotRemembered)
{
    Database &db = dm.main();
    // The value is bound as a parameter, so the quoted list needs no doubled quotes.
    db.exec(QStringLiteral("UPDATE BM_YG SET QX_CD = ? WHERE BM = '001'"), {QStringLiteral("'YW','CK_BHD'")});
    // Replenishment B1 is in warehouse 02. Its header totals, 3 units and 7.5, match its single
    // line of 3 × 2.5.
    db.exec(QStringLiteral("INSERT INTO BHD_ZB (ID, RQ, CKBM, JBRBM, ZDRBM, ZSL, ZJE, SH) VALUES "
                           "('B1', '2024-03-05 00:00:00', '02', '001', '001', 3, 7.5, 'F')"));
    db.exec(QStringLiteral(
        "INSERT INTO BHD_MX (ID, XH, SPBM, SPMC, SL, DJ, JE) VALUES ('B1', 1, 'A001', '可乐', 3, 2.5, 7.5)"));
    // The login's document rights are replaced by the first three BHD rights only.
    dm.state().docRights = QStringLiteral("'BHD1','BHD2','BHD3'");

    messages.replies = {MsgYes}; // leaving the list never waits on a question
    QString shownNumber;
    int shownLines = -1;
    // Opening the list lets events through before the dialog runs: wait for it to be there.
    QTimer waiting;
    // The zero-interval timer polls on each event-loop pass until a modal widget exists. It
    // records the number and line count of a ReplenishmentDialog, then closes any modal so
    // openDocument can return.
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        waiting.stop();
        if (auto *dialog = qobject_cast<ReplenishmentDialog *>(modal)) {
            shownNumber = dialog->form().session().number();
            shownLines = dialog->form().session().lines().rowCount();
        }
        modal->close();
    });
    waiting.start(0);
    // The dialog kind yields no form, so the result is null even when the dialog was shown.
    EXPECT_EQ(openDocument(*window, dm, QStringLiteral("BHD_ZB"), QStringLiteral("B1")), nullptr);
    // Stops the timer in case no modal ever appeared.
    waiting.stop();
    EXPECT_EQ(shownNumber, QStringLiteral("B1")) << messages.lastText().toStdString();
    EXPECT_EQ(shownLines, 1);
    // Only the stock-out form and the stock reports remember the list they showed.
    EXPECT_EQ(dm.settings().readString(QStringLiteral("CKD"), QStringLiteral("ID_BHD")), QString());

    // Without the menu right nothing opens.
    db.exec(QStringLiteral("UPDATE BM_YG SET QX_CD = ? WHERE BM = '001'"), {QStringLiteral("'YW'")});
    bool shown = false;
    // A single shot checks only once. If a modal were up it would be recorded and closed, so the
    // test could not hang.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    EXPECT_EQ(openDocument(*window, dm, QStringLiteral("补货单"), QStringLiteral("B1")), nullptr);
    // Runs the queued single shot when openDocument returned without spinning an event loop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("对不起，您没有[补货单]操作权限！")));
}

TEST_F(DocumentOpenerFormTest, TheStockAdjustmentDialogSavesTheEditedRow)
{
    // The KCTZ right is given before the dialog is built.
    dm.state().otherRights = QStringLiteral("'KCTZ'");
    // The dialog covers warehouse 01 and goods A001, and its last argument is empty. It is
    // expected to load the one stock row from fill.
    StockAdjustmentDialog dialog(dm, QStringLiteral("01"), QStringLiteral("主仓库"), QStringLiteral("A001"),
                                 QStringLiteral("可乐"), {});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("库存调整(仓库:主仓库  品名:可乐)"));
    EXPECT_EQ(dialog.messageLabel()->text(), QString());
    CachedDataSet &rows = dialog.adjustment().rows();
    ASSERT_EQ(rows.rowCount(), 1);
    // The quantity is set straight in the dataset, as an edit from the grid would set it.
    rows.setData(rows.index(0, rows.fieldIndex(QStringLiteral("KCSL"))), QStringLiteral("12"));
    dialog.findChild<QPushButton *>(QStringLiteral("save"))->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    // KCJE is read with two decimals. It goes from 25 to 30, that is 12 × 2.5 at the row's cost.
    EXPECT_EQ(toDecimal(dm.main().scalar(QStringLiteral("SELECT KCJE FROM KC_KCDTB WHERE SPBM = 'A001'")), 2),
              Decimal::fromText(QStringLiteral("30")));
}

} // namespace
