/*
 * Exercises the goods choice dialogs against an account set holding category 01, goods 0101 to
 * 0103, and a stock of 4 for 0102 in warehouse 01. The picker returns ticked rows, or the current
 * row, as codes. The stock picker lists the goods held in the given warehouses.
 * DialogGoodsChoosers runs these dialogs modally and fills or empties the caller's list. The
 * search dialog walks a table of lines to each line with the chosen code and writes a counted
 * quantity into it. Two test choosers answer without windows: one never chooses a code, and the
 * other answers from a preset list.
 */
#include "depotrix/masterdata/ui/DialogGoodsChoosers.h"
#include "depotrix/masterdata/ui/GoodsPickerDialog.h"
#include "depotrix/masterdata/ui/GoodsSearchDialog.h"
#include "depotrix/masterdata/ui/GoodsStockPickerDialog.h"

#include "depotrix/masterdata/CodeChoice.h"
#include "depotrix/masterdata/GoodsSelection.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// It returns no choice whatever the arguments, so no code dialog ever appears.
class NoChoicePicker : public CodePicker {
public:
    std::optional<CodeChoice> chooseCode(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

// Answers the search dialog's own questions without windows.
class TableChoosers : public GoodsChoosers {
public:
    // Hands back the preset codes and reports success only when there is at least one.
    bool chooseGoods(QStringList &list) override
    {
        list = chosen;
        return !chosen.isEmpty();
    }
    bool chooseGoodsWithStock(QStringList &) override { return false; }
    // Always points at row 0 and returns true only when the match table is empty.
    bool showGoodsMatches(CachedDataSet &matches, int &row) override
    {
        row = 0;
        return matches.rowCount() == 0;
    }
    void showSearchGoods(CachedDataSet &, int &, bool) override {}
    QStringList chosen;
};

class GoodsChoiceDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
        testsupport::createAccountSetSchema(dm.main());
        // Empties the goods, category and stock tables so that rows created by the schema setup
        // cannot change the counts below.
        for (const char *table : {"BM_SP", "BM_SPLB", "KC_KCDTB"})
            dm.main().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        dm.main().exec(
            QStringLiteral("INSERT INTO BM_SPLB (BM, MC, FL, CC, QY_FLAG) VALUES ('01', '食品', '*', 0, 'T')"));
        for (const char *code : {"0101", "0102", "0103"})
            dm.main().exec(
                QStringLiteral("INSERT INTO BM_SP (BM, MC, LB, QY_FLAG, CB_FLAG) VALUES (?, ?, '01', 'T', 'M')"),
                {QString::fromLatin1(code), QStringLiteral("货品") + QString::fromLatin1(code)});
        dm.main().exec(
            QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) VALUES ('01', '0102', '', 4, 0)"));
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.otherRights = QStringLiteral("'SPTZ'");
        // Warehouse 01 is the warehouse that holds the only stock row.
        s.warehouseRights = QStringLiteral("'01'");
    }
    static void clickSelection(GoodsChoiceDialog &dialog, int row)
    {
        QTableView *view = dialog.grid()->view();
        // The conditional yields column 0 in both cases; a click anywhere on the row is enough to
        // toggle its tick.
        const QModelIndex index = view->model()->index(row, view->model()->columnCount() > 0 ? 0 : 0);
        // Emitting clicked directly reaches the dialog's handler without synthesising mouse
        // events.
        emit view->clicked(index);
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
};

TEST_F(GoodsChoiceDialogsTest, PickerReturnsTheTickedRowsThroughItsChooseButton)
{
    GoodsPickerDialog dialog(dm, std::make_unique<NoChoicePicker>(), {}, nullptr);
    dialog.show();
    ASSERT_EQ(dialog.goods().rows().rowCount(), 3);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("<<货品资料>>选择"));
    // Rows 2 and 0 are ticked in that order, and the result is expected in the same order: 0103,
    // then 0101.
    clickSelection(dialog, 2);
    clickSelection(dialog, 0);
    EXPECT_EQ(dialog.goods().rows().text(2, kSelectionField), QStringLiteral("T"));
    // The action is looked up by its exact caption, including the & of its shortcut.
    dialog.action(QStringLiteral("选中[&O]"))->trigger();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.goods().selection().codes(), (QStringList{"0103", "0101"}));
}

