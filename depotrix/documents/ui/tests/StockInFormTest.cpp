/*
 * Exercises the stock-in form, opened from the main window's RK_RKD menu entry, against supplier
 * G01 and goods A001 found by barcode. Tests enter a document number to start document kNumber and
 * fill partner and kind through the header widgets. They add lines by scanning, editing cells or
 * answering the goods choosers. Then they save, reopen, close or audit, and read the results back
 * from the database and the form's actions. newDocument bundles the header steps that several
 * tests share.
 */
#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/tests/TableGoodsChoosers.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "testsupport/WidgetInput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using documentstest::clickEllipsis;
using documentstest::typeIntoCell;
using testsupport::typeAndEnter;

// Every test starts its document under this one number, and reopening by it loads the saved
// document.
const QString kNumber = QStringLiteral("240310001100001");

class StockInFormTest : public documentstest::DocumentWindowTest {
protected:
    void fill(Database &db) override
    {
        db.exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, QY_FLAG) VALUES ('G01', '甲供应商', 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) "
                               "VALUES ('A001', '6901234567892', '可乐', '瓶', 12, 2.5, 'M', 'T', 'KL', '01')"));
    }
    void logIn(LoginState &s) override
    {
        s.menuRights = QStringLiteral("'YW','RK_RKD'");
        s.docRights = documentstest::allDocumentRights({"RKD"});
    }

    // Null when the menu entry does not open a StockInForm; each test asserts against that.
    StockInForm *openFromMenu() { return DocumentWindowTest::openFromMenu<StockInForm>(QStringLiteral("RK_RKD")); }
    // A new document kNumber from the partner typed as `partner`, of the first kind; null when the form
    // does not open.
    StockInForm *newDocument(const QString &partner)
    {
        StockInForm *form = openFromMenu();
        if (!form)
            return nullptr;
        typeAndEnter(form->numberBox(), kNumber);
        auto *code = form->findChild<QLineEdit *>(QStringLiteral("partnerCode"));
        EXPECT_NE(code, nullptr);
        if (!code)
            return nullptr;
        code->setText(partner);
        emit code->editingFinished();
        // activated is sent only on a user's choice, not by setCurrentIndex, so it is emitted
        // directly to pick the first kind.
        emit form->findChild<QComboBox *>(QStringLiteral("kindBox"))->activated(0);
        return form;
    }
};

TEST_F(StockInFormTest, ScannedThreeTimesSavedReopenedAndAuditedGivesOneLineOfThreeInStock)
{
    StockInForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->action(QStringLiteral("save"))->isEnabled()) << "no document yet";

    typeAndEnter(form->numberBox(), kNumber);
    ASSERT_EQ(form->session().state(), DocumentState::New);
    // Auditing is offered straight from the new state, before anything is saved.
    EXPECT_TRUE(form->action(QStringLiteral("audit"))->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("cancelAudit"))->isEnabled());

    auto *partner = form->findChild<QLineEdit *>(QStringLiteral("partnerCode"));
    ASSERT_NE(partner, nullptr);
    partner->setText(QStringLiteral("G01"));
    emit partner->editingFinished();
    auto *kind = form->findChild<QComboBox *>(QStringLiteral("kindBox"));
    ASSERT_NE(kind, nullptr);
    ASSERT_GT(kind->count(), 0);
    emit kind->activated(0);
    EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("warehouseBox"))->currentData().toString(),
              QStringLiteral("01"));

    // Scanning the same barcode three times adds up on one line rather than making three, as the
    // reopened document shows below. The footer sums SL with two decimals.
    for (int i = 0; i < 3; ++i)
        typeAndEnter(form->scanBox(), QStringLiteral("6901234567892"));
    EXPECT_TRUE(form->scanBox()->text().isEmpty());
    EXPECT_EQ(form->grid()->footerText(form->session().lines().fieldIndex(QStringLiteral("SL"))),
              QStringLiteral("3.00"));

    form->action(QStringLiteral("save"))->trigger();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    ASSERT_EQ(form->session().state(), DocumentState::Saved);

    // openChild returns the open RK_RKD window. Closing a saved form needs no answer, but the
    // deferred deletes must be run before the form is really gone.
    window->openChild(QStringLiteral("RK_RKD"))->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->openChild(QStringLiteral("RK_RKD")), nullptr) << "a saved document closes without a question";

    form = openFromMenu();
    ASSERT_NE(form, nullptr);
    // Typing the saved number loads the stored document back in the saved state, with its line and
    // partner.
    typeAndEnter(form->numberBox(), kNumber);
    ASSERT_EQ(form->session().state(), DocumentState::Saved);
    ASSERT_EQ(form->session().lines().rowCount(), 1);
    EXPECT_EQ(form->session().lines().decimal(0, QStringLiteral("SL")), Decimal(3));
    EXPECT_EQ(form->session().lines().text(0, QStringLiteral("SPBM")), QStringLiteral("A001"));
    partner = form->findChild<QLineEdit *>(QStringLiteral("partnerCode"));
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->text(), QStringLiteral("G01"));

    form->action(QStringLiteral("audit"))->trigger();
    EXPECT_EQ(form->session().state(), DocumentState::Audited);
    // A001 has no stock row before this test, so KCSL 3 is exactly the three scanned units.
    EXPECT_EQ(
        Decimal::fromText(dm.main().scalar(QStringLiteral("SELECT KCSL FROM KC_KCDTB WHERE SPBM = 'A001'")).toString()),
        Decimal(3));
    // After auditing, only cancelling the audit is offered.
    EXPECT_FALSE(form->action(QStringLiteral("audit"))->isEnabled());
    EXPECT_TRUE(form->action(QStringLiteral("cancelAudit"))->isEnabled());
}

