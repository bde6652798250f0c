/*
 * Checks what the header of the stock-in, assembly and stocktake forms keeps: the order link set
 * by copying an audited order through the reference picker, the partner filled in by the partner
 * picker, a remark typed after the audit, blank header boxes before any document is made, and a
 * picked warehouse becoming the default. Each test opens its form from the main window's menu,
 * over the rows of fill and the rights of logIn. Any dialog the test must answer is handled by a
 * zero-delay timer or by answerModal, set up before the action that opens it, because that action
 * only returns once the modal dialog closes.
 */
#include "depotrix/documents/ui/AssemblyForm.h"
#include "depotrix/documents/ui/ReferencePickerDialog.h"
#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/documents/ui/StocktakeForm.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/masterdata/ui/PartnerChoiceDialog.h"
#include "depotrix/masterdata/ui/PartnerForm.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/tests/endtoend/ModalAnswer.h"

#include "testsupport/WidgetInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using documentstest::referenceEntry;

using testsupport::typeAndEnter;

// The number typed into every new stock-in. The remark test reads RKD_ZB back by this ID, so the
// document is stored under it.
const QString kNumber = QStringLiteral("240310001100001");

// The reference picker, when it shows, chooses the document `number` (empty: closed without a choice).
void answerReferencePicker(const QString &number)
{
    // This is queued before the opener is triggered, so the timer fires inside the picker's modal
    // loop; without it, trigger() would not return. If no picker shows, the assertion fails inside
    // this lambda only.
    QTimer::singleShot(0, [number] {
        auto *picker = qobject_cast<ReferencePickerDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        // An empty number skips the search, so the picker is only rejected below.
        if (!number.isEmpty()) {
            picker->findChild<QLineEdit *>(QStringLiteral("numberPrefix"))->setText(number);
            // Searches by the typed prefix, then makes the first found row current so that
            // choose() has a document to take. In this fixture D1 is the only order.
            picker->searchNumber();
            QTableView *view = picker->findChild<DataGrid *>()->view();
            view->setCurrentIndex(view->model()->index(0, 0));
            picker->choose();
        }
        // Rejects the picker whenever choose() left it open, so the modal loop ends and the test
        // cannot hang.
        if (picker->isVisible())
            picker->reject();
    });
}

// What the header of a document form keeps: the stock-in's order link, a remark typed after the
// audit, the warehouse that becomes the operator's default. Order D1 (A001 x 10, 4 outstanding) of
// supplier G01 is audited.
class DocumentHeaderFormsTest : public documentstest::DocumentWindowTest {
protected:
    // Warehouse 02 gives the warehouse test a choice other than the default 01.
    void fill(Database &db) override
    {
        db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('02', '分仓库', 1, 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, QY_FLAG) VALUES ('G01', '甲供应商', 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) "
                               "VALUES ('A001', '6901234567892', '可乐', '瓶', 0, 2.5, 'M', 'T', 'KL', '01')"));
        db.exec(QStringLiteral(
            "INSERT INTO DHD_ZB (ID, RQ, DWBM, ZDRBM, SH) VALUES ('D1', '2024-03-10 09:00:00', 'G01', '001', 'T')"));
        db.exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH, SPBM, SPMC, JLDW, SL, DJ, JE, CB, YDSL, WDSL) "
                               "VALUES ('D1', 1, 'A001', '可乐', '瓶', 10, 2.5, 25, 'M', 6, 4)"));
    }
    void logIn(LoginState &s) override
    {
        // The menu rights reach the three forms used here. Warehouses 01 and 02 must both be
        // allowed so that 02 can be found in the warehouse box.
        s.menuRights = QStringLiteral("'YW','RK_RKD','KC_ZZD','KC_PDD'");
        s.docRights = documentstest::allDocumentRights({"RKD", "DHD", "SGD", "CKD", "ASS", "PDD"});
        s.warehouseRights = QStringLiteral("'01','02'");
    }

    // Returns null when the menu gives no stock-in form. Typing the number and pressing Enter must
    // make the document New; this is checked without stopping the test.
    StockInForm *newStockIn()
    {
        auto *form = openFromMenu<StockInForm>(QStringLiteral("RK_RKD"));
        if (!form)
            return nullptr;
        typeAndEnter(form->numberBox(), kNumber);
        EXPECT_EQ(form->session().state(), DocumentState::New);
        return form;
    }
    // Reads the text of a header column on row 0, the header's only row. An unset link reads as an
    // empty string.
    QString link(DocumentForm *form, const char *column)
    {
        return form->session().header().text(0, QString::fromLatin1(column));
    }
};