TEST_F(GoodsChoiceDialogsTest, SingleSelectionHidesTheSelectionColumnAndPlusChoosesTheCurrentRow)
{
    // With this initial list, the test expects single selection: the selection column is hidden
    // and + chooses the current row.
    GoodsPickerDialog dialog(dm, std::make_unique<NoChoicePicker>(), {QStringLiteral("0"), QStringLiteral("0")},
                             nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.grid()->view()->isColumnHidden(dialog.goods().rows().fieldIndex(kSelectionField)));
    dialog.setCurrentRow(1);
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    // The plus key is sent to the table view; it accepts the dialog with row 1, whose code is
    // 0102.
    QApplication::sendEvent(dialog.grid()->view(), &plus);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.goods().selection().codes(), QStringList{"0102"});
}

TEST_F(GoodsChoiceDialogsTest, StockPickerListsTheWarehousesStock)
{
    // Of the three goods, only 0102 has stock in warehouse 01, so exactly one row with SL 4 is
    // expected.
    GoodsStockPickerDialog dialog(dm, {QStringLiteral("01")}, nullptr);
    dialog.show();
    ASSERT_EQ(dialog.goods().rows().rowCount(), 1);
    EXPECT_EQ(dialog.goods().rows().decimal(0, QStringLiteral("SL")), Decimal(4));
    EXPECT_FALSE(dialog.grid()->view()->isColumnHidden(dialog.goods().rows().fieldIndex(QStringLiteral("SL"))));
    EXPECT_TRUE(dialog.grid()->view()->isColumnHidden(dialog.goods().rows().fieldIndex(QStringLiteral("LB"))));
    dialog.action(QStringLiteral("选中[&O]"))->trigger();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Nothing was ticked, so choosing returns the current row, which is the only row: 0102.
    EXPECT_EQ(dialog.goods().selection().codes(), QStringList{"0102"});
}

TEST_F(GoodsChoiceDialogsTest, ChooseGoodsWrapperClearsTheListAndFillsItOnOk)
{
    DialogGoodsChoosers choosers(dm, nullptr);
    // This list must be replaced, not added to: after OK it holds only 0101, the first row.
    QStringList list{QStringLiteral("0"), QStringLiteral("0")};
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<GoodsPickerDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // choose() acts like the choose button while the wrapper's modal dialog is running.
        dialog->choose();
    });
    EXPECT_TRUE(choosers.chooseGoods(list));
    EXPECT_EQ(list, QStringList{"0101"});

    list = QStringList{QStringLiteral("01")};
    // Closing the stock picker without choosing makes the wrapper return false, and it empties the
    // list that held 01.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(choosers.chooseGoodsWithStock(list));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(GoodsChoiceDialogsTest, StocktakeSearchTypesTheCountedQuantityIntoTheFoundLine)
{
    CachedDataSet lines;
    // The lines table has a text SPBM and a numeric SPSL. Its three lines are 0101, 0102 and 0102,
    // so the same code appears twice.
    for (const char *name : {"SPBM", "SPSL"}) {
        DataField field;
        field.name = QString::fromLatin1(name);
        field.kind = QByteArray(name) == "SPSL" ? FieldKind::Number : FieldKind::Text;
        lines.addField(field);
    }
    for (const char *code : {"0101", "0102", "0102"})
        lines.setValue(lines.appendRow(), 0, QString::fromLatin1(code));
    TableChoosers choosers;
    choosers.chosen = {QStringLiteral("0102")};
    int current = 0;
    // current is passed by reference, and the test expects it to follow the line that was found.
    GoodsSearchDialog dialog(dm, choosers, lines, current, true, nullptr);
    dialog.show();
    dialog.chooseCode(); // the picker's code, then a search from the first line
    EXPECT_EQ(dialog.nameLabel()->text(), QStringLiteral("货品0102"));
    EXPECT_EQ(current, 1);
    EXPECT_EQ(dialog.searchButton()->text(), QStringLiteral("搜索下一处[&N]"));
    dialog.quantityEdit()->setText(QStringLiteral("7"));
    emit dialog.quantityEdit()->editingFinished();
    EXPECT_EQ(lines.decimal(1, QStringLiteral("SPSL")), Decimal(7));
    dialog.search();
    EXPECT_EQ(current, 2);
}

} // namespace
