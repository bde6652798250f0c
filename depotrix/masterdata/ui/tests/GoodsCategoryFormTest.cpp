/*
 * Exercises the goods category form opened from its main-window menu item: a category tree
 * alongside a grid of the selected node's child categories. SetUp empties BM_SPLB, grants ZL and
 * ZL_SPLB, and registers a factory that builds the form from dm's connection, state and message
 * sink. The helpers open the form, close its sub-window and flush deferred deletions, find a tree
 * node by exact text at any depth, and read the grid's codes in row order. The tests cover insert,
 * save, the unsaved-data prompt on close, reopening, and a save refused when another node is
 * chosen.
 */
#include "depotrix/masterdata/ui/GoodsCategoryForm.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The goods categories as the program opens them: from their menu item in the main window.
class GoodsCategoryFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
        testsupport::createAccountSetSchema(dm.main());
        // With BM_SPLB empty, the form is expected to create the first category, 01, when it
        // opens.
        dm.main().exec(QStringLiteral("DELETE FROM BM_SPLB"));
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("001");
        s.goodsWord = QStringLiteral("商品");
        s.menuRights = QStringLiteral("'ZL','ZL_SPLB'");
        window = std::make_unique<MainWindow>(dm);
        // As the program registers it.
        window->registerChildForm(QStringLiteral("ZL_SPLB"), [this]() -> QWidget * {
            // The factory runs on each open, so reopening builds a new form that reads the saved
            // rows again.
            return new GoodsCategoryForm(dm.main(), dm.state(), dm.messages());
        });
        window->applyMenuRights();
        window->resize(1000, 700);
        window->show();
    }

    GoodsCategoryForm *openFromMenu()
    {
        QAction *action = window->action(QStringLiteral("ZL_SPLB"));
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action && action->isEnabled());
        if (action)
            action->trigger();
        QMdiSubWindow *child = window->openChild(QStringLiteral("ZL_SPLB"));
        return child ? qobject_cast<GoodsCategoryForm *>(child->widget()) : nullptr;
    }
    void closeForm()
    {
        if (QMdiSubWindow *child = window->openChild(QStringLiteral("ZL_SPLB")))
            child->close();
        // Flushing deferred deletes and then pending events lets a closed sub-window be destroyed
        // before the tests ask openChild for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    static QTreeWidgetItem *node(GoodsCategoryForm *form, const QString &text)
    {
        // MatchRecursive searches every level of the tree; only the first exact match is returned,
        // or null when there is none.
        const QList<QTreeWidgetItem *> found = form->tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    static QStringList gridCodes(GoodsCategoryForm *form)
    {
        QStringList codes;
        for (int row = 0; row < form->editor().rows().rowCount(); ++row)
            codes << form->editor().rows().text(row, QStringLiteral("BM"));
        return codes;
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
    std::unique_ptr<MainWindow> window;
};

TEST_F(GoodsCategoryFormTest, AddACategorySaveCloseAndReopen)
{
    GoodsCategoryForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("商品类别"));
    // The root node carries the same text as the window title: the goods word plus 类别.
    EXPECT_EQ(form->tree()->topLevelItem(0)->text(0), QStringLiteral("商品类别"));
    EXPECT_EQ(gridCodes(form), QStringList{QStringLiteral("01")}) << "an empty table gets its first category";

    QTreeWidgetItem *first = node(form, QStringLiteral("01.第一类"));
    ASSERT_NE(first, nullptr);
    form->tree()->setCurrentItem(first);
    // The grid shows only the children of the selected node, and 01 has none yet.
    EXPECT_TRUE(gridCodes(form).isEmpty());

    form->navigator()->button(RecordNavigator::Insert)->click();
    const int row = form->grid()->view()->currentIndex().row();
    CachedDataSet &rows = form->editor().rows();
    // A child's code is its parent's code plus two digits, so the first child of 01 is 0101.
    EXPECT_EQ(rows.text(row, QStringLiteral("BM")), QStringLiteral("0101"));
    ASSERT_TRUE(rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("手动工具")));
    form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_NE(node(form, QStringLiteral("0101.手动工具")), nullptr) << "the tree shows the new child";

    // Unsaved work is not lost on a close without thought.
    form->navigator()->button(RecordNavigator::Insert)->click();
    // The inserted row is unsaved, so the close asks first; the form is expected to stay open
    // afterwards.
    closeForm();
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    ASSERT_NE(window->openChild(QStringLiteral("ZL_SPLB")), nullptr);
    // Deleting the unsaved row leaves nothing to ask about, so the next close goes through.
    form->navigator()->button(RecordNavigator::Delete)->click();
    closeForm();
    EXPECT_EQ(window->openChild(QStringLiteral("ZL_SPLB")), nullptr);

    form = openFromMenu();
    ASSERT_NE(form, nullptr);
    QTreeWidgetItem *reopened = node(form, QStringLiteral("01.第一类"));
    ASSERT_NE(reopened, nullptr);
    form->tree()->setCurrentItem(reopened);
    EXPECT_EQ(gridCodes(form), QStringList{QStringLiteral("0101")});
    // The saved child is stored at level 1 in CC.
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT CC FROM BM_SPLB WHERE BM = '0101'")).toInt(), 1);
    closeForm();
}

TEST_F(GoodsCategoryFormTest, AFailedSaveKeepsTheTreeOnTheEditedNode)
{
    GoodsCategoryForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    QTreeWidgetItem *first = node(form, QStringLiteral("01.第一类"));
    ASSERT_NE(first, nullptr);
    form->tree()->setCurrentItem(first);
    // appendRow goes around the navigator's insert, so the test sets the code itself, to 0201,
    // which does not start with the selected node's code 01.
    const int row = form->editor().appendRow();
    form->editor().rows().setValue(row, QStringLiteral("BM"), QStringLiteral("0201"));

    // The queued MsgYes answers the save question raised when the tree moves away from the edited
    // node.
    messages.replies = {MsgYes}; // save before showing another node: the prefix check refuses
    form->tree()->setCurrentItem(form->tree()->topLevelItem(0));
    // The prefix rule requires the first two characters of a code under 01 to be 01, so 0201 is
    // refused.
    EXPECT_EQ(messages.lastText(), QStringLiteral("当前行[编码]的前2位必须是[01]！"));
    // After the refused save, the tree is back on 01 and the grid still holds the unsaved row.
    EXPECT_EQ(form->tree()->currentItem(), first);
    EXPECT_EQ(gridCodes(form), QStringList{QStringLiteral("0201")});

    // Deleting the refused row lets closeForm close without a prompt.
    form->navigator()->button(RecordNavigator::Delete)->click();
    closeForm();
}

} // namespace