// Copying D1 must bring in its one line, with the bar code taken from BM_SP, and set ID_DHD. A
// second copy whose picker is closed empty must clear that link and leave no ID_SGD either.
TEST_F(DocumentHeaderFormsTest, AnOrderCopiedGivesTheGoodsBarCodeAndAPickerClosedEmptyLeavesNoLink)
{
    StockInForm *form = newStockIn();
    ASSERT_NE(form, nullptr);
    QAction *fromOrder = referenceEntry(form, QStringLiteral("订货单(&D)"));
    ASSERT_NE(fromOrder, nullptr);

    answerReferencePicker(QStringLiteral("D1"));
    fromOrder->trigger();
    CachedDataSet &lines = form->session().lines();
    ASSERT_EQ(lines.rowCount(), 1) << messages.lastText().toStdString();
    EXPECT_EQ(lines.text(0, QStringLiteral("SPTM")), QStringLiteral("6901234567892"));
    EXPECT_EQ(link(form, "ID_DHD"), QStringLiteral("D1"));

    answerReferencePicker(QString());
    fromOrder->trigger();
    EXPECT_EQ(link(form, "ID_DHD"), QString()) << "the picker closed without a choice";
    EXPECT_EQ(link(form, "ID_SGD"), QString());
}

// The button beside the partner code, and the new account set's F5, open the partner picker.
TEST_F(DocumentHeaderFormsTest, ThePartnerPickerFillsThePartner)
{
    // G09 is a second partner. The picker's handler scans the picker's rows for G09 and makes it
    // current, so seeing G09 afterwards shows that the chosen row, not just the first one, was
    // taken.
    dm.main().exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, DWLX, QY_FLAG) VALUES ('G09', '乙供应商', 1, 'T')"));
    // Each pass opens a fresh stock-in and ends by closing its child window, so that the next pass
    // gets a new form.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "F5" : "button");
        StockInForm *form = newStockIn();
        ASSERT_NE(form, nullptr);
        auto *partner = form->findChild<QLineEdit *>(QStringLiteral("partnerCode"));
        ASSERT_NE(partner, nullptr);
        QString title;
        answerModal<PartnerChoiceDialog>([&](PartnerChoiceDialog *picker) {
            title = picker->windowTitle();
            CachedDataSet &rows = picker->form()->partners().rows();
            for (int row = 0; row < rows.rowCount(); ++row)
                if (rows.text(row, QStringLiteral("BM")) == QLatin1String("G09"))
                    picker->form()->grid()->view()->setCurrentIndex(rows.index(row, 0));
            picker->choose();
        });
        if (byKey) {
            // F5 reaches the partner box only when the main window is active and the box has
            // focus; processEvents lets the focus change land before the key is pressed.
            QApplication::setActiveWindow(window.get());
            partner->setFocus();
            QApplication::processEvents();
            testsupport::press(partner, Qt::Key_F5);
        } else {
            form->findChild<QToolButton *>(QStringLiteral("partnerButton"))->click();
        }
        EXPECT_EQ(title, QStringLiteral("<<往来单位>>选择"));
        EXPECT_EQ(link(form, "DWBM"), QStringLiteral("G09"));
        EXPECT_EQ(partner->text(), QStringLiteral("G09"));

        // The queued yes answers any question the form asks on closing. Flushing deferred deletes
        // then removes the closed form before the next pass.
        messages.replies = {MsgYes};
        window->openChild(QStringLiteral("RK_RKD"))->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Auditing needs a partner, a stock kind and a goods line. The remark is typed key by key after
