/*
 * Drives the stock report forms through the main window's menu items against a small seeded
 * database and checks the grid rows they compute, the messages they raise and the forms they open
 * from one another. Each test opens a form with openFromMenu, triggers its compute action and
 * reads the CachedDataSet behind its DataGrid. A form opened by another form's command is then
 * looked up under its menu item with openedForm. Modal dialogs block inside the call that shows
 * them, so each one is answered by an answerModal handler or a zero-delay timer set up before that
 * call. Most tests end by expecting the message collector to be empty, so an unexpected message
 * fails them.
 */
#include "depotrix/reports/ui/CurrentStockForm.h"
#include "depotrix/reports/ui/GoodsLedgerForm.h"
#include "depotrix/reports/ui/MovementReportForm.h"
#include "depotrix/reports/ui/StockAlarmForm.h"
#include "depotrix/reports/ui/StockAnalysisForm.h"
#include "depotrix/reports/ui/StockSharesDialog.h"
#include "depotrix/reports/ui/tests/ReportWindowTest.h"
#include "depotrix/reports/ui/TransferDetailForm.h"

#include "depotrix/reports/tests/StockDocuments.h"

#include "depotrix/documents/ui/StockAdjustmentDialog.h"
#include "depotrix/masterdata/ui/DialogCodePicker.h"
#include "depotrix/masterdata/ui/GoodsPickerDialog.h"
#include "depotrix/masterdata/ui/GoodsPictureDialog.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/GridLayoutDialog.h"
#include "depotrix/tests/endtoend/ModalAnswer.h"

#include "testsupport/WidgetInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace stockdocs;

class ReportFormsTest : public reportstest::ReportWindowTest {
protected:
    // Seeds one enabled top-level warehouse 01, goods A with no category, goods AB in category 01
    // with a minimum stock of 5, and today's receipt R1 of 10 units of A worth 100. Later
    // expectations come from these figures: A closes at 10 with an amount of 100, and AB's alarm
    // difference is 5 (minimum 5 against no stock).
    void fill(Database &db) override
    {
        db.exec(QStringLiteral("insert into BM_CK (BM, MC, CC, QY_FLAG) values ('01', '总仓', 0, 'T')"));
        db.exec(QStringLiteral("insert into BM_SP (BM, MC) values ('A', '螺丝')"));
        db.exec(
            QStringLiteral("insert into BM_SP (BM, MC, LB, MIN_KC, QY_FLAG) values ('AB', '长螺丝', '01', 5, 'T')"));
        insert(db, {"RKD", "R1", QDate::currentDate(), "01", {}, {}, {{"A", 10, 100}}});
    }

    // Linear scan of the SPBM column that returns the first matching row, or -1 when the code is
    // absent; callers assert the result is not negative.
    static int rowOf(CachedDataSet *table, const QString &code)
    {
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->text(r, QStringLiteral("SPBM")) == code)
                return r;
        return -1;
    }

    // 货品库存分析表 computed, its row of `code` chosen, and 台帐[T] clicked: the ledger it opens.
    GoodsLedgerForm *ledgerFromAnalysisRow(const QString &code)
    {
        // Each step that cannot go on returns nullptr, so the caller's ASSERT_NE reports the
        // failure instead of crashing on a null form.
        auto *analysis = openFromMenu<StockAnalysisForm>(QStringLiteral("KC_KCFX"));
        if (!analysis)
            return nullptr;
        analysis->computeAction()->trigger();
        const int row = rowOf(analysis->grid()->dataSet(), code);
        if (row < 0)
            return nullptr;
        // The ledger command acts on the grid's current row, so the row is made current on column
        // 0 before the action is triggered.
        analysis->grid()->view()->setCurrentIndex(analysis->grid()->view()->model()->index(row, 0));
        analysis->findChild<QAction *>(QStringLiteral("tbTZ"))->trigger();
        // The ledger is looked up by its menu item in the window, not taken from the action, so
        // the test also proves it was opened as a window child.
        return reportstest::openedForm<GoodsLedgerForm>(*window, QStringLiteral("KC_TZ"));
    }
};

