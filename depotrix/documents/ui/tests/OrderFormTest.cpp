/*
 * Tests the order forms, 订货单 from RK_DHD and 申购单 from RK_SGD, and the replenishment dialog. An
 * audited order that an audited stock-in partly receives shows its outstanding and received
 * quantities and refuses cancelAudit. A request's contact reaches the settings file once its form
 * is closed and deleted. The replenishment dialog reopens on the number last entered and only
 * reports unknown goods. stored reads one SQL value as a Decimal.
 */
#include "depotrix/documents/ui/OrderForm.h"
#include "depotrix/documents/orders/RememberedReplenishment.h"
#include "depotrix/documents/stockin/StockInReferenceCopy.h"
#include "depotrix/documents/ui/ReplenishmentDialog.h"
#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "testsupport/WidgetInput.h"

#include "common/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using testsupport::press;

// Two distinct numbers, one for the order and one for the stock-in that copies its lines.
const QString kOrder = QStringLiteral("240310001100001");
const QString kStockIn = QStringLiteral("240310001100002");

// Types `text` into a line edit and presses Enter, as the user would.
void typeAndEnter(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // Cleared so the typed text replaces whatever the box held.
    edit->clear();
    for (const QChar c : text)
        press(edit, 0, QString(c));
    press(edit, Qt::Key_Return);
}

class OrderFormTest : public documentstest::DocumentWindowTest {
protected:
    void fill(Database &db) override
    {
        db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('02', '分仓库', 1, 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, QY_FLAG) VALUES ('G01', '甲供应商', 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) "
                               "VALUES ('A001', '6901234567892', '可乐', '瓶', 12, 2.5, 'M', 'T', 'KL', '01')"));
    }
    void logIn(LoginState &s) override
    {
        s.menuRights = QStringLiteral("'YW','RK_RKD','RK_DHD','RK_SGD','CK_BHD'");
        s.docRights = documentstest::allDocumentRights({"RKD", "DHD", "SGD", "BHD"});
        s.warehouseRights = QStringLiteral("'01','02'");
    }

    // Converts through the value's text, so the result comes from Decimal's parser.
    Decimal stored(const QString &sql) { return Decimal::fromText(dm.main().scalar(sql).toString()); }
};

TEST_F(OrderFormTest, AnOrderPartlyReceivedThroughAStockInShowsWhatIsOutstanding)
{
    auto *order = openFromMenu<OrderForm>(QStringLiteral("RK_DHD"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->windowTitle(), QStringLiteral("订货单"));
    typeAndEnter(order->numberBox(), kOrder);
    ASSERT_EQ(order->session().state(), DocumentState::New);
    // The delivery date defaults to 2024-04-09, which is 30 days after the login date 2024-03-10.
    EXPECT_EQ(order->findChild<QDateEdit *>(QStringLiteral("JHRQ"))->date(), QDate(2024, 4, 9));
    auto *partner = order->findChild<QLineEdit *>(QStringLiteral("partnerCode"));
    partner->setText(QStringLiteral("G01"));
    emit partner->editingFinished();
    auto *place = order->findChild<QLineEdit *>(QStringLiteral("DHDD"));
    ASSERT_NE(place, nullptr);
    place->setText(QStringLiteral("一号仓"));
    // setText does not emit textEdited, so it is emitted by hand to reach the form as a user edit.
    emit place->textEdited(place->text());
    DocumentSession &s = order->session();
    ASSERT_TRUE(s.lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    // Orders 10 units of A001. The stock-in later receives 4 of them.
    ASSERT_TRUE(s.lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("10")));
    order->action(QStringLiteral("audit"))->trigger();
    ASSERT_EQ(s.state(), DocumentState::Audited) << messages.lastText().toStdString();
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT DHDD FROM DHD_ZB")).toString(), QStringLiteral("一号仓"));

    auto *stockIn = openFromMenu<StockInForm>(QStringLiteral("RK_RKD"));
    ASSERT_NE(stockIn, nullptr);
    typeAndEnter(stockIn->numberBox(), kStockIn);
    DocumentSession &in = stockIn->session();
    // The stock-in needs the same partner and a stock kind, here the first choice offered.
    in.setPartnerCode(QStringLiteral("G01"));
    in.setStockKind(in.choices().kinds.value(0).code);
    // Copies the order's lines into the stock-in and returns how many were copied: the single A001
    // line.
    ASSERT_EQ(copyReferenceLines(dm.main(), in, DocumentKind::PurchaseOrder, kOrder, 0), 1);
    ASSERT_TRUE(in.lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("4")));
    stockIn->action(QStringLiteral("audit"))->trigger();
    ASSERT_EQ(in.state(), DocumentState::Audited) << messages.lastText().toStdString();

    // Reopening from the menu and typing the number reloads the audited order with the receipts
    // taken into account.
    order = openFromMenu<OrderForm>(QStringLiteral("RK_DHD"));
    typeAndEnter(order->numberBox(), kOrder);
    ASSERT_EQ(order->session().state(), DocumentState::Audited);
    const CachedDataSet &lines = order->session().lines();
    // Outstanding is 10 − 4 = 6 and received is 4. The footers show two decimals and WDSL is
    // stored as 6.
    EXPECT_EQ(order->grid()->footerText(lines.fieldIndex(QStringLiteral("WDSL"))), QStringLiteral("6.00"));
    EXPECT_EQ(order->grid()->footerText(lines.fieldIndex(QStringLiteral("YDSL"))), QStringLiteral("4.00"));
    EXPECT_EQ(stored(QStringLiteral("SELECT WDSL FROM DHD_MX")), Decimal(6));
    ASSERT_EQ(order->history().rowCount(), 1) << "the stock-in line of the goods";
    EXPECT_EQ(order->history().text(0, QStringLiteral("ID")), kStockIn);

    // The stock-in that refers to the order blocks cancelAudit. The message names it and the order
    // stays Audited.
    order->action(QStringLiteral("cancelAudit"))->trigger();
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("该单已被入库单(") + kStockIn + QStringLiteral(")引用，不能取消审核！"));
    EXPECT_EQ(order->session().state(), DocumentState::Audited);
}

