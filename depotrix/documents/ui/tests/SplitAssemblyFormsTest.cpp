/*
 * Drives the split and assembly documents through their forms: a stock-out line split in the
 * point-of-sale split dialog, that dialog's hot keys, the split form and the assembly form. Each
 * test reads stock back from KC_KCDTB with stockOf to check what auditing moved between the source
 * goods and their results or components. Modal dialogs are answered from timers started before the
 * triggering action, since trigger() does not return until they close.
 */
#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/ui/AssemblyForm.h"
#include "depotrix/documents/ui/GoodsHeaderPanel.h"
#include "depotrix/documents/ui/PointOfSaleSplitDialog.h"
#include "depotrix/documents/ui/SplitForm.h"
#include "depotrix/documents/ui/StockOutForm.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// setText alone does not emit editingFinished, so the signal is raised by hand to make the form
// act as if the user left the box.
void enterText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// Y200, a carton of beer costed by batch, splits into 12 bottles B002; SET1 is assembled from 2 B002.
class SplitAssemblyFormsTest : public documentstest::DocumentWindowTest {
protected:
    void fill(Database &db) override
    {
        db.exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, QY_FLAG) VALUES ('K01', '甲客户', 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) VALUES "
                               "('B002', '6900000000012', '啤酒', '瓶', 0, 3, 'A', 'T', 'PJ', '01'), "
                               "('Y200', '6900000000200', '啤酒整箱', '箱', 0, 30, 'A', 'T', 'PJZX', '01'), "
                               "('SET1', '6900000000300', '啤酒礼盒', '盒', 0, 0, 'M', 'T', 'PJLH', '01')"));
        // Y200 batch 20240308 holds 2 cartons worth 48, so one carton costs 24. B002 batch
        // 20240301 holds 5 bottles at cost 2.
        db.exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES "
                               "('01', 'B002', '20240301', 5, 10, 2), ('01', 'Y200', '20240308', 2, 48, 24)"));
        db.exec(QStringLiteral("INSERT INTO SP_SPLIT (SPBM, SPLIT_SPBM, SPMC, JLDW, SPLIT_NUM, CBBL, XH) "
                               "VALUES ('Y200', 'B002', '啤酒', '瓶', 12, 100, 1)"));
        db.exec(QStringLiteral("INSERT INTO SP_ASS (SPBM, ASS_SPBM, SPMC, JLDW, ASS_NUM, XH) VALUES ('SET1', 'B002', "
                               "'啤酒', '瓶', 2, 1)"));
    }
    void logIn(LoginState &s) override
    {
        s.menuRights = QStringLiteral("'YW','CK_CKD','KC_CLD','KC_ZZD'");
        s.docRights = documentstest::allDocumentRights({"CKD", "CLD", "ASS"});
        s.priceDecimals = 2;
        s.qtyDecimals = 2;
    }

    Decimal stockOf(const char *goods, const char *batch)
    {
        // Matches on goods and batch only, in any warehouse; an empty batch finds rows stored with
        // PH ''.
        return Decimal::fromText(dm.main()
                                     .scalar(QStringLiteral("SELECT KCSL FROM KC_KCDTB WHERE SPBM = ? AND PH = ?"),
                                             {QString::fromLatin1(goods), QString::fromLatin1(batch)})
                                     .toString());
    }
};

TEST_F(SplitAssemblyFormsTest, AStockOutLineIsSplitInTheDialogAndHoldsTheFirstResultGoodsAndBatch)
{
    auto *form = openFromMenu<StockOutForm>("CK_CKD");
    ASSERT_NE(form, nullptr);
    form->action(QStringLiteral("new"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::New);
    CachedDataSet &lines = form->session().lines();
    ASSERT_TRUE(form->session().lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("Y200")));
    // Puts the grid's current cell on the goods column of the Y200 line, which becomes the split's
    // source.
    form->grid()->view()->setCurrentIndex(
        form->grid()->view()->model()->index(0, lines.fieldIndex(QStringLiteral("SPBM"))));

    bool audited = false;
    QString source;
    // The split action opens its dialog modally, so a 20 ms timer keeps looking for it from inside
    // that dialog's event loop and answers it once it is visible.
    auto *poll = new QTimer(form);
    QObject::connect(poll, &QTimer::timeout, form, [&] {
        auto *dialog = form->findChild<PointOfSaleSplitDialog *>();
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        source = dialog->pointOfSale().session().header().text(0, QStringLiteral("SPBM"));
        dialog->audit();
        // Auditing is expected to close the dialog. If it stays open it is rejected, so that
        // trigger() still returns and the assertions below report the failure.
        audited = !dialog->isVisible();
        if (!audited)
            dialog->reject();
    });
    poll->start(20);
    form->action(QStringLiteral("split"))->trigger();

    EXPECT_EQ(source, QStringLiteral("Y200"));
    ASSERT_TRUE(audited) << messages.lastText().toStdString();
    EXPECT_EQ(stockOf("Y200", "20240308"), Decimal(1));
    // One of the two cartons was split, and its 12 bottles are booked in under the carton's batch
    // 20240308 rather than the bottles' own batch.
    EXPECT_EQ(stockOf("B002", "20240308"), Decimal(12));
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.text(0, QStringLiteral("SPBM")), QStringLiteral("B002"));
    EXPECT_EQ(lines.text(0, QStringLiteral("PH")), QStringLiteral("20240308"));
    // The price 2 is the carton's cost 24 spread over the 12 bottles at the full CBBL share of
    // 100.
    EXPECT_EQ(lines.decimal(0, QStringLiteral("DJ")), Decimal(2));
}

