/*
 * Tests the partner picker dialog over one enabled partner, 3010001, of kind 3 in category 301.
 * The kind text picks the starting kind. Choosing a new, unsaved row saves it silently, or keeps
 * the dialog open when validation reports a missing field. Function keys move focus between the
 * filter, the list and the tree, and both plus and Enter can choose. The toolbar lists fixed
 * actions, including hot-key help. The page size is kept under the picker's own settings group.
 * showOnInternalUnits shows and activates the dialog and switches to kind 3, so the key presses
 * behave as a user's would.
 */
#include "depotrix/masterdata/ui/PartnerChoiceDialog.h"
#include "depotrix/masterdata/ui/PartnerForm.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/WidgetInput.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::press;

// The picker shown and active on the internal units, so keys reach it as the user's would.
void showOnInternalUnits(PartnerChoiceDialog &dialog)
{
    // Showing and activating the window lets the focus widget and key delivery behave as they
    // would for a user; kind button 3 loads the seeded row.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.form()->kindButton(3)->click();
}

class PartnerChoiceDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
        testsupport::createAccountSetSchema(dm.main());
        dm.main().exec(QStringLiteral("DELETE FROM BM_DWLB"));
        dm.main().exec(QStringLiteral("DELETE FROM BM_WLDW"));
        dm.main().exec(QStringLiteral(
            "INSERT INTO BM_WLDW (BM, MC, DWLX, LB, QY_FLAG) VALUES ('3010001', '仓储部', 3, '301', 'T')"));
    }
    // Returns the first exact match found anywhere in the tree, or null when there is none.
    static QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
    {
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
};

TEST_F(PartnerChoiceDialogTest, TheKindTextChoosesTheStartingKind)
{
    const struct {
        QString kindText;
        int kind;
    } cases[] = {{QStringLiteral("GHS"), 1}, {QStringLiteral("KH"), 2}, {QString(), 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kindText.toStdString());
        PartnerChoiceDialog dialog(dm, c.kindText);
        EXPECT_EQ(dialog.form()->partners().kind(), c.kind);
        EXPECT_TRUE(dialog.form()->kindButton(c.kind)->isChecked());
    }
    PartnerChoiceDialog dialog(dm, QStringLiteral("KH"));
    // Switching to kind 3 loads the one seeded partner into row 0.
    dialog.form()->kindButton(3)->click();
    EXPECT_EQ(dialog.form()->partners().rows().text(0, QStringLiteral("BM")), QStringLiteral("3010001"));
}

TEST_F(PartnerChoiceDialogTest, ANewPartnerIsSavedSilentlyWhenChosenAndAFailedSaveKeepsTheDialogOpen)
{
    PartnerChoiceDialog dialog(dm, QStringLiteral("KH"));
    dialog.show();
    // The category node is made current before Insert, so the new row is created under it.
    QTreeWidgetItem *first = node(dialog.form()->tree(), QStringLiteral("201.第一类"));
    ASSERT_NE(first, nullptr);
    dialog.form()->tree()->setCurrentItem(first);
    dialog.form()->navigator()->button(RecordNavigator::Insert)->click();
    CachedDataSet &rows = dialog.form()->partners().rows();
    const int row = dialog.form()->grid()->view()->currentIndex().row();
    ASSERT_GE(row, 0);
    rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("新客户"));
    // Clearing LB makes the first choose fail validation.
    rows.setValue(row, QStringLiteral("LB"), QString());

    // The list is cleared so lastText() and isEmpty() reflect only the click that follows.
    messages.messages.clear();
    dialog.findChild<QPushButton *>(QStringLiteral("chooseButton"))->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("当前行的[类别]还没有填呢！"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.choice());

    // Once LB is 201 the choose saves the row and accepts. The expected code 2010001 has the same
    // shape as the seeded 3010001 under 301.
    rows.setValue(row, QStringLiteral("LB"), QStringLiteral("201"));
    messages.messages.clear();
    dialog.findChild<QPushButton *>(QStringLiteral("chooseButton"))->click();
    EXPECT_TRUE(messages.messages.isEmpty()) << "saved without a word";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->code, QStringLiteral("2010001"));
    EXPECT_EQ(dialog.choice()->name, QStringLiteral("新客户"));
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT MC FROM BM_WLDW WHERE BM = '2010001'")).toString(),
              QStringLiteral("新客户"));
}

