/*
 * Widget test of the warehouse form, which is opened from the ZL_CK menu action over a fresh
 * SQLite database whose BM_CK table SetUp empties. Only ZL and ZL_CK are granted. Messages go to a
 * RecordingMessageSink so the test can read the last one. The single test follows one warehouse
 * through first creation, a sub-warehouse insert, a refused delete and a rename, checking the
 * tree, the data set and BM_CK after each save.
 */
#include "depotrix/masterdata/ui/WarehouseForm.h"
#include "depotrix/masterdata/ui/MasterDataRegistrations.h"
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

class WarehouseFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before anything else because createAccountSetSchema and the window both use
        // dm.main().
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
        testsupport::createAccountSetSchema(dm.main());
        dm.main().exec(QStringLiteral("DELETE FROM BM_CK"));
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("001");
        // openFromMenu expects the ZL_CK action to be enabled after applyMenuRights reads this
        // list.
        s.menuRights = QStringLiteral("'ZL','ZL_CK'");
        window = std::make_unique<MainWindow>(dm);
        registerMasterDataForms(*window, dm);
        window->applyMenuRights();
        window->resize(1000, 700);
        window->show();
    }

    // Triggers ZL_CK and returns the child's widget as a WarehouseForm, or null if the child or
    // the cast is missing. It uses EXPECT because gtest allows the fatal ASSERT macros only in
    // void functions.
    WarehouseForm *openFromMenu()
    {
        QAction *action = window->action(QStringLiteral("ZL_CK"));
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action && action->isEnabled());
        if (action)
            action->trigger();
        QMdiSubWindow *child = window->openChild(QStringLiteral("ZL_CK"));
        return child ? qobject_cast<WarehouseForm *>(child->widget()) : nullptr;
    }
    static QTreeWidgetItem *node(WarehouseForm *form, const QString &text)
    {
        const QList<QTreeWidgetItem *> found = form->tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // folder comes before dm because dm's initializer reads folder.path(); window, declared last,
    // is destroyed first.
    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
    std::unique_ptr<MainWindow> window;
};

TEST_F(WarehouseFormTest, AnEmptyTableGetsItsFirstWarehouseAndASubWarehouseIsAdded)
{
    WarehouseForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("仓库资料"));
    EXPECT_EQ(form->tree()->topLevelItem(0)->text(0), QStringLiteral("仓库资料"));
    // Opening the form on an empty BM_CK supplies warehouse 01 under the root.
    QTreeWidgetItem *first = node(form, QStringLiteral("01.第一类"));
    ASSERT_NE(first, nullptr) << "an empty table gets warehouse 01";

    form->tree()->setCurrentItem(first);
    form->navigator()->button(RecordNavigator::Insert)->click();
    const int row = form->grid()->view()->currentIndex().row();
    CachedDataSet &rows = form->editor().rows();
    // The sub-warehouse code extends its parent's code: 01 followed by 01 gives 0101.
    EXPECT_EQ(rows.text(row, QStringLiteral("BM")), QStringLiteral("0101"));
    ASSERT_TRUE(rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("北库")));
    // The save button is found by its object name rather than through a form accessor.
    form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_NE(node(form, QStringLiteral("0101.北库")), nullptr);
    // FL holds the parent's code, so 0101 is filed under 01.
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT FL FROM BM_CK WHERE BM = '0101'")).toString(),
              QStringLiteral("01"));

    // The parent now has a sub-warehouse: it stays.
    form->tree()->setCurrentItem(form->tree()->topLevelItem(0));
    // With the root current, the data set lists the top-level warehouse 01 at row 0, as the next
    // assertion checks.
    const int parentRow = 0;
    ASSERT_EQ(rows.text(parentRow, QStringLiteral("BM")), QStringLiteral("01"));
    form->grid()->view()->setCurrentIndex(rows.index(parentRow, 0));
    // Deleting 01 is refused while 0101 is filed under it, and the row stays.
    form->navigator()->button(RecordNavigator::Delete)->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先删除该仓库的下级仓库！"));
    EXPECT_EQ(rows.rowCount(), 1);

    // A warehouse renamed under the root shows its new name in the tree once saved.
    ASSERT_TRUE(rows.setData(rows.index(parentRow, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("主仓库")));
    form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    // Tree nodes read code, dot and name, so the rename replaces 01.第一类 with 01.主仓库 once saved.
    EXPECT_NE(node(form, QStringLiteral("01.主仓库")), nullptr);
    EXPECT_EQ(node(form, QStringLiteral("01.第一类")), nullptr);
}

} // namespace
