/*
 * Exercises RightsEditorForm against a scratch SQLite database that the fixture fills with three
 * employees, one rights group, two document tables, three warehouses and two special rights,
 * together with a fixed two-level menu. Each test picks a holder with selectHolder and changes
 * ticks on the form's pages, which it finds by object name. It then calls save or another action
 * and reads back either what loadHolderRights returns or what the RecordingMessageSink last
 * recorded. The shared LoginState is logged in as "zs" with code 001, so saving that employee and
 * closing the form shows how the state is reloaded.
 */
#include "depotrix/shell/ui/rights/RightsEditorForm.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/ui/rights/RightsCheckTree.h"

#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/tests/RightsTables.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Two top menus: RK with two items and XT with one, each entry given as key, caption and children.
// The saved menu string lists a menu's key before its items' keys.
QList<MenuEntry> mainMenu()
{
    return {{QStringLiteral("RK"),
             QStringLiteral("入库"),
             {{QStringLiteral("RK_RKD"), QStringLiteral("入库单"), {}},
              {QStringLiteral("RK_CX"), QStringLiteral("入库查询"), {}}}},
            {QStringLiteral("XT"),
             QStringLiteral("系统维护"),
             {{QStringLiteral("XT_QX"), QStringLiteral("权限设置"), {}}}}};
}

class RightsEditorTest : public ::testing::Test {
protected:
    // The scratch database uses the SQLite engine; the form itself is only built in SetUp, once
    // every row it lists exists.
    RightsEditorTest() : scratch(Engine::SQLite) {}

    void SetUp() override
    {
        Database &db = scratch.db();
        createRightsTables(db);
        // Employee 001 (zs) has an empty QXZ and so belongs to no group, while 002 and 003 are
        // both members of group 01.
        db.exec(
            QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, QXZ) VALUES ('001', ?, 'zs', ''), ('002', ?, 'ls', '01'), "
                           "('003', ?, 'ww', '01')"),
            {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")});
        // The doubled quotes in the SQL store quoted lists such as 'XT_QX', which is the same form
        // the rights strings have after a save.
        db.exec(QStringLiteral("INSERT INTO BM_QXZ (BM, MC, QY_FLAG, QX_CD, QX_DJ, QX_CK, QX_QT) VALUES "
                               "('01', ?, 'T', '''XT_QX''', '''CKD1''', '''02''', '''SEE_CB''')"),
                {QStringLiteral("仓管")});
        db.exec(
            QStringLiteral("INSERT INTO GG_TB_ZB (ID, TableName, BillName) VALUES (1, 'RKD_ZB', ?), (2, 'CKD_ZB', ?)"),
            {QStringLiteral("入库单"), QStringLiteral("出库单")});
        // The code '0''3' stores 0'3 with a quote in it; the list sorts it ahead of 01 and 02, so
        // it is row 0 and 02 is row 2.
        db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('01', ?, 0, 'T'), ('02', ?, 0, 'T'), "
                               "('0''3', ?, 0, 'T')"),
                {QStringLiteral("总仓"), QStringLiteral("门店"), QStringLiteral("引号仓")});
        // ZJF holds the key that a ticked special right adds to the saved string: row 0 gives
        // SEE_CB and row 1 gives KCTZ.
        db.exec(QStringLiteral("INSERT INTO GG_QX (BM, MC, ZJF) VALUES ('01', ?, 'SEE_CB'), ('02', ?, 'KCTZ')"),
                {QStringLiteral("查看成本"), QStringLiteral("库存调整")});
        // The login is employee 001 itself, so rights saved for 001 are the ones the state picks
        // up when the form closes.
        state.currentLoginName = QStringLiteral("zs");
        state.currentUserCode = QStringLiteral("001");
        form = std::make_unique<RightsEditorForm>(db, state, sink, mainMenu());
    }

    template <typename W>
    W *child(const char *name)
    {
        // Looks the widget up by object name; an unknown name gives a null pointer, which the
        // callers do not check.
        return form->findChild<W *>(QString::fromLatin1(name));
    }

    void tickMenu(const QString &key)
    {
        // Menu keys sit in the UserRole data of column 0. Ticking an item this way also ticks its
        // parent, as the saved 'RK','RK_RKD' shows.
        for (QTreeWidgetItemIterator it(child<RightsCheckTree>("menuTree")); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                (*it)->setCheckState(0, Qt::Checked);
    }

    void tick(QListWidget *list, int row) { list->item(row)->setCheckState(Qt::Checked); }

    HolderRights stored(RightsHolder holder, const char *code)
    {
        // value() assumes the load succeeded; the tests always read holders that exist.
        return loadHolderRights(scratch.db(), holder, QString::fromLatin1(code)).value();
    }

    testsupport::ScratchDatabase scratch;
    LoginState state;
    RecordingMessageSink sink;
    std::unique_ptr<RightsEditorForm> form;
};

