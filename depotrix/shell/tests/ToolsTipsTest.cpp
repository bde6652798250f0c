/*
 * Tests TipsList, a model over the GG_RJYL table of questions and answers, run once per database
 * engine. Before each test the fixture empties the table and inserts two rows out of ID order.
 * type() edits one cell through setData, as a view would. stored() reads the table itself back as
 * "ID|QUESTION|ANSWER" strings sorted by ID. The tests show that each accepted edit reaches the
 * table at once, that a new row is held back until it has an ID, and that a failed write is
 * reported through the sink and stays pending until cancelUpdates().
 */
#include "depotrix/shell/tools/TipsList.h"

#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class TipsListTest : public testsupport::AccountSetTest {
protected:
    // Row 0002 goes in before 0001, so a list kept in insertion order would fail the ordering
    // check.
    void prepare() override
    {
        db().exec(QStringLiteral("DELETE FROM GG_RJYL"));
        db().exec(QStringLiteral(
            "INSERT INTO GG_RJYL (ID, QUESTION, ANSWER) VALUES ('0002', '如何备份？', '系统维护->数据备份')"));
        db().exec(
            QStringLiteral("INSERT INTO GG_RJYL (ID, QUESTION, ANSWER) VALUES ('0001', '如何登录？', '输入admin')"));
    }

    // Finds the column by field name and returns setData's result, so an edit the model refuses
    // fails the caller's ASSERT_TRUE.
    static bool type(TipsList &tips, int row, const QString &field, const QString &value)
    {
        return tips.setData(tips.index(row, tips.fieldIndex(field)), value, Qt::EditRole);
    }

    QStringList stored()
    {
        QStringList rows;
        // Queries the database directly rather than the model, so each check sees only what was
        // actually written.
        QSqlQuery query = db().exec(QStringLiteral("SELECT ID, QUESTION, ANSWER FROM GG_RJYL ORDER BY ID"));
        while (query.next())
            rows << query.value(0).toString() + u'|' + query.value(1).toString() + u'|' + query.value(2).toString();
        return rows;
    }

    RecordingMessageSink sink;
};

TEST_P(TipsListTest, ListsTheQuestionsInNumberOrderWithTheAnswerHiddenFromTheGrid)
{
    TipsList tips(db(), sink);
    tips.reload();
    ASSERT_EQ(tips.rowCount(), 2);
    EXPECT_EQ(tips.text(0, QStringLiteral("ID")), QStringLiteral("0001"));
    EXPECT_EQ(tips.text(1, QStringLiteral("ANSWER")), QStringLiteral("系统维护->数据备份"));
    // The ANSWER column can still be read through text(), but its field is marked not visible for
    // the grid.
    EXPECT_EQ(tips.field(QStringLiteral("QUESTION")).caption(), QStringLiteral("常见问题"));
    EXPECT_FALSE(tips.field(QStringLiteral("ANSWER")).visible);
}

TEST_P(TipsListTest, EveryChangeIsWrittenAtOnceANewRowOnceItHasItsNumber)
{
    TipsList tips(db(), sink);
    tips.reload();

    ASSERT_TRUE(type(tips, 0, QStringLiteral("QUESTION"), QStringLiteral("怎样登录？")));
    EXPECT_EQ(stored().first(), QStringLiteral("0001|怎样登录？|输入admin"));

    // appendTip returns the index of the new row, which the edits below address.
    const int row = tips.appendTip();
    ASSERT_TRUE(type(tips, row, QStringLiteral("QUESTION"), QStringLiteral("如何打印？")));
    // With only a question and no ID, the new row is not yet in the table.
    EXPECT_EQ(stored().size(), 2);
    // post() gives false while the appended row still lacks its ID.
    EXPECT_FALSE(tips.post());
    ASSERT_TRUE(type(tips, row, QStringLiteral("ID"), QStringLiteral("0003")));
    // Setting the ID writes the whole row, with the answer still empty.
    EXPECT_EQ(stored().last(), QStringLiteral("0003|如何打印？|"));
    ASSERT_TRUE(type(tips, row, QStringLiteral("ANSWER"), QStringLiteral("点打印按钮")));
    EXPECT_EQ(stored().last(), QStringLiteral("0003|如何打印？|点打印按钮"));

    // Row 0 is 0001, the first row in ID order, and it leaves the table at once.
    tips.deleteTip(0);
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("0002|如何备份？|系统维护->数据备份"),
                                     QStringLiteral("0003|如何打印？|点打印按钮")}));
    // No messages were sent and nothing is left pending after the whole sequence.
    EXPECT_TRUE(sink.messages.isEmpty());
    EXPECT_FALSE(tips.hasPendingUpdates());
}

TEST_P(TipsListTest, AWriteThatFailsIsToldAndWaitsUntilCancelled)
{
    TipsList tips(db(), sink);
    tips.reload();
    const int row = tips.appendTip();
    // 0001 repeats the ID of a stored row, so this write fails, yet setData still reports true.
    ASSERT_TRUE(type(tips, row, QStringLiteral("ID"), QStringLiteral("0001")));
    ASSERT_EQ(sink.messages.size(), 1);
    // The message must start with the save-failure prefix that the reason follows; the full text
    // is printed if it does not.
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("保存失败！原因："))) << sink.lastText().toStdString();
    EXPECT_TRUE(tips.hasPendingUpdates());
    EXPECT_EQ(stored().size(), 2);

    // Cancelling drops the unsaved row and leaves the two stored ones, after which post()
    // succeeds.
    tips.cancelUpdates();
    EXPECT_EQ(tips.rowCount(), 2);
    EXPECT_TRUE(tips.post());
}

INSTANTIATE_ON_BOTH_ENGINES(TipsListTest);

} // namespace