TEST_F(ReportFormsTest, TheStockAnalysisOpensFromItsMenuItemAndFillsOnCompute)
{
    auto *form = openFromMenu<StockAnalysisForm>(QStringLiteral("KC_KCFX"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("货品库存分析表"));
    const PeriodStockRequest request = form->request();
    // The default period runs from the first day of the current month to today, and warehouse and
    // category both default to the "%" wildcard.
    EXPECT_EQ(request.from, QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    EXPECT_EQ(request.to, QDate::currentDate());
    EXPECT_EQ(request.warehouse, QStringLiteral("%"));
    EXPECT_EQ(request.category, QStringLiteral("%"));
    CachedDataSet *table = form->grid()->dataSet();
    EXPECT_EQ(table->rowCount(), 0) << "nothing is computed before 汇总";

    form->computeAction()->trigger();
    const int a = rowOf(table, QStringLiteral("A"));
    ASSERT_GE(a, 0);
    EXPECT_EQ(table->decimal(a, QStringLiteral("JCSL")), Decimal(10));
    // The last row is the total row; its label sits in the goods-name column SPMC.
    EXPECT_EQ(table->text(table->rowCount() - 1, QStringLiteral("SPMC")), QStringLiteral("合  计"));
    // The label of the opening-quantity column QCSL keeps its two parts joined by a vertical bar.
    EXPECT_EQ(table->field(QStringLiteral("QCSL")).label, QStringLiteral("期初|数量"));

    // The display choice applies without a new computation: A has no stock row, so all of its
    // closing stock differs: it stays, and so does the total row with the same difference.
    form->displayChoice()->button(2)->click();
    // Two rows remain: A and the total row.
    EXPECT_EQ(table->rowCount(), 2);
    // A's computed closing stock is 10 and there is no stock-table row for it, so the difference
    // KCCY is 0 - 10 = -10.
    EXPECT_EQ(table->decimal(rowOf(table, QStringLiteral("A")), QStringLiteral("KCCY")), Decimal(-10));
    EXPECT_TRUE(messages.messages.isEmpty());

    // Reopened after closing, it starts again with nothing computed.
    window->openChild(QStringLiteral("KC_KCFX"))->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form = openFromMenu<StockAnalysisForm>(QStringLiteral("KC_KCFX"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->grid()->dataSet()->rowCount(), 0);
}

TEST_F(ReportFormsTest, TheMovementReportOpensFromItsMenuItemAndFillsOnCompute)
{
    // The movement report takes the same path: open from its menu item, then fill only on compute.
    auto *form = openFromMenu<MovementReportForm>(QStringLiteral("KC_ZJBDB"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("货品增减变动表"));
    form->computeAction()->trigger();
    CachedDataSet *table = form->grid()->dataSet();
    const int a = rowOf(table, QStringLiteral("A"));
    ASSERT_GE(a, 0);
    // RK holds the quantity received in the period, which is R1's 10 units of A.
    EXPECT_EQ(table->decimal(a, QStringLiteral("RK")), Decimal(10));

    // Unlike the analysis form's display choice, switching to amount mode needs a new computation
    // before QM shows A's closing amount of 100.
    form->modeChoice()->button(int(MovementMode::Amount))->click();
    form->computeAction()->trigger();
    EXPECT_EQ(table->decimal(rowOf(table, QStringLiteral("A")), QStringLiteral("QM")), Decimal(100));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ReportFormsTest, ADatabaseErrorWhileComputingIsReportedAndTheGridStaysUsable)
{
    auto *form = openFromMenu<StockAnalysisForm>(QStringLiteral("KC_KCFX"));
    ASSERT_NE(form, nullptr);
    // Dropping a table the computation reads makes it fail inside the database layer.
    dm.main().exec(QStringLiteral("drop table CKD_MX"));
    form->computeAction()->trigger();
    // Exactly one message is expected, and it must start with the computation-failure prefix
    // followed by the reason.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("汇总失败！原因：")))
        << messages.lastText().toStdString();
    // After a failure the grid must be enabled again and no override cursor left on the
    // application, so the busy state is undone on the error path too.
    EXPECT_TRUE(form->grid()->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ReportFormsTest, TheGoodsLedgerOpensFromItsMenuItemAndFillsForTheChosenGoods)
{
    auto *form = openFromMenu<GoodsLedgerForm>(QStringLiteral("KC_TZ"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("货品进出流水帐"));
    // Both A and AB match the typed "A", which is why the goods choice then holds two entries.
    testsupport::typeAndEnter(form->goodsSearch(), QStringLiteral("A")); // the Enter fills the list
    // The search box keeps the focus after Enter.
    ASSERT_EQ(QApplication::focusWidget(), form->goodsSearch());
    EXPECT_EQ(form->goodsChoice()->count(), 2);
    // The batch choice starts on its "all batches" entry.
    EXPECT_EQ(form->batchChoice()->currentText(), QStringLiteral("全部"));
    form->computeAction()->trigger();
    CachedDataSet *table = form->grid()->dataSet();
    // One ledger row for R1 and one total row, whose label sits in the LX column.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->text(0, QStringLiteral("ID")), QStringLiteral("R1"));
    EXPECT_EQ(table->decimal(0, QStringLiteral("JCSL")), Decimal(10));
    EXPECT_EQ(table->text(1, QStringLiteral("LX")), QStringLiteral("合  计"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ReportFormsTest, TheStockAnalysisOpensTheLedgerOfItsRowsExactGoods)
{
    // With R2 adding a receipt of AB, the code "A" matches two goods, so the ledger must be set to
    // exactly A, not to the first partial match.
    insert(dm.main(), {"RKD", "R2", QDate::currentDate(), "01", {}, {}, {{"AB", 1, 1}}});
    auto *ledger = ledgerFromAnalysisRow(QStringLiteral("A"));
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->goodsChoice()->currentData().toString(), QStringLiteral("A"));
    // lastRequest shows the goods code the ledger actually computed for, not only what its combo
    // box shows.
    EXPECT_EQ(ledger->ledger().lastRequest().goods.code, QStringLiteral("A"));
    EXPECT_EQ(ledger->grid()->dataSet()->rowCount(), 2);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The rows shown stand under the filters they were computed for. The ledger opened on A and then
// turned to AB by its goods box shows nothing of A's, and 更新库存 has nothing to write.
TEST_F(ReportFormsTest, AFilterChangedAfterAComputationEmptiesTheRowsUntilTheNext)
{
    auto *ledger = ledgerFromAnalysisRow(QStringLiteral("A"));
    ASSERT_NE(ledger, nullptr);
    auto *analysis = reportstest::openedForm<StockAnalysisForm>(*window, QStringLiteral("KC_KCFX"));
    ASSERT_NE(analysis, nullptr);
    // Computing on warehouse 01 gives R1's row plus the total row.
    ledger->setWarehouse(QStringLiteral("01"));
    ledger->computeAction()->trigger();
    CachedDataSet *rows = ledger->grid()->dataSet();
    ASSERT_EQ(rows->rowCount(), 2);
    // The stock-table row count is taken now so the test can prove the later update command writes
    // nothing.
    const int stockRows = dm.main().scalar(QStringLiteral("select count(*) from KC_KCDTB")).toInt();

    // Typing a new goods code changes the filter, which must empty the rows computed for A.
    ledger->goodsSearch()->clear();
    testsupport::typeAndEnter(ledger->goodsSearch(), QStringLiteral("AB"));
    EXPECT_EQ(ledger->goodsChoice()->currentText(), QStringLiteral("AB 长螺丝"));
    EXPECT_EQ(rows->rowCount(), 0);
    // 更新库存 on empty rows must raise no message and leave the stock-table row count unchanged.
    ledger->findChild<QAction *>(QStringLiteral("tbUpdateKC"))->trigger();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(dm.main().scalar(QStringLiteral("select count(*) from KC_KCDTB")).toInt(), stockRows);
    // The next computation runs for the newly chosen goods AB.
    ledger->computeAction()->trigger();
    EXPECT_EQ(ledger->ledger().lastRequest().goods.code, QStringLiteral("AB"));

    // The common filters and a report's own choices alike.
    const struct {
        ReportForm *form;
        std::function<void()> change;
    } cases[] = {
        {analysis, [analysis] { analysis->setWarehouse(QStringLiteral("01")); }},
        {ledger, [ledger] { ledger->batchChoice()->setCurrentIndex(-1); }},
        {ledger, [ledger] { ledger->setPeriod(QDate(2020, 1, 1), QDate::currentDate()); }},
    };
    // Each form is recomputed first so there are rows that the change must then clear.
    for (const auto &c : cases) {
        c.form->computeAction()->trigger();
        ASSERT_GT(c.form->grid()->dataSet()->rowCount(), 0) << c.form->windowTitle().toStdString();
        c.change();
        EXPECT_EQ(c.form->grid()->dataSet()->rowCount(), 0) << c.form->windowTitle().toStdString();
    }
    // The detail form's display choice is one of its own filters, and changing it must clear the
    // computed rows too.
    auto *detail = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCMXB"));
    ASSERT_NE(detail, nullptr);
    dm.main().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) values ('01', 'A', '', "
                                  "10, 100, 10)"));
    detail->computeAction()->trigger();
    ASSERT_GT(detail->grid()->dataSet()->rowCount(), 0);
    detail->displayChoice()->setCurrentIndex(0);
    EXPECT_EQ(detail->grid()->dataSet()->rowCount(), 0);
}

TEST_F(ReportFormsTest, TheCurrentStockReportsOpenFromTheirMenuItemsAndFill)
{
    // One stock row for A in 01: 10 units worth 100.
    dm.main().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values ('01', 'A', '', 10, 100)"));
    const struct {
        const char *item;
        const char *title;
    } reports[] = {{"KC_KCHZB", "货品库存汇总表"}, {"KC_KCMXB", "货品库存明细表"}};
    // Summary and detail are both expected to show A's row followed by the total row, whose label
    // sits in the BM column.
    for (const auto &r : reports) {
        SCOPED_TRACE(r.item);
        auto *form = openFromMenu<CurrentStockForm>(QString::fromLatin1(r.item));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(r.title));
        form->computeAction()->trigger();
        CachedDataSet *table = form->grid()->dataSet();
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->text(0, QStringLiteral("BM")), QStringLiteral("A"));
        EXPECT_EQ(table->decimal(0, QStringLiteral("KCSL")), Decimal(10));
        EXPECT_EQ(table->text(1, QStringLiteral("BM")), QStringLiteral("合  计"));
        // The row's ledger opens from here too.
        form->grid()->view()->setCurrentIndex(form->grid()->view()->model()->index(0, 0));
        // openLedger works from the current row, so the ledger is expected to compute on that
        // row's warehouse 01.
        form->openLedger();
        // From the second report on, the KC_TZ ledger is already open; openedForm returns that
        // same window, now set to the new row.
        auto *ledger = reportstest::openedForm<GoodsLedgerForm>(*window, QStringLiteral("KC_TZ"));
        ASSERT_NE(ledger, nullptr);
        EXPECT_EQ(ledger->ledger().lastRequest().warehouse, QStringLiteral("01"));
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ReportFormsTest, TheLedgerOfAStockRowComputesOnTheRowsWarehouse)
{
    // 02 was disabled while it still holds 7; 0101 sits under 01.
    dm.main().exec(QStringLiteral(
        "insert into BM_CK (BM, MC, CC, QY_FLAG) values ('02', '旧仓', 0, 'F'), ('0101', '一库', 1, 'T')"));
    // R2 and R3 give 02 and 0101 their own movements of A (7 and 3) so each ledger's closing
    // quantity shows which warehouse it computed on.
    insert(dm.main(), {"RKD", "R2", QDate::currentDate(), "02", {}, {}, {{"A", 7, 70}}});
    insert(dm.main(), {"RKD", "R3", QDate::currentDate(), "0101", {}, {}, {{"A", 3, 30}}});
    dm.main().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values "
                                  "('01', 'A', '', 10, 100), ('02', 'A', '', 7, 70), ('0101', 'A', '', 3, 30)"));
    // Finds the row of a warehouse code in CKBM, makes it current, opens its ledger and returns
    // that form's GoodsLedger, or nullptr after recording a failure when no row or no ledger is
    // found.
    const auto ledgerOfRow = [this](CurrentStockForm *form, const QString &warehouse) -> GoodsLedger * {
        CachedDataSet *table = form->grid()->dataSet();
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->text(r, QStringLiteral("CKBM")) == warehouse) {
                form->grid()->view()->setCurrentIndex(form->grid()->view()->model()->index(r, 0));
                form->openLedger();
                auto *ledger = reportstest::openedForm<GoodsLedgerForm>(*window, QStringLiteral("KC_TZ"));
                return ledger ? &ledger->ledger() : nullptr;
            }
        ADD_FAILURE() << "no row of " << warehouse.toStdString();
        return nullptr;
    };
    auto *summary = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCHZB"));
    ASSERT_NE(summary, nullptr);
    summary->computeAction()->trigger();
    // The ledger of the disabled warehouse 02 is expected to compute on 02 and close at its 7
    // units.
    GoodsLedger *ledger = ledgerOfRow(summary, QStringLiteral("02"));
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->lastRequest().warehouse, QStringLiteral("02"));
    EXPECT_EQ(ledger->closingQuantity(), Decimal(7));

    // An operator with right on 01 chooses 01 and opens the ledger of the 0101 row.
    for (const char *item : {"KC_TZ", "KC_KCHZB"})
        window->openChild(QString::fromLatin1(item))->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The rights are lists of quoted codes joined by commas; applyMenuRights makes the window take
    // the new menu rights.
    dm.state().currentLoginName = QStringLiteral("op");
    dm.state().warehouseRights = QStringLiteral("'01'");
    dm.state().menuRights = QStringLiteral("'KC_KCHZB','KC_TZ'");
    window->applyMenuRights();
    summary = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCHZB"));
    ASSERT_NE(summary, nullptr);
    summary->setWarehouse(QStringLiteral("01"));
    summary->computeAction()->trigger();
    // Choosing 01 shows its child 0101 as a row of its own; its ledger must compute on 0101 alone
    // and close at 3, not on 01 with its 10 units.
    ledger = ledgerOfRow(summary, QStringLiteral("0101"));
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->lastRequest().warehouse, QStringLiteral("0101"));
    EXPECT_EQ(ledger->closingQuantity(), Decimal(3));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

TEST_F(ReportFormsTest, WithoutTheLedgersMenuRightLedgerDoesNothingAndSaysNothing)
{
    dm.main().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values ('01', 'A', '', 10, 100)"));
    dm.state().currentLoginName = QStringLiteral("op");
    dm.state().warehouseRights = QStringLiteral("'01'");
    // The operator's menu rights name the summary but not KC_TZ, the ledger.
    dm.state().menuRights = QStringLiteral("'KC_KCHZB'");
    window->applyMenuRights();
    auto *summary = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCHZB"));
    ASSERT_NE(summary, nullptr);
    summary->computeAction()->trigger();
    summary->grid()->view()->setCurrentIndex(summary->grid()->view()->model()->index(0, 0));
    summary->openLedger();
    // No ledger window opened, and the check on the next line expects no message either.
    EXPECT_EQ(window->openChild(QStringLiteral("KC_TZ")), nullptr);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

TEST_F(ReportFormsTest, ReportsOfOneDaysBusinessOpenOnTheServerDate)
{
    // The login state's server date is set to a day other than the client's, so a report opening
    // on the client's current date would fail.
    dm.state().serverDate = QDate(2026, 12, 14);
    for (const char *item : {"KC_DBMXB", "DH_HZB", "SG_HZB", "RK_HZB", "CK_HZB", "CX_FindDJ"}) {
        SCOPED_TRACE(item);
        auto *form = openFromMenu<ReportForm>(QString::fromLatin1(item));
        ASSERT_NE(form, nullptr);
        // Each of these one-day reports opens with both ends of its period on the server date.
        EXPECT_EQ(form->request().from, QDate(2026, 12, 14));
        EXPECT_EQ(form->request().to, QDate(2026, 12, 14));
    }
}

TEST_F(ReportFormsTest, AReportThatCannotComputeSaysWhy)
{
    auto *analysis = openFromMenu<StockAnalysisForm>(QStringLiteral("KC_KCFX"));
    ASSERT_NE(analysis, nullptr);
    // The end date lies before the start date.
    analysis->setPeriod(QDate(2026, 12, 14), QDate(2026, 12, 1));
    analysis->computeAction()->trigger();
    EXPECT_EQ(messages.lastText(), QStringLiteral("截止日期不能早于起始日期！"));
    // The refused computation leaves no rows.
    EXPECT_EQ(analysis->grid()->dataSet()->rowCount(), 0);

    messages.messages.clear();
    auto *ledger = openFromMenu<GoodsLedgerForm>(QStringLiteral("KC_TZ"));
    ASSERT_NE(ledger, nullptr);
    // A ledger with no goods chosen refuses to compute and says so.
    ledger->computeAction()->trigger();
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先选择货品！"));
}

TEST_F(ReportFormsTest, ADoubleClickOnAGoodsRowShowsItsPicture)
{
    // A second warehouse and the transfer T1 of 1 unit of A from 01 to 02 give the transfer detail
    // report a row to show.
    dm.main().exec(QStringLiteral("insert into BM_CK (BM, MC, CC, QY_FLAG) values ('02', '分仓', 0, 'T')"));
    dm.main().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values ('01', 'A', '', 10, 100)"));
    insert(dm.main(), {"DBD", "T1", QDate::currentDate(), "01", "02", {}, {{"A", 1, 10}}});
    // Each report names the column holding the goods code and the goods expected in it; the alarm
    // report uses AB, the only goods below its minimum stock.
    const struct {
        const char *item;
        const char *goodsField;
        const char *goods;
    } reports[] = {{"KC_KCFX", "SPBM", "A"}, {"KC_ZJBDB", "SPBM", "A"}, {"KC_KCHZB", "BM", "A"},
                   {"KC_KCMXB", "BM", "A"},  {"KC_KCBJ", "SPBM", "AB"}, {"KC_DBMXB", "SPBM", "A"},
                   {"RK_MXB", "SPBM", "A"}};
    for (const auto &r : reports) {
        SCOPED_TRACE(r.item);
        auto *form = openFromMenu<ReportForm>(QString::fromLatin1(r.item));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->grid()->toolTip(), QStringLiteral("双击－显示图例(片)"));
        // The transfer detail is computed for source warehouse 01, where T1 starts.
        if (auto *transfers = qobject_cast<TransferDetailForm *>(form))
            transfers->sourceBox()->setCurrentIndex(transfers->sourceBox()->findData(QStringLiteral("01")));
        form->computeAction()->trigger();
        CachedDataSet *table = form->grid()->dataSet();
        // The timer's context object is the local guard: if the double-click opens a picture
        // dialog, the timer fires inside its modal loop, reads the goods code and rejects it; if
        // nothing opens, guard is destroyed on return, the timer never fires and shown stays
        // empty.
        const auto pictureOfRow = [form](int row) {
            QString shown;
            QObject guard;
            QTimer::singleShot(0, &guard, [&shown] {
                if (auto *dialog = qobject_cast<GoodsPictureDialog *>(QApplication::activeModalWidget())) {
                    shown = dialog->pictures().goodsCode();
                    dialog->reject();
                }
            });
            QTableView *view = form->grid()->view();
            emit view->doubleClicked(view->model()->index(row, 0));
            return shown;
        };
        int goodsRow = -1;
        // The last row holding the expected goods is chosen.
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->text(row, QString::fromLatin1(r.goodsField)) == QString::fromLatin1(r.goods))
                goodsRow = row;
        ASSERT_GE(goodsRow, 0);
        EXPECT_EQ(pictureOfRow(goodsRow), QString::fromLatin1(r.goods));
        // The total row names no goods.
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->text(row, QString::fromLatin1(r.goodsField)) == QStringLiteral("合  计")
                || table->text(row, QString::fromLatin1(r.goodsField)).isEmpty()) {
                EXPECT_EQ(pictureOfRow(row), QString());
            }
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

TEST_F(ReportFormsTest, TheStockReportsKeepTheOperatorsColumnLayout)
{
    // The column layout is kept per user code, so a user code is set first.
    dm.state().currentUserCode = QStringLiteral("001");
    const struct {
        const char *item;
        const char *key;
    } reports[] = {{"KC_KCHZB", "FormKc001"}, {"KC_KCMXB", "FormKc008"}, {"KC_KCBJ", "FormKc003"}};
    for (const auto &r : reports) {
        SCOPED_TRACE(r.item);
        auto *form = openFromMenu<ReportForm>(QString::fromLatin1(r.item));
        ASSERT_NE(form, nullptr);
        QAction *columns = form->findChild<QAction *>(QStringLiteral("tbBL"));
        ASSERT_NE(columns, nullptr);
        EXPECT_EQ(columns->text(), QStringLiteral("表栏[&B]"));
        // The first column renamed and saved: stored under the report's own key, shown when it opens again.
        answerModal<GridLayoutDialog>([](GridLayoutDialog *dialog) {
            CachedDataSet &rows = dialog->editor().rows();
            rows.setValue(0, QStringLiteral("DisplayName_New"), QStringLiteral("自定栏"));
            dialog->saveButton()->click();
            dialog->accept();
        });
        columns->trigger();
        // The saved name must sit in GG_TB_GS under the report's key with XH 0, the first column.
        EXPECT_EQ(dm.main()
                      .scalar(QStringLiteral("select DisplayName_New from GG_TB_GS where BBName = ? and XH = 0"),
                              {QString::fromLatin1(r.key)})
                      .toString(),
                  QStringLiteral("自定栏"));
        window->openChild(QString::fromLatin1(r.item))->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form = openFromMenu<ReportForm>(QString::fromLatin1(r.item));
        ASSERT_NE(form, nullptr);
        // After reopening, the first column's header carries the saved name.
        EXPECT_EQ(form->grid()->view()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("自定栏"));
    }
}

TEST_F(ReportFormsTest, ChoosingACategoryInTheTreeComputesTheStockReportsForIt)
{
    // Two enabled level-1 categories, 01 and 02, and goods T in 02; AB sits in 01 and A in none.
    dm.main().exec(QStringLiteral("insert into BM_SPLB (BM, MC, FL, CC, QY_FLAG) values ('01', '五金', '*', 1, 'T'), "
                                  "('02', '工具', '*', 1, 'T')"));
    dm.main().exec(
        QStringLiteral("insert into BM_SP (BM, MC, LB, MIN_KC, QY_FLAG) values ('T', '锤子', '02', 9, 'T')"));
    dm.main().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values "
                                  "('01', 'A', '', 10, 100), ('01', 'AB', '', 4, 40), ('01', 'T', '', 1, 5)"));
    const struct {
        const char *item;
        const char *goodsField;
    } reports[] = {{"KC_KCHZB", "BM"}, {"KC_KCMXB", "BM"}, {"KC_KCBJ", "SPBM"}};
    for (const auto &r : reports) {
        SCOPED_TRACE(r.item);
        auto *form = openFromMenu<ReportForm>(QString::fromLatin1(r.item));
        ASSERT_NE(form, nullptr);
        QTreeWidget *tree = form->categoryTree();
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("货品类别"));
        CachedDataSet *table = form->grid()->dataSet();
        EXPECT_EQ(table->rowCount(), 0) << "nothing is computed before a choice";
        // Lists the goods codes of all rows with the total label removed.
        const auto goodsShown = [&] {
            QStringList goods;
            for (int row = 0; row < table->rowCount(); ++row)
                goods << table->text(row, QString::fromLatin1(r.goodsField));
            goods.removeAll(QStringLiteral("合  计"));
            return goods;
        };
        // The root's children are expected in category order, so child 1 is 02.
        QTreeWidgetItem *tools = tree->topLevelItem(0)->child(1);
        ASSERT_NE(tools, nullptr);
        // Choosing a tree item computes at once with that category: 02 gives only T.
        tree->setCurrentItem(tools);
        EXPECT_EQ(form->request().category, QStringLiteral("02"));
        EXPECT_EQ(goodsShown(), QStringList{QStringLiteral("T")});
        // Child 0 is category 01, which holds only AB; A, having no category, is left out.
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        EXPECT_EQ(goodsShown(), QStringList{QStringLiteral("AB")});
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