TEST_F(RightsEditorTest, TicksAndSavesAnEmployeeAndTheLoginStateFollowsOnClose)
{
    ASSERT_TRUE(form->selectHolder(QStringLiteral("001")));
    tickMenu(QStringLiteral("RK_RKD"));
    // Ticking 查看权 of 出库单 gives all seven rights; then the audit right is taken away again.
    QTableWidget *docs = child<QTableWidget>("docTable");
    // Row 1 is 出库单, whose rights are the CKD1 to CKD7 keys. Unticking column 6 drops only CKD6, so
    // column 7 stays ticked and the saved string skips CKD6.
    docs->item(1, 1)->setCheckState(Qt::Checked);
    docs->item(1, 6)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(docs->item(1, 7)->checkState(), Qt::Checked);
    tick(child<QListWidget>("warehouseList"), 2); // "0'3", "01", "02"
    tick(child<QListWidget>("specialList"), 0);
    form->save();
    EXPECT_EQ(sink.lastText(), QStringLiteral("保存成功！"));

    const HolderRights saved = stored(RightsHolder::Employee, "001");
    EXPECT_EQ(saved.menu, QStringLiteral("'RK','RK_RKD'"));
    EXPECT_EQ(saved.doc, QStringLiteral("'CKD1','CKD2','CKD3','CKD4','CKD5','CKD7'"));
    // Only row 2 was ticked, and row 2 is 02 in the sorted order.
    EXPECT_EQ(saved.warehouse, QStringLiteral("'02'"));
    EXPECT_EQ(saved.other, QStringLiteral("'SEE_CB'"));

    // hideCosts is set beforehand so the check after close proves the reload reset it. SEE_CB is
    // among the saved special rights, so hideCosts comes back false.
    state.hideCosts = true;
    bool reloaded = false;
    QObject::connect(form.get(), &RightsEditorForm::rightsReloaded, [&] { reloaded = true; });
    form->close();
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(state.menuRights, saved.menu);
    EXPECT_EQ(state.docRights, saved.doc);
    EXPECT_FALSE(state.hideCosts);
    RecordingMessageSink checks;
    // The reloaded document rights drive lacksDocRight: for CKD_ZB it reports a lack with "OK" but
    // not with "Not OK".
    EXPECT_FALSE(lacksDocRight(state, QStringLiteral("CKD_ZB"), QStringLiteral("Not OK"), checks));
    EXPECT_TRUE(lacksDocRight(state, QStringLiteral("CKD_ZB"), QStringLiteral("OK"), checks));
}

TEST_F(RightsEditorTest, NothingTickedStoresFourEmptyStrings)
{
    // Seeds employee 001 with one right on each of the four pages and no group, so the save has
    // something to clear.
    saveHolderRights(
        scratch.db(), RightsHolder::Employee, QStringLiteral("001"),
        {QStringLiteral("'RK'"), QStringLiteral("'RKD1'"), QStringLiteral("'01'"), QStringLiteral("'KCTZ'"), {}});
    ASSERT_TRUE(form->selectHolder(QStringLiteral("001")));
    auto *pages = form->findChild<QTabWidget *>();
    // checkAllOnPage acts on the current tab only, which is why each page is made current in turn.
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        form->checkAllOnPage(false);
    }
    form->save();
    // A default HolderRights stands for every string empty, the group included.
    EXPECT_EQ(stored(RightsHolder::Employee, "001"), HolderRights{});
}

