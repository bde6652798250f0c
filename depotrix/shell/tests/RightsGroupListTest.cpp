/*
 * Tests RightsGroupList, an editable list of rights groups kept in BM_QXZ. A code typed through
 * setData is checked against the other rows and the stored groups, without regard to case.
 * appendGroup proposes the next code after the largest one known, and the row starts enabled. save
 * first checks every row for a code, then writes all inserts, changes and deletions together or
 * none of them, and reports through the sink.
 */
#include "depotrix/shell/rights/RightsGroupList.h"

#include "depotrix/shell/tests/RightsTables.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Column name of the group code.
const QString kCode = QStringLiteral("BM");

class RightsGroupListTest : public testsupport::EngineTest {
protected:
    void prepare() override { createRightsTables(db()); }

    void storeGroup(const QString &code, const QString &name)
    {
        db().exec(QStringLiteral("INSERT INTO BM_QXZ (BM, MC, QY_FLAG) VALUES (?, ?, 'T')"), {code, name});
    }

    QStringList storedGroups() { return storedRightsGroups(db()); }

    // As the grid hands a typed text to the list.
    static bool type(RightsGroupList &groups, int row, const QString &field, const QString &value)
    {
        // setData with EditRole is the path that runs the duplicate check, while setValue, used
        // below, stores without checking.
        return groups.setData(groups.index(row, groups.fieldIndex(field)), value, Qt::EditRole);
    }

    RecordingMessageSink sink;
};

// Row 0 is the stored 01, and the appended rows 1 and 2 hold 02 and 03. The cases run in order and
// change rows as they go. Row 2 becomes 0a and then 0A, so row 1 typing 0a is refused because of
// row 2's 0A.
TEST_P(RightsGroupListTest, ATypedCodeIsRefusedWhenAnotherRowOrAStoredGroupHasIt)
{
    storeGroup(QStringLiteral("01"), QStringLiteral("仓管"));
    RightsGroupList groups(db(), sink);
    groups.reload();
    ASSERT_EQ(groups.appendGroup(), 1);
    ASSERT_EQ(groups.appendGroup(), 2);

    struct Case {
        int row;
        const char *code;
        bool accepted;
        const char *why;
    } cases[] = {
        {2, "01", false, "a stored group's code"},
        {2, "02", false, "an unsaved row's code"},
        {2, "0a", true, "a free code"},
        {2, "0A", true, "the row's own code, whatever its case"},
        {1, "0a", false, "another row's code in another case"},
        {0, "01", true, "a stored row keeps its own code"},
        {1, "", true, "an empty code is left to the save"},
    };
    for (const Case &c : cases) {
        // The message count and the old text are taken first. A refused code must then leave the
        // cell unchanged and add one message, and an accepted code must add none.
        const qsizetype told = sink.messages.size();
        const QString before = groups.text(c.row, kCode);
        EXPECT_EQ(type(groups, c.row, kCode, QString::fromLatin1(c.code)), c.accepted) << c.why;
        if (c.accepted) {
            EXPECT_EQ(groups.text(c.row, kCode), QString::fromLatin1(c.code)) << c.why;
            EXPECT_EQ(sink.messages.size(), told) << c.why;
        } else {
            EXPECT_EQ(groups.text(c.row, kCode), before) << c.why;
            ASSERT_EQ(sink.messages.size(), told + 1) << c.why;
            EXPECT_EQ(sink.lastText(), QStringLiteral("该编码已存在!")) << c.why;
            EXPECT_EQ(sink.messages.last().icon, MsgIcon::Warning) << c.why;
        }
    }
}

TEST_P(RightsGroupListTest, ACodeThatCannotBeCheckedIsRefused)
{
    RightsGroupList groups(db(), sink);
    groups.reload();
    ASSERT_EQ(groups.appendGroup(), 0);
    db().exec(QStringLiteral("DROP TABLE BM_QXZ"));
    // The check needs BM_QXZ, and once the table is dropped the code is refused, not accepted
    // unchecked.
    EXPECT_FALSE(type(groups, 0, kCode, QStringLiteral("07")));
    EXPECT_EQ(groups.text(0, kCode), QStringLiteral("01"));
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("检查编码失败！"))) << sink.lastText().toStdString();
}