// the audit, and it must survive cancelAudit both in the box and in RKD_ZB.BZ.
TEST_F(DocumentHeaderFormsTest, ARemarkTypedOnAnAuditedStockInSurvivesItsCancel)
{
    StockInForm *form = newStockIn();
    ASSERT_NE(form, nullptr);
    DocumentSession &s = form->session();
    ASSERT_TRUE(s.setPartnerCode(QStringLiteral("G01")));
    ASSERT_TRUE(s.setStockKind(QStringLiteral("01")));
    ASSERT_TRUE(s.lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    form->action(QStringLiteral("audit"))->trigger();
    ASSERT_EQ(s.state(), DocumentState::Audited) << messages.lastText().toStdString();

    auto *remark = form->findChild<QLineEdit *>(QStringLiteral("remark"));
    ASSERT_NE(remark, nullptr);
    ASSERT_TRUE(remark->isEnabled()) << "the remark stays editable on an audited document";
    remark->setFocus();
    for (const QChar c : QStringLiteral("少一箱"))
        testsupport::press(remark, 0, QString(c));
    form->action(QStringLiteral("cancelAudit"))->trigger();

    ASSERT_EQ(s.state(), DocumentState::Saved) << messages.lastText().toStdString();
    EXPECT_EQ(remark->text(), QStringLiteral("少一箱"));
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT BZ FROM RKD_ZB WHERE ID = ?"), {kNumber}).toString(),
              QStringLiteral("少一箱"));
}

// Before 新增 no document is open: its boxes name nobody and no warehouse, rather than the first
// employee of the list (李四 here) or the first warehouse; 新增 then names the operator.
TEST_F(DocumentHeaderFormsTest, BeforeANewDocumentTheHeaderBoxesAreEmpty)
{
    // Employee 000 joins the handler list. The findText check below proves the list is filled, so
    // a blank box means nothing was chosen rather than that the list is empty.
    dm.main().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, QY_FLAG) VALUES ('000', '李四', 'T')"));
    for (const char *item : {"RK_RKD", "KC_ZZD"}) {
        SCOPED_TRACE(item);
        auto *form = openFromMenu<DocumentForm>(QString::fromLatin1(item));
        ASSERT_NE(form, nullptr);
        auto *handler = form->findChild<QComboBox *>(QStringLiteral("handlerBox"));
        ASSERT_NE(handler, nullptr);
        ASSERT_GE(handler->findText(QStringLiteral("李四")), 0);
        // Every filled combo box whose name ends in Box, except categoryBox, must show no text
        // before a document exists.
        for (QComboBox *box : form->findChildren<QComboBox *>()) {
            if (box->count() > 0 && box->objectName().endsWith(QLatin1String("Box"))
                && box->objectName() != QLatin1String("categoryBox")) {
                EXPECT_EQ(box->currentText(), QString()) << box->objectName().toStdString();
            }
        }
        form->action(QStringLiteral("new"))->trigger();
        ASSERT_EQ(form->session().state(), DocumentState::New) << messages.lastText().toStdString();
        // After new, the handler must be the logged-in operator from the fixture, not employee 000
        // from the list.
        EXPECT_EQ(handler->currentText(), QStringLiteral("张三"));
    }
}

TEST_F(DocumentHeaderFormsTest, TheWarehousePickedOnAnAssemblyOrAStocktakeBecomesTheDefault)
{
    for (const char *item : {"KC_ZZD", "KC_PDD"}) {
        SCOPED_TRACE(item);
        // Reset on each pass, so the second kind starts from 01 rather than the 02 stored by the
        // first pass.
        dm.state().defaultWarehouse = QStringLiteral("01");
        auto *form = openFromMenu<DocumentForm>(QString::fromLatin1(item));
        ASSERT_NE(form, nullptr);
        form->action(QStringLiteral("new"))->trigger();
        ASSERT_EQ(form->session().state(), DocumentState::New) << messages.lastText().toStdString();
        auto *box = form->findChild<QComboBox *>(QStringLiteral("warehouseBox"));
        ASSERT_NE(box, nullptr);
        const int index = box->findData(QStringLiteral("02"));
        ASSERT_GE(index, 0);
        // setCurrentIndex alone does not emit activated, which only a user's pick sends. Emitting
        // it by hand runs the form's handler, which writes both CKBM and the default warehouse.
        box->setCurrentIndex(index);
        emit box->activated(index);
        EXPECT_EQ(form->session().header().text(0, QStringLiteral("CKBM")), QStringLiteral("02"));
        EXPECT_EQ(dm.state().defaultWarehouse, QStringLiteral("02"));
    }
}

} // namespace