// 全选 on the menu page ticks the menus themselves as well as their items, and they stay ticked once
// saved and shown again.
TEST_F(RightsEditorTest, CheckAllTicksTheMenusWithTheirItems)
{
    ASSERT_TRUE(form->selectHolder(QStringLiteral("001")));
    QPushButton *checkAll = nullptr;
    // Finds the button by its caption; if several matched, the last one would win.
    for (QPushButton *button : form->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("全选"))
            checkAll = button;
    ASSERT_NE(checkAll, nullptr);
    // Page 0 is the menu page, where 全选 also ticks the menus themselves.
    form->findChild<QTabWidget *>()->setCurrentIndex(0);
    checkAll->click();
    // Collects the captions of unticked items, so an empty result means every item is ticked and a
    // failure names the ones left out.
    const auto allTicked = [&] {
        QStringList unticked;
        for (QTreeWidgetItemIterator it(child<RightsCheckTree>("menuTree")); *it; ++it)
            if ((*it)->checkState(0) != Qt::Checked)
                unticked << (*it)->text(0);
        return unticked.join(u',').toStdString();
    };
    EXPECT_EQ(allTicked(), "");
    form->save();
    EXPECT_EQ(stored(RightsHolder::Employee, "001").menu, QStringLiteral("'RK','RK_RKD','RK_CX','XT','XT_QX'"));
    // Moving to 002 and back reloads 001 from the database, which checks that the saved parent
    // menus come back ticked.
    ASSERT_TRUE(form->selectHolder(QStringLiteral("002")));
    ASSERT_TRUE(form->selectHolder(QStringLiteral("001")));
    EXPECT_EQ(allTicked(), "");
}

TEST_F(RightsEditorTest, AWarehouseCodeWithAQuoteIsRefused)
{
    ASSERT_TRUE(form->selectHolder(QStringLiteral("001")));
    tick(child<QListWidget>("warehouseList"), 0); // "0'3" sorts first
    form->save();
    // The refusal message names the offending code in brackets, and nothing is written for that
    // employee.
    EXPECT_TRUE(sink.lastText().contains(QStringLiteral("[0'3]")));
    EXPECT_EQ(stored(RightsHolder::Employee, "001").warehouse, QString());
}

TEST_F(RightsEditorTest, ChoosingAGroupCopiesItsRightsAndMembership)
{
    ASSERT_TRUE(form->selectHolder(QStringLiteral("001")));
    auto *groups = child<QComboBox>("groupBox");
    ASSERT_TRUE(groups->isEnabled());
    // Group entries carry their code as item data, so index is the position of group 01.
    const int index = groups->findData(QStringLiteral("01"));
    groups->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, so the signal is raised by hand as a user's
    // choice would raise it.
    emit groups->activated(index);
    // Choosing the group writes at once, without save: the membership and the group's document
    // right are already stored.
    const HolderRights joined = stored(RightsHolder::Employee, "001");
    EXPECT_EQ(joined.group, QStringLiteral("01"));
    EXPECT_EQ(joined.doc, QStringLiteral("'CKD1'"));
    // The pages show the group's rights.
    EXPECT_EQ(child<QListWidget>("warehouseList")->item(2)->checkState(), Qt::Checked);
}

