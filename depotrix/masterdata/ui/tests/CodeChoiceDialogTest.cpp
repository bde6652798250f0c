/*
 * Tests CodeChoiceDialog and DialogCodePicker against BM_JLDW on both database engines. Each test
 * starts with exactly four enabled units, coded 01 to 04, so the filter results, the next new code
 * and the chosen rows are known in advance. Keys are delivered with sendEvent, so each expectation
 * sees the dialog's reaction at once.
 */
#include "depotrix/masterdata/ui/CodeChoiceDialog.h"
#include "depotrix/masterdata/ui/DialogCodePicker.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"

#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Database.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// sendEvent delivers the event at once, bypassing the queue. Pass text for keys whose typed
// character matters, such as "+".
void press(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &event);
}

class CodeChoiceDialogTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // Cleared first so the four inserted rows make up the whole table, whatever the account
        // set held before.
        db().exec(QStringLiteral("DELETE FROM BM_JLDW"));
        const char *rows[][3] = {{"01", "个", "G"}, {"02", "箱", "X"}, {"03", "纸箱", "ZX"}, {"04", "瓶", "P"}};
        for (const auto &r : rows)
            db().exec(QStringLiteral("INSERT INTO BM_JLDW (BM, MC, JP, QY_FLAG) VALUES (?, ?, ?, 'T')"),
                      {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    }
    // Shown so that checks such as isVisible after Escape are meaningful.
    std::unique_ptr<CodeChoiceDialog> open(const QString &filter)
    {
        auto dialog = std::make_unique<CodeChoiceDialog>(db(), messages, QStringLiteral("计量单位"),
                                                         QStringLiteral("BM_JLDW"), filter);
        dialog->show();
        return dialog;
    }
    // Codes of the rows the filter leaves visible, in dataset order.
    static QStringList shownCodes(CodeChoiceDialog &dialog)
    {
        QStringList codes;
        for (int row = 0; row < dialog.editor().rows().rowCount(); ++row)
            if (!dialog.grid()->view()->isRowHidden(row))
                codes << dialog.editor().rows().text(row, QStringLiteral("BM"));
        return codes;
    }

    RecordingMessageSink messages;
};