TEST_F(ReportFormsTest, TheQuickGoodsFilterNarrowsTheStockRowsShown)
{
    // Goods T with the initials CZ, which the initials filter matches later.
    dm.main().exec(QStringLiteral("insert into BM_SP (BM, MC, JP, QY_FLAG) values ('T', '锤子', 'CZ', 'T')"));
    dm.main().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values "
                                  "('01', 'A', '', 10, 100), ('01', 'AB', '', 4, 40), ('01', 'T', '', 1, 5)"));
    for (const char *item : {"KC_KCHZB", "KC_KCMXB"}) {
        SCOPED_TRACE(item);
        auto *form = openFromMenu<ReportForm>(QString::fromLatin1(item));
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->goodsFilterField(), nullptr);
        form->computeAction()->trigger();
        CachedDataSet *table = form->grid()->dataSet();
        // The filter hides rows in the view rather than removing them from the data set, so only
        // rows the view does not hide are collected.
        const auto shown = [&] {
            QStringList goods;
            for (int row = 0; row < table->rowCount(); ++row)
                if (!form->grid()->view()->isRowHidden(row))
                    goods << table->text(row, QStringLiteral("BM"));
            return goods;
        };
        // Filtering on "长" leaves only AB's name matching, and the total row stays.
        form->goodsFilterText()->setText(QStringLiteral("长"));
        EXPECT_EQ(shown(), (QStringList{QStringLiteral("AB"), QStringLiteral("合  计")})) << "the total row stays";
        form->computeAction()->trigger();
        EXPECT_EQ(shown(), (QStringList{QStringLiteral("AB"), QStringLiteral("合  计")}))
            << "a new computation keeps it";
        // Switching the filter field clears its text, so all four rows (A, AB, T and the total)
        // show again.
        form->goodsFilterField()->setCurrentText(QStringLiteral("简拼"));
        EXPECT_TRUE(form->goodsFilterText()->text().isEmpty()) << "another field starts a new filter";
        EXPECT_EQ(shown().size(), 4);
        // Lowercase "cz" matches T's initials "CZ", so the match ignores case.
        form->goodsFilterText()->setText(QStringLiteral("cz"));
        EXPECT_EQ(shown(), (QStringList{QStringLiteral("T"), QStringLiteral("合  计")}));
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

