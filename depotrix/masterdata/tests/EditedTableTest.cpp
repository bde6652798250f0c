/*
 * Tests EditedTable, the base of the table editors, and PagedEditedTable, its paged form, through
 * small subclasses over BM_JLDW. save() checks each row with rowProblem(), stops at the first bad
 * row and writes nothing. A failed write keeps every edit pending. typedCode() refuses codes
 * already in the table or in an unsaved row. mayClose() and offerSaveBeforeReload() ask only when
 * changes are pending. A paged table recounts its records after each written save.
 */
#include "depotrix/masterdata/EditedTable.h"
#include "depotrix/masterdata/PagedEditedTable.h"

#include "common/Database.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The smallest form: units, where a row needs a name and a code.
class Units : public EditedTable {
public:
    using EditedTable::EditedTable;
    void load()
    {
        rows().load(db(), QStringLiteral("SELECT * FROM BM_JLDW ORDER BY BM"));
        // Names the table to write and BM as its key, so that save() can write inserted and
        // changed rows.
        rows().setUpdateTable(QStringLiteral("BM_JLDW"), {QStringLiteral("BM")});
    }
    int add(const QString &code, const QString &name)
    {
        const int row = rows().appendRow();
        rows().setValue(row, QStringLiteral("BM"), code);
        rows().setValue(row, QStringLiteral("MC"), name);
        return row;
    }

protected:
    // An empty result lets the row through, as PagedUnits does for every row. Otherwise the row
    // stops the save with missingItem's message naming the field.
    QString rowProblem(int row) const override
    {
        return missingItem(
            row, {{QStringLiteral("MC"), QStringLiteral("名称")}, {QStringLiteral("BM"), QStringLiteral("编码")}});
    }
};

class EditedTableTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // A fresh, empty BM_JLDW and a freshly loaded Units for each test.
        db().exec(QStringLiteral("DELETE FROM BM_JLDW"));
        units = std::make_unique<Units>(db(), messages);
        units->load();
    }
    int storedUnits() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_JLDW")).toInt(); }

    RecordingMessageSink messages;
    std::unique_ptr<Units> units;
};

TEST_P(EditedTableTest, SaveStopsAtTheFirstBadRowAndWritesNothing)
{
    units->add(QStringLiteral("01"), QStringLiteral("个"));
    units->add(QString(), QString()); // both missing: the code is named, as it is tested last
    units->add(QStringLiteral("03"), QString());

    EXPECT_FALSE(units->save());
    EXPECT_EQ(units->failingRow(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("当前行的[编码]还没有填呢！"));
    EXPECT_EQ(storedUnits(), 0);
    EXPECT_TRUE(units->rows().hasPendingUpdates());

    // With its code filled, row 1 still fails, now for its name, so the walk never reaches row 2,
    // which also lacks a name.
    units->rows().setValue(1, QStringLiteral("BM"), QStringLiteral("02"));
    EXPECT_FALSE(units->save());
    EXPECT_EQ(units->failingRow(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("当前行的[名称]还没有填呢！"));
}

TEST_P(EditedTableTest, AFailingWriteKeepsEveryEditAndSaysWhy)
{
    units->add(QStringLiteral("01"), QStringLiteral("个"));
    ASSERT_TRUE(units->save());
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    // Reloaded so that 01 is a stored row and not a pending one.
    units->load();

    units->add(QStringLiteral("02"), QStringLiteral("箱"));
    // Someone else stored 02 meanwhile: the key refuses the insert.
    units->db().exec(QStringLiteral("INSERT INTO BM_JLDW (BM, MC) VALUES ('02', '包')"));
    EXPECT_FALSE(units->save());
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("保存失败！原因：")));
    EXPECT_TRUE(units->rows().hasPendingUpdates());
    // The row stored by the other insert is left untouched.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MC FROM BM_JLDW WHERE BM = '02'")).toString(), QStringLiteral("包"));
}