TEST_P(CodeChoiceDialogTest, OpensFilteredAndEnterInTheFilterChoosesTheFirstMatch)
{
    auto dialog = open(QStringLiteral("箱"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("<<计量单位>>选择"));
    // The filter "箱" matches the names of 02 and 03, so these two show, in code order.
    EXPECT_EQ(shownCodes(*dialog), (QStringList{QStringLiteral("02"), QStringLiteral("03")}));

    // Enter with a non-empty filter chooses the first shown row, code 02.
    press(dialog->filterText(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_TRUE(dialog->choice().has_value());
    EXPECT_EQ(dialog->choice()->code, QStringLiteral("02"));
    EXPECT_EQ(dialog->choice()->name, QStringLiteral("箱"));
}

TEST_P(CodeChoiceDialogTest, AnotherSearchFieldClearsTheFilterText)
{
    auto dialog = open(QStringLiteral("箱"));
    // Switching the search field empties the text, so all four rows show again; "x" on 简拼 then
    // matches X and ZX.
    dialog->filterField()->setCurrentText(QStringLiteral("简拼"));
    EXPECT_TRUE(dialog->filterText()->text().isEmpty());
    EXPECT_EQ(shownCodes(*dialog).size(), 4);
    dialog->filterText()->setText(QStringLiteral("x"));
    EXPECT_EQ(shownCodes(*dialog), (QStringList{QStringLiteral("02"), QStringLiteral("03")}));
    // Enter with an empty filter only moves on.
    dialog->filterText()->clear();
    press(dialog->filterText(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_P(CodeChoiceDialogTest, DoubleClickChoosesOnlyWhileTicked)
{
    auto dialog = open(QString());
    QTableView *view = dialog->grid()->view();
    // Row 2 holds code 03.
    const QModelIndex third = dialog->editor().rows().index(2, 1);
    view->setCurrentIndex(third);

    dialog->doubleClickChooses()->setChecked(false);
    // Emitting the signal directly bypasses the edit triggers, so only the tick is tested.
    emit view->doubleClicked(third);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->choice().has_value());

    dialog->doubleClickChooses()->setChecked(true);
    emit view->doubleClicked(third);
    ASSERT_TRUE(dialog->choice().has_value());
    EXPECT_EQ(dialog->choice()->code, QStringLiteral("03"));
}

TEST_P(CodeChoiceDialogTest, PlusChoosesTheCurrentRow)
{
    auto dialog = open(QString());
    QTableView *view = dialog->grid()->view();
    // Row 3 is code 04, named 瓶.
    view->setCurrentIndex(dialog->editor().rows().index(3, 0));
    press(view, Qt::Key_Plus, QStringLiteral("+"));
    ASSERT_TRUE(dialog->choice().has_value());
    EXPECT_EQ(dialog->choice()->name, QStringLiteral("瓶"));
}

TEST_P(CodeChoiceDialogTest, ClosingWithUnsavedRowsAsksAndAddedRowsCanBeSaved)
{
    auto dialog = open(QStringLiteral("瓶"));
    // With filter "瓶" only 04 shows. The inserted row gets code 05 and stays visible even though
    // it does not match.
    dialog->navigator()->button(RecordNavigator::Insert)->click();
    CachedDataSet &rows = dialog->editor().rows();
    const int added = dialog->grid()->view()->currentIndex().row();
    EXPECT_EQ(rows.text(added, QStringLiteral("BM")), QStringLiteral("05"));
    EXPECT_FALSE(dialog->grid()->view()->isRowHidden(added));

    press(dialog.get(), Qt::Key_Escape); // No is preselected
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    EXPECT_TRUE(dialog->isVisible());

    // The new row is named 桶; the save below stores its 简拼 as T. Once saved, the row no longer
    // matches "瓶" and is hidden.
    ASSERT_TRUE(rows.setData(rows.index(added, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("桶")));
    dialog->save();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT JP FROM BM_JLDW WHERE BM = '05'")).toString(), QStringLiteral("T"));
    EXPECT_TRUE(dialog->grid()->view()->isRowHidden(added)) << "saved, it is filtered like the others";
    // With nothing left unsaved, Escape closes without asking.
    press(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_P(CodeChoiceDialogTest, ThePickerShowsTheDialogModallyAndReportsAnUnknownTable)
{
    QWidget parent;
    DialogCodePicker picker(db(), messages, &parent);
    // A table the picker does not open gives no choice and a message beginning "选择失败！原因：".
    EXPECT_FALSE(picker.chooseCode(QStringLiteral("货品"), QStringLiteral("BM_SP"), QString()).has_value());
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("选择失败！原因：")));

    bool wasModal = false;
    // The zero timer fires inside chooseCode's modal loop, after the dialog is shown, and presses
    // Enter so that chooseCode returns.
    QTimer::singleShot(0, &parent, [&] {
        auto *dialog = parent.findChild<CodeChoiceDialog *>();
        ASSERT_NE(dialog, nullptr);
        wasModal = dialog->isModal() && dialog->isVisible();
        press(dialog->filterText(), Qt::Key_Return);
    });
    // The filter "zx" matches only 03's short spelling ZX, so Enter chooses 03, named 纸箱.
    const std::optional<CodeChoice> chosen = picker.chooseCode(QStringLiteral("计量单位"), QStringLiteral("BM_JLDW"),
                                                               QStringLiteral("zx"));
    EXPECT_TRUE(wasModal);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->code, QStringLiteral("03"));
    EXPECT_EQ(chosen->name, QStringLiteral("纸箱"));
}

INSTANTIATE_ON_BOTH_ENGINES(CodeChoiceDialogTest);

} // namespace