TEST_F(ReportFormsTest, ADoubleClickInTheBatchDetailAdjustsThatBatch)
{
    // Goods P is flagged for batch handling and holds two batches in 01: B1 with 5 units and B2
    // with 3.
    dm.main().exec(QStringLiteral("insert into BM_SP (BM, MC, CB_FLAG, QY_FLAG) values ('P', '药品', 'A', 'T')"));
    dm.main().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values "
                                  "('01', 'P', 'B1', 5, 50), ('01', 'P', 'B2', 3, 30)"));
    auto *summary = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCHZB"));
    ASSERT_NE(summary, nullptr);
    summary->computeAction()->trigger();
    // P is expected to be the summary's first row, which is then made current for the batch list.
    ASSERT_EQ(summary->grid()->dataSet()->text(0, QStringLiteral("BM")), QStringLiteral("P"));
    summary->grid()->view()->setCurrentIndex(summary->grid()->view()->model()->index(0, 0));
    // The batch list's second row opens the adjustment of batch B2 alone.
    const auto adjustedBatches = [&](bool opens) {
        QStringList batches;
        QString hint;
        answerModal<StockSharesDialog>([&](StockSharesDialog *list) {
            hint = list->grid()->toolTip();
            if (opens)
                answerModal<StockAdjustmentDialog>([&](StockAdjustmentDialog *adjustment) {
                    for (int row = 0; row < adjustment->adjustment().rows().rowCount(); ++row)
                        batches << adjustment->adjustment().rows().text(row, QStringLiteral("PH"));
                });
            QTableView *view = list->grid()->view();
            emit view->doubleClicked(view->model()->index(1, 0));
        });
        summary->showBatches();
        EXPECT_EQ(hint, QStringLiteral("双击－库存调整"));
        return batches;
    };
    // Only B2 is expected, so the adjustment covers the double-clicked batch alone.
    EXPECT_EQ(adjustedBatches(true), QStringList{QStringLiteral("B2")});
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();

    // Without the right 库存调整 the operator is told so and nothing opens.
    dm.state().currentLoginName = QStringLiteral("op");
    dm.state().otherRights = QStringLiteral("'SEE_CB'");
    adjustedBatches(false);
    // No adjustment handler was registered, so the batch list's double-click must open nothing
    // that stays open, and the last message must be the refusal.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("对不起，您没有["))) << messages.lastText().toStdString();
}

