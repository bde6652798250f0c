/*
 * Tests KindTableEditor against the kind tables that KindTable::all() lists, with each test
 * instantiated through INSTANTIATE_ON_BOTH_ENGINES. Each test builds an editor over the fixture's
 * database and a RecordingMessageSink and calls load() first. It then works through appendRow, the
 * rows() data set, deleteRow, save or mayClose, and checks both the grid and what reached the
 * table. Refusals and questions are read from the sink's lastText(), so a test clears the sink's
 * message list before any step it expects to post nothing.
 */
#include "depotrix/masterdata/KindTableEditor.h"

#include "common/Database.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class KindTableEditorTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // The referencing tables RKD_ZB, CKD_ZB and BM_YG are emptied too, so a row left by one
        // test cannot make a code look used in the next.
        for (const char *table : {"BM_RKLX", "BM_CKLX", "BM_ZW", "RKD_ZB", "CKD_ZB", "BM_YG"})
            db().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    }
    // A misspelt table name throws here and fails the test, rather than quietly testing some other
    // kind.
    static const KindTable &kindOf(const QString &table)
    {
        for (const KindTable &kind : KindTable::all())
            if (kind.table == table)
                return kind;
        throw std::out_of_range("no such kind table");
    }

    RecordingMessageSink messages;
};

TEST_P(KindTableEditorTest, AnEmptyTableProposes01ThenTheUnsaved02)
{
    // Every kind in KindTable::all() runs through the same steps, so a newly listed kind is
    // covered without a new case.
    for (const KindTable &kind : KindTable::all()) {
        SCOPED_TRACE(kind.table.toStdString());
        KindTableEditor editor(db(), messages, kind);
        editor.load();
        const int first = editor.appendRow();
        // With nothing stored the first proposal is 01, and the second is 02 although 01 is not
        // saved yet, so the proposal has to count unsaved grid rows as well as stored ones.
        const int second = editor.appendRow();
        EXPECT_EQ(editor.rows().text(first, QStringLiteral("BM")), QStringLiteral("01"));
        EXPECT_EQ(editor.rows().text(second, QStringLiteral("BM")), QStringLiteral("02"));
        EXPECT_EQ(editor.rows().text(second, QStringLiteral("QY_FLAG")), QStringLiteral("T"));
        ASSERT_TRUE(editor.save());
        // A count of 2 shows the two proposed codes did not collide on save.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + kind.table).toInt(), 2);
    }
}

TEST_P(KindTableEditorTest, AnEmptyCodeIsRefusedAndNothingIsWritten)
{
    KindTableEditor editor(db(), messages, kindOf(QStringLiteral("BM_RKLX")));
    editor.load();
    // A valid 01 row comes first, so the zero count at the end shows the save writes nothing at
    // all once any row fails.
    editor.appendRow();
    const int bad = editor.appendRow();
    editor.rows().setValue(bad, QStringLiteral("BM"), QString());
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(messages.lastText(), QStringLiteral("当前行[编码]还没有填呢！"));
    // failingRow names the row on which the check stopped, here the second of the two.
    EXPECT_EQ(editor.failingRow(), bad);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_RKLX")).toInt(), 0);
}

