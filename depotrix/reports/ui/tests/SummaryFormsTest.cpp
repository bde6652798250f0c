/*
 * Checks the document summary and transfer detail report forms opened from the main window's menu.
 * The account set holds warehouses 01 and 02, goods A, a stock-in of 10 to 01, a stock-in of 3 to
 * 02 and a transfer of 2 from 01 to 02. The condition items of report RK_101 are replaced by two
 * of the test's own, so that the condition dialog offers a known warehouse choice and a known
 * numeric field.
 */
#include "depotrix/reports/ui/ConditionDialog.h"
#include "depotrix/reports/ui/DocumentSummaryForm.h"
#include "depotrix/reports/ui/tests/ReportWindowTest.h"
#include "depotrix/reports/ui/TransferDetailForm.h"

#include "depotrix/reports/tests/StockDocuments.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using namespace stockdocs;

class SummaryFormsTest : public reportstest::ReportWindowTest {
protected:
    void fill(Database &db) override
    {
        db.exec(QStringLiteral(
            "insert into BM_CK (BM, MC, CC, QY_FLAG) values ('01', '总仓', 0, 'T'), ('02', '分仓', 0, 'T')"));
        db.exec(QStringLiteral("insert into BM_SP (BM, MC) values ('A', '螺丝')"));
        // Two items of this report's own, in place of the shipped ones.
        db.exec(QStringLiteral("delete from GG_CXXM where BB = 'RK_101'"));
        // Item 1 is a lookup over BM_CK on the header's warehouse, and item 2 is a numeric test on
        // the line quantity.
        db.exec(QStringLiteral(
            "insert into GG_CXXM (BB, XH, XM, LX, Z1, ZD) values ('RK_101', 1, '仓库', 'Lookup4', 'BM_CK', "
            "'Z.CKBM'), ('RK_101', 2, '数量', 'numeric', '', 'M.SL')"));
        insert(db, {"RKD", "R1", QDate::currentDate(), "01", {}, {}, {{"A", dec("10"), dec("100")}}});
        insert(db, {"RKD", "R2", QDate::currentDate(), "02", {}, {}, {{"A", dec("3"), dec("30")}}});
        insert(db, {"DBD", "T1", QDate::currentDate(), "01", "02", {}, {{"A", dec("2"), dec("20")}}});
    }
};

TEST_F(SummaryFormsTest, ConditionsFromTheDialogNarrowTheStockInSummary)
{
    auto *form = openFromMenu<DocumentSummaryForm>(QStringLiteral("RK_HZB"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("入库情况汇总表"));
    form->computeAction()->trigger();
    CachedDataSet &table = form->report().table();
    // One total row first, then one row for each of the two warehouses.
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.text(0, QStringLiteral("MC")), QStringLiteral("合计"));
    // 13 = 10 into 01 + 3 into 02.
    EXPECT_EQ(table.text(0, QStringLiteral("RKSL")), QStringLiteral("13"));

    {
        ConditionDialog dialog(dm, form->report().reportKey(), std::nullopt, form);
        ASSERT_EQ(dialog.itemList()->count(), 2);
        dialog.itemList()->setCurrentRow(0);
        // The two choices are the two warehouses of BM_CK.
        ASSERT_EQ(dialog.choiceBox()->count(), 2);
        // The list keeps a list's height, however tall the date page makes the dialog.
        dialog.show();
        EXPECT_EQ(dialog.choiceBox()->height(), dialog.choiceBox()->sizeHint().height());
        dialog.choiceBox()->setCurrentIndex(1); // 分仓
        // Each condition is added only after its item is selected and its value is set, because
        // addCondition takes what the dialog currently shows.
        dialog.addCondition();
        dialog.itemList()->setCurrentRow(1);
        dialog.numberEdit()->setText(QStringLiteral("3")); // 数量 = 3
        dialog.addCondition();
        // Checking this box keeps the conditions under the report key for the next dialog.
        dialog.autoSaveBox()->setChecked(true);
        ASSERT_EQ(dialog.conditionTable()->rowCount(), 2);
        EXPECT_EQ(dialog.conditionTable()->item(0, 1)->text(), QStringLiteral("属于"));
        dialog.accept();
        form->setConditions(dialog.items(), dialog.conditions());
    }
    form->computeAction()->trigger();
    // Only R2 passes both the warehouse 02 and the quantity 3 conditions, which leaves the total
    // and one warehouse row.
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.text(1, QStringLiteral("BM")), QStringLiteral("02"));
    EXPECT_EQ(table.text(0, QStringLiteral("RKSL")), QStringLiteral("3"));

    // Kept for the next time, with the check box remembered.
    ConditionDialog again(dm, form->report().reportKey(), std::nullopt, form);
    EXPECT_EQ(again.conditionTable()->rowCount(), 2);
    EXPECT_TRUE(again.autoSaveBox()->isChecked());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

TEST_F(SummaryFormsTest, MonthGroupingTakesWholeMonths)
{
    auto *form = openFromMenu<DocumentSummaryForm>(QStringLiteral("CK_HZB"));
    ASSERT_NE(form, nullptr);
    form->groupingBox()->setCurrentText(QStringLiteral("年月"));
    // Choosing the year-month grouping moves the start of the period back to 1 January of this
    // year.
    EXPECT_EQ(form->request().from, QDate(QDate::currentDate().year(), 1, 1));
    EXPECT_FALSE(form->report().table().field(1).visible);
}

TEST_F(SummaryFormsTest, TransferDetailNeedsOneWarehouse)
{
    auto *form = openFromMenu<TransferDetailForm>(QStringLiteral("KC_DBMXB"));
    ASSERT_NE(form, nullptr);
    form->computeAction()->trigger();
    // Computing with neither warehouse chosen only reports this message.
    EXPECT_EQ(messages.lastText(), QStringLiteral("请选择[调出仓库]或[调入仓库]！"));
    form->sourceBox()->setCurrentIndex(form->sourceBox()->findData(QStringLiteral("01")));
    form->computeAction()->trigger();
    CachedDataSet &table = form->report().table();
    // After source 01 is chosen, the report has two rows; the first shows the transfer of 2.
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.text(0, QStringLiteral("DBSL")), QStringLiteral("2"));
}

} // namespace