TEST_F(StockInFormTest, TheDocumentDateTypedIsTheDateSaved)
{
    StockInForm *form = newDocument(QStringLiteral("G01"));
    ASSERT_NE(form, nullptr);
    typeAndEnter(form->scanBox(), QStringLiteral("6901234567892"));

    auto *date = form->findChild<QDateEdit *>(QStringLiteral("RQ"));
    ASSERT_NE(date, nullptr);
    date->setFocus(Qt::TabFocusReason);
    // The date is typed as keys rather than set with setDate, so the date edit's own parsing and
    // Enter handling are tested. 2024-02-29 exists because 2024 is a leap year.
    QTest::keyClicks(date, QStringLiteral("2024-02-29"));
    QTest::keyClick(date, Qt::Key_Return);
    // Lets the focus move queued by Enter take effect before it is checked.
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), date) << "Enter moves on";

    form->action(QStringLiteral("save"))->trigger();
    ASSERT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    // RQ is stored as a date-time, and only its date part is compared.
    EXPECT_EQ(dm.main()
                  .scalar(QStringLiteral("SELECT RQ FROM RKD_ZB WHERE ID = ?"), {kNumber})
                  .toDateTime()
                  .date()
                  .toString(Qt::ISODate),
              QStringLiteral("2024-02-29"));
}

TEST_F(StockInFormTest, ClosingAnUnsavedDocumentAsksFirst)
{
    StockInForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    typeAndEnter(form->numberBox(), kNumber);
    // The sink's queued reply answers the closing question with No, which must leave the form
    // open.
    messages.replies = {MsgNo};
    window->openChild(QStringLiteral("RK_RKD"))->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    EXPECT_NE(window->openChild(QStringLiteral("RK_RKD")), nullptr) << "No keeps the form open";
}

TEST_F(StockInFormTest, TwoGoodsAuditedGiveTheirStockRowsAndPurchasePrices)
{
    Database &db = dm.main();
    db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) "
                           "VALUES ('B002', '6900000000012', '啤酒', '瓶', 0, 3, 'A', 'T', 'PJ', '01')"));
    // The partner is typed in lower case as g01, while the stored code is G01.
    StockInForm *form = newDocument(QStringLiteral("g01"));
    ASSERT_NE(form, nullptr);
    typeAndEnter(form->scanBox(), QStringLiteral("6901234567892"));
    typeAndEnter(form->scanBox(), QStringLiteral("6900000000012"));
    DocumentSession &s = form->session();
    ASSERT_EQ(s.lines().rowCount(), 2);
    // userEdit returns whether the edit was accepted. Both lines get a new quantity and price
    // before auditing.
    ASSERT_TRUE(s.lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("4")));
    ASSERT_TRUE(s.lineEntry().userEdit(0, QStringLiteral("DJ"), QStringLiteral("2.8")));
    ASSERT_TRUE(s.lineEntry().userEdit(1, QStringLiteral("SL"), QStringLiteral("2")));
    ASSERT_TRUE(s.lineEntry().userEdit(1, QStringLiteral("DJ"), QStringLiteral("3.5")));

    form->action(QStringLiteral("audit"))->trigger();

    ASSERT_EQ(s.state(), DocumentState::Audited) << messages.lastText().toStdString();
    auto stock = [&](const char *goods, const char *batch) {
        return Decimal::fromText(
            db.scalar(QStringLiteral("SELECT KCSL FROM KC_KCDTB WHERE CKBM = '01' AND SPBM = ? AND PH = ?"),
                      {QString::fromLatin1(goods), QString::fromLatin1(batch)})
                .toString());
    };
    auto price = [&](const char *goods) {
        return Decimal::fromText(
            db.scalar(QStringLiteral("SELECT DJ FROM BM_SP WHERE BM = ?"), {QString::fromLatin1(goods)}).toString());
    };
    // A001 is stocked with an empty batch and B002 under batch 20240310; their CB_FLAG values
    // differ, M and A.
    EXPECT_EQ(stock("A001", ""), Decimal(4));
    EXPECT_EQ(stock("B002", "20240310"), Decimal(2));
    // Auditing writes each line's purchase price back to BM_SP, replacing 2.5 and 3.
    EXPECT_EQ(price("A001"), Decimal::fromText(u"2.8"));
    EXPECT_EQ(price("B002"), Decimal::fromText(u"3.5"));
}