TEST_P(KindTableEditorTest, EachTableAsksItsOwnQuestionOnClosingWithUnsavedChanges)
{
    const struct {
        QString table;
        QString question;
    } cases[] = {
        {QStringLiteral("BM_RKLX"), QStringLiteral("数据没有保存，您确信要退出吗")},
        {QStringLiteral("BM_CKLX"), QStringLiteral("数据没有保存，您确信要退出吗")},
        {QStringLiteral("BM_ZW"), QStringLiteral("数据还没有保存，您确信要退出吗？")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        KindTableEditor editor(db(), messages, kindOf(c.table));
        editor.load();
        // Clearing after load() keeps any message posted while loading from counting as a
        // question.
        messages.messages.clear();
        EXPECT_TRUE(editor.mayClose()) << "nothing pending: nothing asked";
        EXPECT_TRUE(messages.messages.isEmpty());
        editor.appendRow();
        // An unsaved appended row makes mayClose ask, and the sink's answer is taken as a refusal
        // to close.
        EXPECT_FALSE(editor.mayClose()) << "No is the default";
        EXPECT_EQ(messages.lastText(), c.question);
    }
}

TEST_P(KindTableEditorTest, ACodeInUseIsNeitherDeletedNorChanged)
{
    // Afterwards, row 01 of BM_RKLX is named by RKD_ZB, row 02 of BM_CKLX by CKD_ZB, and row 01 of
    // BM_ZW by BM_YG through ZW. The other row of each table is named nowhere.
    db().exec(QStringLiteral(
        "INSERT INTO BM_RKLX (BM, MC, QY_FLAG) VALUES ('01', '采购入库', 'T'), ('02', '其他入库', 'T')"));
    db().exec(QStringLiteral(
        "INSERT INTO BM_CKLX (BM, MC, QY_FLAG) VALUES ('01', '销售出库', 'T'), ('02', '其他出库', 'T')"));
    db().exec(QStringLiteral("INSERT INTO BM_ZW (BM, MC, QY_FLAG) VALUES ('01', '经理', 'T'), ('02', '库管', 'T')"));
    db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, LXBM) VALUES ('RK1', '01')"));
    db().exec(QStringLiteral("INSERT INTO CKD_ZB (ID, LXBM) VALUES ('CK1', '02')"));
    db().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, ZW, DLMC) VALUES ('001', '张三', '01', 'ZS')"));
    const struct {
        QString table;
        // usedRow assumes that load() returns the rows in BM order, 01 at row 0 and 02 at row 1.
        int usedRow;
        QString deleteRefusal;
        QString codeRefusal;
    } cases[] = {
        {QStringLiteral("BM_RKLX"), 0, QStringLiteral("该[入库类型]在[入库单]中已使用，不能删除！"),
         QStringLiteral("该[入库类型]在[入库单]中已使用，不能修改编码！")},
        {QStringLiteral("BM_CKLX"), 1, QStringLiteral("该[出库类型]在[出库单]中已使用，不能删除！"),
         QStringLiteral("该[出库类型]在[出库单]中已使用，不能修改编码！")},
        {QStringLiteral("BM_ZW"), 0, QStringLiteral("该[职务]在[员工资料]中已使用，不能删除！"),
         QStringLiteral("该[职务]在[员工资料]中已使用，不能修改编码！")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        KindTableEditor editor(db(), messages, kindOf(c.table));
        editor.load();
        CachedDataSet &rows = editor.rows();
        const QString usedCode = rows.text(c.usedRow, QStringLiteral("BM"));
        // The edit goes through setData, as a grid edit would. It is vetoed: the old BM stays and
        // the recoding refusal is posted.
        rows.setData(rows.index(c.usedRow, rows.fieldIndex(QStringLiteral("BM"))), QStringLiteral("09"));
        EXPECT_EQ(rows.text(c.usedRow, QStringLiteral("BM")), usedCode);
        EXPECT_EQ(messages.lastText(), c.codeRefusal);
        EXPECT_FALSE(editor.deleteRow(c.usedRow));
        EXPECT_EQ(messages.lastText(), c.deleteRefusal);
        // 1 - usedRow picks the other of the two rows: 0 gives 1 and 1 gives 0.
        const int unused = 1 - c.usedRow;
        // Cleared so that the empty list afterwards proves the unused row was deleted without any
        // message.
        messages.messages.clear();
        EXPECT_TRUE(editor.deleteRow(unused));
        EXPECT_TRUE(messages.messages.isEmpty());
    }
}

INSTANTIATE_ON_BOTH_ENGINES(KindTableEditorTest);

} // namespace
