/*
 * Widget tests that open the partner and partner-category forms through the main window's menu
 * actions, on a fresh SQLite database in a temporary folder, and then drive the forms by clicks
 * and direct data edits. SetUp creates the account-set schema, empties BM_DWLB and BM_WLDW, grants
 * the menu rights, registers the master-data forms and shows the window. The RecordingMessageSink
 * keeps every message the forms show, so each test checks the last text instead of handling a
 * dialog. Each test then compares the form's trees, generated codes, saved rows and refusals with
 * what the database holds.
 */
#include "depotrix/masterdata/ui/PartnerForm.h"
#include "depotrix/masterdata/ui/MasterDataRegistrations.h"
#include "depotrix/masterdata/ui/PartnerCategoryForm.h"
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
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class PartnerFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection is set first because the schema creation and the window both work on
        // dm.main().
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
        testsupport::createAccountSetSchema(dm.main());
        // Both tables are emptied so that each kind starts with no category and no partner; the
        // form then supplies the first category itself, as 201.第一类 shows.
        dm.main().exec(QStringLiteral("DELETE FROM BM_DWLB"));
        dm.main().exec(QStringLiteral("DELETE FROM BM_WLDW"));
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("001");
        // Rights are a quoted, comma-separated list of menu items; openFromMenu expects the chosen
        // action to be enabled once applyMenuRights has run.
        s.menuRights = QStringLiteral("'ZL','ZL_WLDW','ZL_DWLB'");
        window = std::make_unique<MainWindow>(dm);
        registerMasterDataForms(*window, dm);
        window->applyMenuRights();
        window->resize(1000, 700);
        window->show();
    }

    // Triggers the menu action, then asks the window for the child opened under the same item;
    // returns null when the child is absent or its widget is not a Form. Failures use EXPECT
    // rather than ASSERT because gtest's fatal ASSERT macros only work in functions returning
    // void.
    template <typename Form>
    Form *openFromMenu(const QString &item)
    {
        QAction *action = window->action(item);
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action && action->isEnabled());
        if (action)
            action->trigger();
        QMdiSubWindow *child = window->openChild(item);
        return child ? qobject_cast<Form *>(child->widget()) : nullptr;
    }
    // Returns the first item anywhere in the tree whose text matches exactly, or null when there
    // is none.
    static QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
    {
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Declared before dm because members are built in declaration order and dm's initializer reads
    // folder.path(). Because window is declared last, it is destroyed before dm, the sinks and the
    // folder.
    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
    std::unique_ptr<MainWindow> window;
};

TEST_F(PartnerFormTest, ACustomerIsAddedUnderTheFirstCustomerCategory)
{
    auto *form = openFromMenu<PartnerForm>(QStringLiteral("ZL_WLDW"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("往来单位"));
    EXPECT_EQ(form->tree()->topLevelItem(0)->text(0), QStringLiteral("供货商类别"));

    // Button 2 switches the form to customers: the kind becomes 2 and the tree root changes from
    // 供货商类别 to 客户类别.
    form->kindButton(2)->click();
    EXPECT_EQ(form->partners().kind(), 2);
    EXPECT_EQ(form->tree()->topLevelItem(0)->text(0), QStringLiteral("客户类别"));
    QTreeWidgetItem *first = node(form->tree(), QStringLiteral("201.第一类"));
    ASSERT_NE(first, nullptr) << "an empty kind gets its first category";

    // With only the root current, Insert is refused with a message naming the kind's category.
    form->navigator()->button(RecordNavigator::Insert)->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先在左侧窗口中选择具体的[客户类别]！"));

    form->tree()->setCurrentItem(first);
    form->navigator()->button(RecordNavigator::Insert)->click();
    const int row = form->grid()->view()->currentIndex().row();
    CachedDataSet &rows = form->partners().rows();
    ASSERT_GE(row, 0);
    // The new code starts with the selected category's code: 201 followed by 0001 gives 2010001.
    EXPECT_EQ(rows.text(row, QStringLiteral("BM")), QStringLiteral("2010001"));
    ASSERT_TRUE(rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("张三商店")));
    form->save();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    // The saved row takes DWLX 2 and LB 201 from the selected kind and category, and its JP is
    // derived from the name.
    EXPECT_EQ(dm.main()
                  .scalar(QStringLiteral("SELECT JP FROM BM_WLDW WHERE BM = '2010001' AND DWLX = 2 AND LB = '201'"))
                  .toString(),
              QStringLiteral("ZSSD"));

    // rows still refers to the form's data set, which now holds the suppliers: none yet.
    form->kindButton(1)->click();
    EXPECT_EQ(rows.rowCount(), 0) << "no supplier yet";
}