// In group mode the group chooser is hidden, the holders are groups, and updateGroupMembers pushes
// a group's rights to its employees.
TEST_F(RightsEditorTest, GroupModeSavesTheGroupAndUpdatesItsMembers)
{
    form->setMode(RightsHolder::Group);
    EXPECT_FALSE(child<QComboBox>("groupBox")->isVisibleTo(form.get()));
    ASSERT_TRUE(form->selectHolder(QStringLiteral("01")));
    // Row 1 adds KCTZ to the SEE_CB the group already has.
    tick(child<QListWidget>("specialList"), 1);
    form->save();
    EXPECT_EQ(stored(RightsHolder::Group, "01").other, QStringLiteral("'SEE_CB','KCTZ'"));
    form->updateGroupMembers();
    EXPECT_EQ(sink.lastText(), QStringLiteral("更新成功！"));
    // Only members of group 01 (002 and 003) take the group's rights; 001 has no group and keeps
    // its empty strings.
    EXPECT_EQ(stored(RightsHolder::Employee, "002").other, QStringLiteral("'SEE_CB','KCTZ'"));
    EXPECT_EQ(stored(RightsHolder::Employee, "003").menu, QStringLiteral("'XT_QX'"));
    EXPECT_EQ(stored(RightsHolder::Employee, "001").other, QString());
}

TEST_F(RightsEditorTest, ARowThatOnlyHasTheFocusLeavesThePagesEmptyAndSavesNothing)
{
    form->setMode(RightsHolder::Group);
    form->show();
    auto *holders = child<QListWidget>("holders");
    // Taking the focus (as after the window is maximised) makes the first row current, unselected.
    QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(holders, &focus);
    EXPECT_TRUE(holders->selectedItems().isEmpty());

    // With no selected row the pages are disabled and currentCode is empty. save then writes
    // nothing and shows no message, so group 01 keeps its seeded menu.
    EXPECT_FALSE(form->findChild<QTabWidget *>()->isEnabled());
    EXPECT_TRUE(form->currentCode().isEmpty());
    form->save();
    EXPECT_TRUE(sink.messages.isEmpty());
    EXPECT_EQ(stored(RightsHolder::Group, "01").menu, QStringLiteral("'XT_QX'"));

    ASSERT_TRUE(form->selectHolder(QStringLiteral("01")));
    EXPECT_TRUE(form->findChild<QTabWidget *>()->isEnabled());
    // Clearing a real selection later disables the pages again and empties the code.
    holders->clearSelection();
    EXPECT_FALSE(form->findChild<QTabWidget *>()->isEnabled());
    EXPECT_TRUE(form->currentCode().isEmpty());
}

TEST_F(RightsEditorTest, LongNamesDoNotWidenTheEditor)
{
    // The width is taken before the long rows exist, for comparison with a form that lists them.
    const int width = form->minimumSizeHint().width();
    const QString longName(120, u'长');
    scratch.db().exec(QStringLiteral("INSERT INTO BM_QXZ (BM, MC, QY_FLAG) VALUES ('02', ?, 'T')"), {longName});
    scratch.db().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, QXZ) VALUES ('004', ?, 'cc', '02')"),
                      {longName});
    // A new form is built because the rows added above only appear in a form created after them.
    RightsEditorForm wide(scratch.db(), state, sink, mainMenu());
    ASSERT_TRUE(wide.selectHolder(QStringLiteral("004")));
    EXPECT_EQ(wide.minimumSizeHint().width(), width);
    EXPECT_LT(wide.sizeHint().width(), 1000);

    // The list does not scroll sideways: the long name is cut to its width.
    wide.resize(800, 500);
    wide.show();
    QApplication::processEvents();
    auto *holders = wide.findChild<QListWidget *>(QStringLiteral("holders"));
    // Holder rows read "code.name", so the new employee's row starts with "004.".
    const QListWidgetItem *longRow = holders->findItems(QStringLiteral("004."), Qt::MatchStartsWith).value(0);
    ASSERT_NE(longRow, nullptr);
    EXPECT_LE(holders->visualItemRect(longRow).right(), holders->viewport()->width());
    EXPECT_EQ(holders->horizontalScrollBar()->maximum(), 0);
    // The full name stays reachable through the tooltip while the row itself is cut to the list's
    // width.
    EXPECT_EQ(longRow->toolTip(), QStringLiteral("004.") + longName);
}

} // namespace