TEST_P(RightsGroupListTest, NewRowsAreEnabledAndContinueTheLargestCode)
{
    RightsGroupList groups(db(), sink);
    groups.reload();
    ASSERT_EQ(groups.appendGroup(), 0);
    EXPECT_EQ(groups.text(0, kCode), QStringLiteral("01"));
    EXPECT_EQ(groups.text(0, QStringLiteral("QY_FLAG")), QStringLiteral("T"));
    // An unsaved row counts: the next proposal follows it.
    ASSERT_EQ(groups.appendGroup(), 1);
    EXPECT_EQ(groups.text(1, kCode), QStringLiteral("02"));

    storeGroup(QStringLiteral("01"), QStringLiteral("仓管"));
    storeGroup(QStringLiteral("07"), QStringLiteral("财务"));
    groups.reload();
    ASSERT_EQ(groups.rowCount(), 2);
    ASSERT_EQ(groups.appendGroup(), 2);
    // After 01 and 07 are stored, the proposal is 08: one past the largest, zero-padded to two
    // digits, not the free 02. reload dropped the two unsaved rows, leaving two rows.
    EXPECT_EQ(groups.text(2, kCode), QStringLiteral("08"));
    EXPECT_EQ(groups.rowState(2), RowState::Inserted);
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.lastText().toStdString();
}

TEST_P(RightsGroupListTest, ARowWithoutCodeStopsTheSaveBeforeAnythingIsWritten)
{
    RightsGroupList groups(db(), sink);
    groups.reload();
    groups.appendGroup();
    groups.appendGroup();
    groups.appendGroup();
    // setValue bypasses the duplicate check, so blank codes can be placed: row 1 holds spaces and
    // row 2 is empty.
    groups.setValue(1, kCode, QStringLiteral("  "));
    groups.setValue(2, kCode, QString());
    QList<int> shown;
    EXPECT_FALSE(groups.save([&shown](int row) { shown << row; }));
    // Whitespace counts as no code, and checking stops at the first such row. The callback gets
    // row 1 only, not row 2.
    EXPECT_EQ(shown, QList<int>({1}));
    EXPECT_EQ(sink.lastText(), QStringLiteral("当前行[编码]还没有填呢！"));
    EXPECT_EQ(sink.messages.last().icon, MsgIcon::Warning);
    EXPECT_TRUE(storedGroups().isEmpty());
    // Nothing is stored and the edits stay pending, so they can be completed and saved again.
    EXPECT_TRUE(groups.hasPendingUpdates());
}

TEST_P(RightsGroupListTest, SavingWritesInsertsChangesAndDeletionsTogether)
{
    storeGroup(QStringLiteral("01"), QStringLiteral("仓管"));
    storeGroup(QStringLiteral("02"), QStringLiteral("财务"));
    RightsGroupList groups(db(), sink);
    groups.reload();
    ASSERT_TRUE(type(groups, 0, QStringLiteral("MC"), QStringLiteral("库管")));
    groups.deleteRow(1);
    const int added = groups.appendGroup();
    ASSERT_TRUE(type(groups, added, QStringLiteral("MC"), QStringLiteral("销售")));
    EXPECT_TRUE(groups.save());
    EXPECT_EQ(sink.lastText(), QStringLiteral("保存成功！"));
    // The stored rows read as code|name|flag. 02 is gone, and the appended row took 03.
    EXPECT_EQ(storedGroups(), QStringList({QStringLiteral("01|库管|T"), QStringLiteral("03|销售|T")}));
    EXPECT_FALSE(groups.hasPendingUpdates());
}

TEST_P(RightsGroupListTest, ARefusedSaveWritesNothingAndKeepsEveryChange)
{
    RightsGroupList groups(db(), sink);
    groups.reload();
    groups.appendGroup();
    groups.appendGroup();
    // Another user stores "02" meanwhile: the second insert fails, so the first is not kept either.
    storeGroup(QStringLiteral("02"), QStringLiteral("他人"));
    EXPECT_FALSE(groups.save());
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("保存失败！"))) << sink.lastText().toStdString();
    // Only the other user's row exists, because the 01 insert was undone together with the failed
    // one.
    EXPECT_EQ(storedGroups(), QStringList({QStringLiteral("02|他人|T")}));
    EXPECT_TRUE(groups.hasPendingUpdates());
    EXPECT_EQ(groups.rowCount(), 2);
}

INSTANTIATE_ON_BOTH_ENGINES(RightsGroupListTest);

} // namespace