// The split opened from a stock-out line runs the hot keys of its own range: F4 stored as the picture
// key shows the source goods with the warehouse's stock, 203 goes to the quantity, 501 audits; the
// commands of controls the dialog does not have do nothing.
TEST_F(SplitAssemblyFormsTest, ThePointOfSaleSplitRunsTheHotKeysOfItsOwnRange)
{
    Database &db = dm.main();
    // Clearing GG_KEY_HOT leaves the picture item, XH 404, as the only hot key row. Its RANGE
    // column, quoted through the connection's dialect, names CLD_POS.
    db.exec(QStringLiteral("DELETE FROM GG_KEY_HOT"));
    db.exec(QStringLiteral(
                "INSERT INTO GG_KEY_HOT (XH, ITEM, MOD_VALUE, KEY_VALUE, %1) VALUES (404, '图片', 0, 115, 'CLD_POS,')")
                .arg(db.dialect().quoteIdentifier(QStringLiteral("RANGE"))));
    PointOfSaleSplitDialog dialog(dm, QStringLiteral("01"), QStringLiteral("主仓库"), QStringLiteral("Y200"),
                                  window.get());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_EQ(dialog.pointOfSale().session().header().text(0, QStringLiteral("SPBM")), QStringLiteral("Y200"));

    QString shown;
    // The picture opens as a modal window from the key press, so a zero-delay timer fires inside
    // its event loop, records its title and closes it.
    QTimer::singleShot(0, [&shown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = modal->windowTitle();
            modal->close();
        }
    });
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(dialog.panel()->quantityBox(), &f4);
    const QString caption = dm.state().goodsWord + QStringLiteral("图片(例) - 库存数量:");
    EXPECT_TRUE(shown.startsWith(caption)) << shown.toStdString();
    // The caption must carry a stock figure rather than end in 无.
    EXPECT_FALSE(shown.endsWith(QStringLiteral("无"))) << shown.toStdString();

    QApplication::setActiveWindow(&dialog); // back from the picture
    EXPECT_TRUE(dialog.runCommand(203));
    EXPECT_EQ(QApplication::focusWidget(), dialog.panel()->quantityBox());
    for (const int absent : {101, 102, 111, 161, 352, 701, 702})
        EXPECT_FALSE(dialog.runCommand(absent)) << absent;

    EXPECT_TRUE(dialog.runCommand(501)) << messages.lastText().toStdString();
    EXPECT_FALSE(dialog.isVisible());
    // Auditing closes the dialog and leaves a result on its point-of-sale part.
    EXPECT_TRUE(dialog.pointOfSale().result().has_value());
}

TEST_F(SplitAssemblyFormsTest, TheSplitFormTakesItsSourceInTheHeaderAndAuditsIt)
{
    auto *form = openFromMenu<SplitForm>("KC_CLD");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("拆零单"));
    form->action(QStringLiteral("new"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::New);
    enterText(form->panel()->goodsBox(), QStringLiteral("Y200"));
    // The batch box fills itself with the only batch of Y200 in stock.
    EXPECT_EQ(form->panel()->batchBox()->text(), QStringLiteral("20240308"));
    enterText(form->panel()->quantityBox(), QStringLiteral("2"));
    CachedDataSet &lines = form->session().lines();
    ASSERT_EQ(lines.rowCount(), 1);
    // Two cartons at 12 bottles each give 24 bottles, carrying the cartons' whole amount of 48.
    EXPECT_EQ(lines.decimal(0, QStringLiteral("SL")), Decimal(24));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("JE")), Decimal(48));
    form->action(QStringLiteral("audit"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::Audited) << messages.lastText().toStdString();
    EXPECT_EQ(stockOf("Y200", "20240308"), Decimal(0));
    // Both cartons leave batch 20240308, and all 24 bottles enter B002 under that same batch.
    EXPECT_EQ(stockOf("B002", "20240308"), Decimal(24));
}

TEST_F(SplitAssemblyFormsTest, TheAssemblyFormBuildsItsComponentsAndAuditsThem)
{
    auto *form = openFromMenu<AssemblyForm>("KC_ZZD");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("组装单"));
    form->action(QStringLiteral("new"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::New);
    enterText(form->panel()->goodsBox(), QStringLiteral("SET1"));
    enterText(form->panel()->quantityBox(), QStringLiteral("2"));
    CachedDataSet &lines = form->session().lines();
    ASSERT_EQ(lines.rowCount(), 1);
    // Two sets at 2 bottles each need 4 bottles.
    EXPECT_EQ(lines.decimal(0, QStringLiteral("SL")), Decimal(4));
    // The set's amount is the 4 bottles at batch 20240301's cost of 2. Its price is 8 over the 2
    // sets.
    EXPECT_EQ(form->session().header().decimal(0, QStringLiteral("JE")), Decimal(8));
    EXPECT_EQ(form->session().header().decimal(0, QStringLiteral("DJ")), Decimal(4));
    form->action(QStringLiteral("audit"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::Audited) << messages.lastText().toStdString();
    EXPECT_EQ(stockOf("B002", "20240301"), Decimal(1));
    // The 4 bottles leave batch 20240301, taking it from 5 down to 1, and the 2 sets are booked
    // with an empty batch.
    EXPECT_EQ(stockOf("SET1", ""), Decimal(2));
}

} // namespace