TEST_F(OrderFormTest, TheRememberedDeliveryPlaceReachesTheFileWhenTheFormCloses)
{
    auto *order = openFromMenu<OrderForm>(QStringLiteral("RK_SGD"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->windowTitle(), QStringLiteral("申购单"));
    EXPECT_EQ(order->findChild<QDateEdit *>(QStringLiteral("JHRQ")), nullptr) << "a request has no delivery date";
    typeAndEnter(order->numberBox(), kOrder);
    DocumentSession &s = order->session();
    s.setPartnerCode(QStringLiteral("G01"));
    // The contact is set straight on the header field.
    s.header().setValue(0, QStringLiteral("LXR"), QStringLiteral("王五"));
    ASSERT_TRUE(s.lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    order->action(QStringLiteral("save"))->trigger();
    ASSERT_EQ(messages.lastText(), QStringLiteral("保存成功！"));

    window->openChild(QStringLiteral("RK_SGD"))->close();
    // The settings file is checked only after the closed form has been deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(dm.settings().readString(QStringLiteral("SGD"), QStringLiteral("LXR")), QStringLiteral("王五"));
}

TEST_F(OrderFormTest, TheReplenishmentListReopensOnTheNumberLastEntered)
{
    const QString list = QStringLiteral("240310001100005");
    // showRememberedReplenishment passes the remembered number to the callback. The callback
    // builds the dialog, lets the test work on it, and returns lastEnteredNumber, which later
    // appears under CKD/ID_BHD.
    auto open = [&](const std::function<void(ReplenishmentDialog &)> &work) {
        showRememberedReplenishment(dm.settings(), [&](const QString &number) {
            ReplenishmentDialog dialog(dm, number, window.get());
            work(dialog);
            return dialog.lastEnteredNumber();
        });
    };
    open([&](ReplenishmentDialog &dialog) {
        // On the first round nothing is remembered, so no document is open.
        EXPECT_FALSE(dialog.form().session().isOpen()) << "nothing remembered yet";
        typeAndEnter(dialog.form().numberBox(), list);
        ASSERT_EQ(dialog.form().session().state(), DocumentState::New);
        auto *warehouse = dialog.form().findChild<QComboBox *>(QStringLiteral("warehouseBox"));
        ASSERT_NE(warehouse, nullptr);
        // Choosing warehouse 02 here also becomes the login's default warehouse.
        emit warehouse->activated(warehouse->findData(QStringLiteral("02")));
        ASSERT_TRUE(dialog.form().session().lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
        dialog.form().action(QStringLiteral("save"))->trigger();
    });
    EXPECT_EQ(dm.state().defaultWarehouse, QStringLiteral("02")) << "the next new document starts there";
    EXPECT_EQ(dm.settings().readString(QStringLiteral("CKD"), QStringLiteral("ID_BHD")), list);

    open([&](ReplenishmentDialog &dialog) {
        ASSERT_EQ(dialog.form().session().state(), DocumentState::Saved);
        EXPECT_EQ(dialog.form().session().number(), list);
        EXPECT_EQ(dialog.form().session().lines().text(0, QStringLiteral("SPBM")), QStringLiteral("A001"));
        // Without the right to add, a new number opens nothing, and yet it is the one remembered.
        dm.state().docRights = QStringLiteral("'BHD1'");
        // Without the right to add, this new number opens nothing and the box is cleared, but it
        // still becomes the remembered number.
        typeAndEnter(dialog.form().numberBox(), QStringLiteral("240310001100006"));
        EXPECT_FALSE(dialog.form().session().isOpen());
        EXPECT_TRUE(dialog.form().numberBox()->text().isEmpty());
    });
    EXPECT_EQ(dm.settings().readString(QStringLiteral("CKD"), QStringLiteral("ID_BHD")),
              QStringLiteral("240310001100006"));
}

TEST_F(OrderFormTest, ReplenishmentGoodsNotFoundAreOnlyReported)
{
    // A number with no stored list opens as a new document.
    ReplenishmentDialog dialog(dm, QStringLiteral("240310001100005"), window.get());
    DocumentSession &s = dialog.form().session();
    ASSERT_EQ(s.state(), DocumentState::New);
    // Unknown goods only produce the message. userEdit returns false and nothing else is expected
    // of it.
    EXPECT_FALSE(s.lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("ZZZ")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("无符合条件的货品！"));

    ASSERT_TRUE(s.lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    typeAndEnter(dialog.form().scanBox(), QStringLiteral("6901234567892"));
    EXPECT_EQ(s.lines().rowCount(), 2) << "a scan onto a filled line adds a line";
    s.lines().setValue(0, QStringLiteral("SL"), 0);
    EXPECT_FALSE(s.save(DocumentSession::SaveKind::BeforeAction));
    EXPECT_EQ(messages.lastText(), QStringLiteral("当前行的[数量]还没有填写呢！"));
}

} // namespace
