#include "depotrix/shell/ui/rights/RightsGroupsDialog.h"

#include "depotrix/shell/data/CachedDataSet.h"

#include "depotrix/shell/tests/RightsTables.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class GroupDialogTest : public testsupport::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createRightsTables(db());
    }

    QStringList storedGroups()
    {
        QStringList rows;
        QSqlQuery q = db().exec(QStringLiteral("SELECT BM, MC, QY_FLAG FROM BM_QXZ ORDER BY BM"));
        while (q.next())
            rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
        return rows;
    }

    bool type(RightsGroupsDialog &dialog, int row, const QString &field, const QString &value)
    {
        CachedDataSet &groups = dialog.groups();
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
    EXPECT_EQ(dialog.groups().text(1, QStringLiteral("BM")), QStringLiteral("02"));
    ASSERT_TRUE(type(dialog, 1, QStringLiteral("MC"), QStringLiteral("财务")));
    EXPECT_TRUE(dialog.save());
    EXPECT_EQ(sink.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(storedGroups(), QStringList({QStringLiteral("01|仓管|T"), QStringLiteral("02|财务|T")}));
}

TEST_P(GroupDialogTest, TakenCodesAreRefusedStoredOrUnsaved)
{
    db().exec(QStringLiteral("INSERT INTO BM_QXZ (BM, MC, QY_FLAG) VALUES ('01', ?, 'T')"), {QStringLiteral("仓管")});
    RightsGroupsDialog dialog(db(), sink);
    dialog.appendGroup();
    dialog.appendGroup();
    EXPECT_EQ(dialog.groups().text(2, QStringLiteral("BM")), QStringLiteral("03"));
    EXPECT_FALSE(type(dialog, 2, QStringLiteral("BM"), QStringLiteral("01")));
    EXPECT_EQ(sink.lastText(), QStringLiteral("该编码已存在!"));
    EXPECT_FALSE(type(dialog, 2, QStringLiteral("BM"), QStringLiteral("02")));
    EXPECT_EQ(sink.messages.size(), 2);
    EXPECT_TRUE(type(dialog, 2, QStringLiteral("BM"), QStringLiteral("09")));
    EXPECT_TRUE(type(dialog, 0, QStringLiteral("BM"), QStringLiteral("01")));  // its own code
}

TEST_P(GroupDialogTest, AnEmptyCodeStopsTheSaveAndNothingIsWritten)
{
    RightsGroupsDialog dialog(db(), sink);
    dialog.appendGroup();
    dialog.appendGroup();
    ASSERT_TRUE(type(dialog, 1, QStringLiteral("BM"), QString()));
    EXPECT_FALSE(dialog.save());
    EXPECT_EQ(sink.lastText(), QStringLiteral("当前行[编码]还没有填呢！"));
    EXPECT_EQ(sink.messages.last().icon, MsgIcon::Warning);
    EXPECT_TRUE(storedGroups().isEmpty());
}

TEST_P(GroupDialogTest, LeavingWithUnsavedChangesAsksFirst)
{
    RightsGroupsDialog dialog(db(), sink);
    dialog.show();
    dialog.appendGroup();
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