TEST_F(ReportFormsTest, TheStockAlarmOpensFromItsMenuItemAndFills)
{
    auto *form = openFromMenu<StockAlarmForm>(QStringLiteral("KC_KCBJ"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("货品库存报警表"));
    form->computeAction()->trigger();
    CachedDataSet *table = form->grid()->dataSet();
    // Only AB has a minimum stock, so it is the single row; its difference CY is 5 - 0 = 5.
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->text(0, QStringLiteral("SPBM")), QStringLiteral("AB"));
    EXPECT_EQ(table->decimal(0, QStringLiteral("CY")), Decimal(5));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(ReportFormsTest, TheGoodsPickersPopUpMenuOpensTheGoodsReportsOfItsRow)
{
    // AB holds 4 units in warehouse 01, which the stock distribution is expected to show as
    // "总仓=4".
    dm.main().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values ('01', 'AB', '', 4, 40)"));
    // A goods picker built directly on the stack with its own code picker, parented to the main
    // window.
    GoodsPickerDialog picker(dm, std::make_unique<DialogCodePicker>(dm.main(), dm.messages(), nullptr), {},
                             window.get());
    picker.show();
    CachedDataSet &rows = picker.goods().rows();
    int row = 0;
    // Scans for AB's row; the assertion after the loop fails if it is absent.
    while (row < rows.rowCount() && rows.text(row, QStringLiteral("BM")) != u"AB")
        ++row;
    ASSERT_LT(row, rows.rowCount());
    picker.setCurrentRow(row);

    // The stock distribution's title is built from the login state's goods word, so the expected
    // title uses the same value.
    const QString word = dm.state().goodsWord;
    const struct {
        const char *action;
        QString title;
    } cases[] = {{"库存分布(&K)", word + QStringLiteral("库存分布(") + word + QStringLiteral(":长螺丝)")},
                 {"入库记录(&R)", QStringLiteral("入库记录(仓库:全部  商品:长螺丝)")},
                 {"出库记录(&C)", QStringLiteral("出库记录(仓库:全部  商品:长螺丝)")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        QAction *action = nullptr;
        // Each action is found by its exact text including the mnemonic; the last match wins.
        for (QAction *a : picker.reportMenu()->actions())
            if (a->text() == QString::fromUtf8(c.action))
                action = a;
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        QString title;
        QStringList shares;
        // The timer fires inside whichever modal window the action shows, records its title and,
        // for the stock distribution, its warehouse=quantity pairs, then closes it; when no modal
        // window is active it does nothing.
        QTimer::singleShot(0, [&] {
            QWidget *shown = QApplication::activeModalWidget();
            if (!shown)
                return;
            title = shown->windowTitle();
            if (auto *dialog = qobject_cast<StockSharesDialog *>(shown))
                for (int r = 0; r < dialog->table().rowCount(); ++r)
                    shares << dialog->table().text(r, QStringLiteral("MC")) + u'='
                                  + dialog->table().text(r, QStringLiteral("SL"));
            shown->close();
        });
        action->trigger();
        EXPECT_EQ(title, c.title);
        if (title.contains(QStringLiteral("库存分布"))) {
            EXPECT_EQ(shares, QStringList{QStringLiteral("总仓=4")});
        }
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

} // namespace