TEST_P(EditedTableTest, TypedCodesTakenInTheTableOrInAnUnsavedRowAreRefused)
{
    db().exec(QStringLiteral("INSERT INTO BM_JLDW (BM, MC) VALUES ('01', '个')"));
    units->load();
    units->add(QStringLiteral("02"), QStringLiteral("箱"));
    const int row = units->add(QString(), QStringLiteral("包"));

    struct Case {
        QString typed;
        bool accepted;
    } cases[] = {
        {QStringLiteral("01"), false}, {QStringLiteral("02"), false}, {QString(), false}, {QStringLiteral("03"), true}};
    for (const Case &c : cases) {
        messages.messages.clear();
        // A code stored in the table (01) and one held by an unsaved row (02) are both refused
        // with a message. An empty code is refused silently. A free code (03) comes back as the
        // value to store.
        const std::optional<QVariant> stored = units->typedCode(QStringLiteral("BM_JLDW"), row, c.typed);
        EXPECT_EQ(stored.has_value(), c.accepted) << c.typed.toStdString();
        EXPECT_EQ(!messages.messages.isEmpty(), !c.accepted && !c.typed.isEmpty()) << c.typed.toStdString();
        if (!c.accepted && !c.typed.isEmpty()) {
            EXPECT_EQ(messages.lastText(), QStringLiteral("该编码已存在!"));
        }
    }
}

TEST_P(EditedTableTest, QuestionsComeOnlyWithPendingChanges)
{
    // With nothing pending, both calls go ahead without asking anything.
    EXPECT_TRUE(units->mayClose());
    EXPECT_TRUE(units->offerSaveBeforeReload());
    EXPECT_TRUE(messages.messages.isEmpty());

    units->add(QStringLiteral("01"), QStringLiteral("个"));
    EXPECT_FALSE(units->mayClose()); // No is preselected
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));

    messages.replies = {MsgYes};
    // With Yes queued, the pending row is saved before the reload.
    EXPECT_TRUE(units->offerSaveBeforeReload());
    EXPECT_EQ(storedUnits(), 1);
}

// Units listed a page at a time, whose list condition a test can break after the page is loaded.
class PagedUnits : public PagedEditedTable {
public:
    PagedUnits(Database &db, MessageSink &messages)
        : PagedEditedTable(db, messages, QStringLiteral("BM_JLDW"), QStringLiteral("FormUnits"), 2)
    {
        // With a page size of 2, the three seeded rows make two pages.
        setPageSize(2);
        rows().setUpdateTable(QStringLiteral("BM_JLDW"), {QStringLiteral("BM")});
    }
    SqlCondition pageCondition() const override
    {
        // A condition on a missing column makes the record count fail after a save that has
        // already been written.
        return countBroken ? SqlCondition{QStringLiteral("NO_SUCH_COLUMN = ?"), {1}} : SqlCondition{};
    }
    bool countBroken = false;

protected:
    QString rowProblem(int) const override { return {}; }
};

TEST_P(EditedTableTest, AFailedRecountAfterAWrittenSaveIsToldAsItselfAndKeepsTheCounts)
{
    for (const char *code : {"01", "02", "03"})
        db().exec(QStringLiteral("INSERT INTO BM_JLDW (BM, MC) VALUES (?, ?)"), {QString::fromLatin1(code), code});
    PagedUnits paged(db(), messages);
    ASSERT_EQ(paged.pages().recordCount, 3);
    ASSERT_EQ(paged.pages().pageCount, 2);
    const int row = paged.rows().appendRow();
    paged.rows().setValue(row, QStringLiteral("BM"), QStringLiteral("04"));
    paged.rows().setValue(row, QStringLiteral("MC"), QStringLiteral("箱"));
    messages.messages.clear();

    paged.countBroken = true;
    // The save itself succeeds and is reported first, followed by the count failure. The old
    // counts of 3 records in 2 pages are kept.
    EXPECT_TRUE(paged.save());
    EXPECT_EQ(storedUnits(), 4);
    EXPECT_FALSE(paged.rows().hasPendingUpdates());
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.messages.at(0).text, QStringLiteral("保存成功！"));
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("统计记录数失败！原因：")))
        << messages.lastText().toStdString();
    EXPECT_EQ(paged.pages().recordCount, 3);
    EXPECT_EQ(paged.pages().pageCount, 2);

    paged.countBroken = false;
    messages.messages.clear();
    // Edits the now stored row again so that the next save has something to write and can recount,
    // which gives 4.
    paged.rows().setValue(row, QStringLiteral("MC"), QStringLiteral("包"));
    EXPECT_TRUE(paged.save());
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(paged.pages().recordCount, 4);
}

INSTANTIATE_ON_BOTH_ENGINES(EditedTableTest);

} // namespace