TEST_F(PartnerFormTest, TheCategoryFormShowsOneTreePerKindTab)
{
    auto *form = openFromMenu<PartnerCategoryForm>(QStringLiteral("ZL_DWLB"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("往来单位类别"));
    // There is one tab per kind, and the tree follows the current tab.
    ASSERT_EQ(form->tabs()->count(), 3);
    EXPECT_EQ(form->tree()->topLevelItem(0)->text(0), QStringLiteral("供货商类别"));
    EXPECT_NE(node(form->tree(), QStringLiteral("101.第一类")), nullptr);

    form->tabs()->setCurrentIndex(1);
    EXPECT_EQ(form->tree()->topLevelItem(0)->text(0), QStringLiteral("客户类别"));
    EXPECT_NE(node(form->tree(), QStringLiteral("201.第一类")), nullptr);
    EXPECT_EQ(form->listTitle(), QStringLiteral("往来单位类别-客户类别"));

    form->navigator()->button(RecordNavigator::Insert)->click();
    CachedDataSet &rows = form->editor().rows();
    const int row = form->grid()->view()->currentIndex().row();
    // The next category code within the customer kind after 201 is 202.
    EXPECT_EQ(rows.text(row, QStringLiteral("BM")), QStringLiteral("202"));
    rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("零售"));
    form->save();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    // Tab index 1 saves LX 2, the same kind number that the partner form's customer button uses.
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT LX FROM BM_DWLB WHERE BM = '202'")).toInt(), 2);
}

TEST_F(PartnerFormTest, ImportIsRefusedAtTheRootAndAtACategoryWithSubCategories)
{
    // Builds 101 with the child 10101, whose FL names 101, so that one node has sub-categories.
    dm.main().exec(
        QStringLiteral("INSERT INTO BM_DWLB (BM, MC, FL, CC, LX, QY_FLAG) VALUES ('101', '批发', '*', 0, 1, 'T')"));
    dm.main().exec(
        QStringLiteral("INSERT INTO BM_DWLB (BM, MC, FL, CC, LX, QY_FLAG) VALUES ('10101', '本地', '101', 1, 1, 'T')"));
    auto *form = openFromMenu<PartnerForm>(QStringLiteral("ZL_WLDW"));
    ASSERT_NE(form, nullptr);
    // Each case pairs a tree node with the message that importRows must show when that node is
    // current.
    const struct {
        QString node;
        QString refusal;
    } cases[] = {
        {QStringLiteral("供货商类别"), QStringLiteral("请先在左侧窗口中选择具体的[供货商类别]！")},
        {QStringLiteral("101.批发"), QStringLiteral("请先在左侧窗口中选择[101.批发]的最下一级类别！")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node.toStdString());
        QTreeWidgetItem *item = node(form->tree(), c.node);
        ASSERT_NE(item, nullptr);
        form->tree()->setCurrentItem(item);
        // Cleared so that lastText reflects only this case.
        messages.messages.clear();
        // The zero-delay timer fires inside a modal dialog's event loop if importRows opens one.
        // The processEvents call afterwards runs it when nothing opened, so the lambda never
        // outlives importOpened.
        bool importOpened = false;
        // Should the import window open, it is closed again so that the test goes on.
        QTimer::singleShot(0, [&importOpened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                importOpened = true;
                modal->close();
            }
        });
        form->importRows();
        QCoreApplication::processEvents();
        EXPECT_FALSE(importOpened);
        EXPECT_EQ(messages.lastText(), c.refusal);
        // A refused import adds no partner row.
        EXPECT_EQ(form->partners().rows().rowCount(), 0);
    }
}

} // namespace
