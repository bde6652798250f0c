/*
 * Drives the stock-in's reference picker from the keyboard. pickOrders schedules a zero-delay
 * timer, which runs inside the modal picker's event loop once the first reference menu action has
 * opened it. There it records the picker's title, runs the given check, presses Alt with the key
 * on the picker's focused widget, and turns the picker away if it is still showing. The test
 * checks that Alt+E leaves only the picker and Alt+O copies the chosen order into the stock-in.
 */
#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sends keys to the focused widget only when it belongs to the dialog, otherwise to the dialog
// itself.
QWidget *keyTarget(QWidget *dialog)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && focus->window() == dialog ? focus : dialog;
}

void turnAway(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->done(QDialog::Rejected); // also one whose reject() asks first
    else
        window->close();
}

// G01's order D1 (A001 x 10) is audited: 参考 of a stock-in lists it.
class DocumentDialogKeysTest : public documentstest::DocumentWindowTest {
protected:
    void fill(Database &db) override
    {
        db.exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, QY_FLAG) VALUES ('G01', '甲供应商', 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) "
                               "VALUES ('A001', '6901234567892', '可乐', '瓶', 0, 2.5, 'M', 'T', 'KL', '01')"));
        db.exec(QStringLiteral(
            "INSERT INTO DHD_ZB (ID, RQ, DWBM, ZDRBM, SH) VALUES ('D1', '2024-03-10 09:00:00', 'G01', '001', 'T')"));
        db.exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH, SPBM, SPMC, JLDW, SL, DJ, JE, CB, YDSL, WDSL) "
                               "VALUES ('D1', 1, 'A001', '可乐', '瓶', 10, 2.5, 25, 'M', 0, 10)"));
    }
    void logIn(LoginState &s) override { s.currentLoginName = QStringLiteral("admin"); }
};

// 入库单 → 新增 → 参考 → 订货单: Alt+O chooses the order in the picker (not the stock-in's 导出), Alt+E
// leaves the picker and nothing else, and the stock-in cannot be closed while its picker is open.
TEST_F(DocumentDialogKeysTest, ThePickersLettersActInThePickerAndTheStockInStaysOpen)
{
    QPointer<StockInForm> form = openFromMenu<StockInForm>(QStringLiteral("RK_RKD"));
    ASSERT_FALSE(form.isNull());
    QMdiSubWindow *child = window->openChild(QStringLiteral("RK_RKD"));
    QMenu *reference = form->findChild<QToolButton *>(QStringLiteral("reference"))->menu();
    auto pickOrders = [&](int key, const std::function<void(QWidget *)> &meanwhile) {
        QString title;
        QTimer::singleShot(0, [&] {
            // No modal widget means the menu action opened no picker, and the title stays empty.
            QWidget *picker = QApplication::activeModalWidget();
            if (!picker)
                return;
            title = picker->windowTitle();
            meanwhile(picker);
            QApplication::setActiveWindow(picker);
            QTest::keyClick(keyTarget(picker), Qt::Key(key), Qt::AltModifier);
            if (picker->isVisible())
                turnAway(picker);
        });
        reference->actions().first()->trigger();
        QCoreApplication::processEvents();
        return title;
    };

    form->action(QStringLiteral("new"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::New);
    messages.messages.clear();
    // Closing the stock-in's subwindow must fail while its picker is modal.
    EXPECT_EQ(pickOrders(Qt::Key_E, [&](QWidget *) { EXPECT_FALSE(child->close()) << "the picker is still open"; }),
              QStringLiteral("参考单据 - 订货单"));
    // Runs pending deferred deletes, so a stock-in deleted by a close would now leave the QPointer
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(form->session().lines().rowCount(), 1) << "the empty line is kept";

    pickOrders(Qt::Key_O, [](QWidget *picker) {
        QTableView *orders = picker->findChild<DataGrid *>()->view();
        // Makes the first order current before Alt+O chooses it.
        orders->setCurrentIndex(orders->model()->index(0, 0));
    });
    ASSERT_FALSE(form.isNull());
    ASSERT_GE(form->session().lines().rowCount(), 1);
    // The order's goods A001 fills the first line of the stock-in.
    EXPECT_EQ(form->session().lines().text(0, QStringLiteral("SPBM")), QStringLiteral("A001"));
    EXPECT_EQ(window->openChild(QStringLiteral("RK_RKD")), child);
}

} // namespace
