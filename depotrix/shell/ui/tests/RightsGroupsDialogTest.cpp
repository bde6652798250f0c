/*
 * Runs RightsGroupsDialog on both database engines, with the rights tables created in prepare.
 * Rows are added with appendGroup and edited through type, which writes into the dialog's
 * CachedDataSet the way an editor would. Results are checked through the RecordingMessageSink, the
 * grid's current row, and storedRightsGroups, which gives each stored row as "code|name|flag".
 */
#include "depotrix/shell/ui/rights/RightsGroupsDialog.h"

#include "depotrix/shell/ui/grid/DataGrid.h"

#include "depotrix/shell/tests/RightsTables.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class GroupDialogTest : public testsupport::EngineTest {
protected:
    void prepare() override { createRightsTables(db()); }

    QStringList storedGroups() { return storedRightsGroups(db()); }

    bool type(RightsGroupsDialog &dialog, int row, const QString &field, const QString &value)
    {
        CachedDataSet &groups = dialog.groups();
        // Returns setData's result, so an edit the model refuses makes the caller's ASSERT fail.
        return groups.setData(groups.index(row, groups.fieldIndex(field)), value, Qt::EditRole);
    }

    RecordingMessageSink sink;
};

TEST_P(GroupDialogTest, NewGroupsGetProposedCodesAndAreSavedTogether)
{
    RightsGroupsDialog dialog(db(), sink);
    dialog.appendGroup();
    EXPECT_EQ(dialog.groups().text(0, QStringLiteral("BM")), QStringLiteral("01"));
    EXPECT_EQ(dialog.groups().text(0, QStringLiteral("QY_FLAG")), QStringLiteral("T"));
    ASSERT_TRUE(type(dialog, 0, QStringLiteral("MC"), QStringLiteral("仓管")));
    dialog.appendGroup();
    // The second proposal is 02 even though nothing is stored yet, so proposals count the unsaved
    // rows as well.
    EXPECT_EQ(dialog.groups().text(1, QStringLiteral("BM")), QStringLiteral("02"));
    ASSERT_TRUE(type(dialog, 1, QStringLiteral("MC"), QStringLiteral("财务")));
    EXPECT_TRUE(dialog.save());
    EXPECT_EQ(sink.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(storedGroups(), QStringList({QStringLiteral("01|仓管|T"), QStringLiteral("02|财务|T")}));
}

TEST_P(GroupDialogTest, AnEmptyCodeStopsTheSaveAndNothingIsWritten)
{
    RightsGroupsDialog dialog(db(), sink);
    dialog.appendGroup();
    dialog.appendGroup();
    ASSERT_TRUE(type(dialog, 0, QStringLiteral("BM"), QString()));
    // The last appended row is current before the save; the failed save moves the grid to the row
    // without a code.
    ASSERT_EQ(dialog.grid().view()->currentIndex().row(), 1);
    EXPECT_FALSE(dialog.save());
    EXPECT_EQ(dialog.grid().view()->currentIndex().row(), 0) << "the row without a code is shown";
    EXPECT_EQ(sink.lastText(), QStringLiteral("当前行[编码]还没有填呢！"));
    EXPECT_EQ(sink.messages.last().icon, MsgIcon::Warning);
    EXPECT_TRUE(storedGroups().isEmpty());
}

TEST_P(GroupDialogTest, LeavingWithUnsavedChangesAsksFirst)
{
    RightsGroupsDialog dialog(db(), sink);
    dialog.show();
    dialog.appendGroup();
    // The sink answers the next question with the queued reply, here refusing to leave.
    sink.replies << MsgNo;
    dialog.reject();
    EXPECT_EQ(sink.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    EXPECT_TRUE(dialog.isVisible());
    sink.replies << MsgYes;
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(storedGroups().isEmpty());
}

INSTANTIATE_ON_BOTH_ENGINES(GroupDialogTest);

} // namespace