TEST_F(StockInFormTest, GoodsComeFromTheGoodsDialogs)
{
    Database &db = dm.main();
    db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) VALUES "
                           "('C003', '6900000000036', '小白菜', '斤', 0, 1.2, 'M', 'T', 'XBC', '01'), "
                           "('C004', '6900000000043', '小白兔', '只', 0, 30, 'M', 'T', 'XBT', '01')"));
    StockInForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    // The test choosers replace the form's goods dialogs. They record what each dialog was shown
    // and answer from the queued lists.
    documentstest::TableGoodsChoosers choosers;
    form->setGoodsChoosers(&choosers);
    typeAndEnter(form->numberBox(), kNumber);
    CachedDataSet &lines = form->session().lines();

    // Typed initials matching two goods: the matches list, the second row chosen.
    choosers.matchAnswers = {1};
    // xb matches the initials of both XBC and XBT, and answer index 1 picks the second one, C004.
    typeIntoCell(form, 0, QStringLiteral("SPBM"), QStringLiteral("xb"));
    ASSERT_EQ(choosers.shownMatches.size(), 1);
    EXPECT_EQ(choosers.shownMatches.first().size(), 2);
    EXPECT_EQ(lines.text(0, QStringLiteral("SPBM")), QStringLiteral("C004"));

    // The goods cell's ellipsis: the goods picker, several goods, from the current line on.
    choosers.pickerAnswers = {{QStringLiteral("A001"), QStringLiteral("C003")}};
    ASSERT_TRUE(clickEllipsis(form, 0, QStringLiteral("SPBM")));
    // The picker was opened once, with no options.
    EXPECT_EQ(choosers.pickerOptions, QList<QStringList>{QStringList{}});
    // The two picked goods fill the current line and one new line added after it.
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.text(0, QStringLiteral("SPBM")), QStringLiteral("A001"));
    EXPECT_EQ(lines.text(1, QStringLiteral("SPBM")), QStringLiteral("C003"));
    EXPECT_FALSE(clickEllipsis(form, 0, QStringLiteral("SL"))) << "only the goods column has a picker";

    // Nothing matches and the user adds goods: the picker for new goods, one item.
    messages.replies = {MsgYes};
    choosers.pickerAnswers = {{QStringLiteral("C004")}};
    // An unknown code asks whether to add goods. MsgYes makes it open the picker with the options
    // 1 and 0, and that picker's answer C004 replaces the line's goods.
    typeIntoCell(form, 1, QStringLiteral("SPBM"), QStringLiteral("NOSUCH"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("无符合条件的货品,您打算现在添加吗?"));
    EXPECT_EQ(choosers.pickerOptions.last(), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(lines.text(1, QStringLiteral("SPBM")), QStringLiteral("C004"));

    // Hot key 402 opens the same picker.
    choosers.pickerAnswers = {{QStringLiteral("C003")}};
    // The current cell is on the SL column, yet the command still replaces the goods of that line.
    form->grid()->view()->setCurrentIndex(lines.index(1, lines.fieldIndex(QStringLiteral("SL"))));
    EXPECT_TRUE(form->runCommand(DocumentCommand::PickGoods));
    EXPECT_EQ(lines.text(1, QStringLiteral("SPBM")), QStringLiteral("C003"));
    // Detaches the local choosers, which are destroyed at the end of the test while the form lives
    // on in the window.
    form->setGoodsChoosers(nullptr);
}

} // namespace