TEST_F(PartnerChoiceDialogTest, TheFunctionKeysGoToFilterListAndTree)
{
    PartnerChoiceDialog dialog(dm, QStringLiteral("KH"));
    showOnInternalUnits(dialog);
    PartnerForm *form = dialog.form();
    const struct {
        int key;
        QWidget *focused;
    } cases[] = {
        {Qt::Key_F1, form->filterEdit()},
        {Qt::Key_F2, form->grid()->view()},
        {Qt::Key_F3, form->tree()},
        {Qt::Key_F1, form->filterEdit()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // The key goes to whatever holds focus, or to the dialog when nothing does.
        press(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, c.key);
        EXPECT_EQ(QApplication::focusWidget(), c.focused);
    }
    // Down and Up in the filter both move focus into the list.
    for (const int key : {Qt::Key_Down, Qt::Key_Up}) {
        form->filterEdit()->setFocus();
        press(form->filterEdit(), key);
        EXPECT_EQ(QApplication::focusWidget(), form->grid()->view());
    }
    // Moving focus alone never makes a choice.
    EXPECT_FALSE(dialog.choice());
}

TEST_F(PartnerChoiceDialogTest, PlusChoosesWhereverItIsTyped)
{
    const struct {
        const char *where;
        std::function<QWidget *(PartnerForm *)> target;
    } cases[] = {
        {"filter", [](PartnerForm *f) { return static_cast<QWidget *>(f->filterEdit()); }},
        {"list", [](PartnerForm *f) { return static_cast<QWidget *>(f->grid()->view()); }},
        {"tree", [](PartnerForm *f) { return static_cast<QWidget *>(f->tree()); }},
        {"cell editor",
         [](PartnerForm *f) {
             // Opens the editor on the MC cell of row 0; the editor is the QLineEdit inside the
             // viewport.
             QTableView *view = f->grid()->view();
             const QModelIndex name = view->model()->index(0, f->partners().rows().fieldIndex(QStringLiteral("MC")));
             view->setCurrentIndex(name);
             view->edit(name);
             return view->viewport()->findChild<QLineEdit *>();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        PartnerChoiceDialog dialog(dm, QStringLiteral("KH"));
        showOnInternalUnits(dialog);
        QWidget *target = c.target(dialog.form());
        ASSERT_NE(target, nullptr);
        target->setFocus();
        // The key event carries the text "+", so an editor would type it if the key were not
        // taken.
        press(target, Qt::Key_Plus, QStringLiteral("+"));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_TRUE(dialog.choice());
        EXPECT_EQ(dialog.choice()->code, QStringLiteral("3010001"));
        EXPECT_FALSE(dialog.form()->filterEdit()->text().contains(u'+')) << "the key is taken, not typed";
        EXPECT_FALSE(dialog.form()->partners().rows().hasPendingUpdates()) << "nor typed into the cell";
    }
}

TEST_F(PartnerChoiceDialogTest, EnterInTheFilterOfAnUnpagedListChoosesOnlyWithAFilterTyped)
{
    {
        PartnerChoiceDialog dialog(dm, QStringLiteral("KH"));
        showOnInternalUnits(dialog);
        dialog.form()->filterEdit()->setFocus();
        // Enter with an empty filter moves focus on instead of choosing.
        press(dialog.form()->filterEdit(), Qt::Key_Return);
        EXPECT_FALSE(dialog.choice());
        EXPECT_NE(QApplication::focusWidget(), dialog.form()->filterEdit()) << "moved on to the next control";
    }
    PartnerChoiceDialog dialog(dm, QStringLiteral("KH"));
    showOnInternalUnits(dialog);
    dialog.form()->filterEdit()->setFocus();
    // The filter text matches the seeded name, so Enter chooses 3010001.
    dialog.form()->filterEdit()->setText(QStringLiteral("仓储"));
    press(dialog.form()->filterEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->code, QStringLiteral("3010001"));
}

TEST_F(PartnerChoiceDialogTest, TheHotKeyButtonTellsTheKeys)
{
    PartnerChoiceDialog dialog(dm, QStringLiteral("KH"));
    QAction *hotKeys = nullptr;
    QStringList buttons;
    // Collects the action texts in toolbar order and keeps the hot-key action.
    for (QAction *action : dialog.form()->toolBar()->actions()) {
        buttons << action->text();
        if (action->text() == QStringLiteral("热键[&H]"))
            hotKeys = action;
    }
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("保存[&S]"), QStringLiteral("简拼[&J]"), QStringLiteral("表栏[&B]"),
                                    QStringLiteral("热键[&H]"), QStringLiteral("退出[&E]")}));
    ASSERT_NE(hotKeys, nullptr);
    messages.messages.clear();
    hotKeys->trigger();
    // The trigger raises exactly one message, whose text, caption and icon are checked.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.first().text, QStringLiteral("[F1过滤][F2明细][F3单位类别]"));
    EXPECT_EQ(messages.messages.first().caption, QStringLiteral("[热键]提示："));
    EXPECT_EQ(messages.messages.first().icon, MsgIcon::Information);
}

TEST_F(PartnerChoiceDialogTest, ThePickerKeepsItsOwnPageSize)
{
    // FormZL_WLDW and FormChoiceWldw are separate groups; the picker reads only FormChoiceWldw.
    dm.settings().writeInteger(QStringLiteral("FormZL_WLDW"), QStringLiteral("PageSize"), 7);
    dm.settings().writeInteger(QStringLiteral("FormChoiceWldw"), QStringLiteral("PageSize"), 5);
    {
        PartnerChoiceDialog dialog(dm, QStringLiteral("KH"));
        EXPECT_EQ(dialog.form()->partners().pages().pageSize, 5);
        dialog.show();
        // The new size of 2 is stored under the picker's group by the time the dialog is gone.
        ASSERT_TRUE(dialog.form()->partners().setPageSize(2));
        dialog.reject();
    }
    EXPECT_EQ(dm.settings().readInteger(QStringLiteral("FormChoiceWldw"), QStringLiteral("PageSize"), 0), 2);
    // The other group's 7 is left untouched.
    EXPECT_EQ(dm.settings().readInteger(QStringLiteral("FormZL_WLDW"), QStringLiteral("PageSize"), 0), 7);
}

} // namespace
