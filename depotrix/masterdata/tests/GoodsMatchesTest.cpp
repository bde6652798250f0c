/*
 * Tests goods lookup by typed text and the search for goods lines in a grid. loadGoodsMatches
 * fills a CachedDataSet with goods matching a text. resolveGoodsMatches then picks a row: directly
 * when there is only one, otherwise through the chooser callback, clearing the rows on cancel and
 * calling an optional beep callback. GoodsLineSearch walks the SPBM column from a current row and
 * reports through a message sink, whose queued replies answer its questions.
 */
#include "depotrix/masterdata/GoodsMatches.h"
#include "depotrix/masterdata/GoodsLineSearch.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class GoodsMatchesTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        db().exec(QStringLiteral("DELETE FROM BM_SP"));
        // Each row holds code, barcode TM, JP and category. "PG" matches the JP of the first two
        // goods, and 6903 matches only the barcode of 0201.
        const char *goods[][4] = {
            {"0101", "6901", "PGA", "01"}, {"0102", "6902", "PGB", "01"}, {"0201", "6903", "XJ", "02"}};
        for (const auto &g : goods)
            db().exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, JP, LB, MC, QY_FLAG) VALUES (?, ?, ?, ?, 'x', 'T')"),
                      {QString::fromLatin1(g[0]), QString::fromLatin1(g[1]), QString::fromLatin1(g[2]),
                       QString::fromLatin1(g[3])});
        // Only the first two attribute labels are set, and only those two show up as columns in
        // the match list.
        state.attributeLabels = {QStringLiteral("规格"), QStringLiteral("颜色"), QString(), QString()};
    }
    LoginState state;
};

TEST_P(GoodsMatchesTest, OneRowIsTakenWithoutAsking)
{
    CachedDataSet matches;
    loadGoodsMatches(db(), matches, QStringLiteral("6903"));
    int shown = 0;
    // The chooser counts its calls and would cancel, but a single match must never reach it.
    const auto chosen = resolveGoodsMatches(matches, state, [&](CachedDataSet &) {
        ++shown;
        return std::optional<int>();
    });
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(matches.text(0, QStringLiteral("BM")), QStringLiteral("0201"));
}

TEST_P(GoodsMatchesTest, CancellingAChoiceAmongSeveralDropsTheRows)
{
    CachedDataSet matches;
    loadGoodsMatches(db(), matches, QStringLiteral("PG"));
    ASSERT_EQ(matches.rowCount(), 2);
    QStringList visible;
    const auto chosen = resolveGoodsMatches(matches, state, [&](CachedDataSet &rows) {
        for (int f = 0; f < rows.fieldCount(); ++f)
            if (rows.field(f).visible)
                visible << rows.field(f).caption();
        // An empty optional cancels the choice; the matches are then cleared and no row is
        // returned.
        return std::optional<int>();
    });
    EXPECT_FALSE(chosen);
    EXPECT_EQ(matches.rowCount(), 0);
    EXPECT_EQ(visible, (QStringList{"编码", "名称", "规格", "颜色", "单位"}));
}

TEST_P(GoodsMatchesTest, AChosenRowIsReturnedAndBeepsWhenAllowed)
{
    state.allowBeep = true;
    CachedDataSet matches;
    // Lower-case "pg" finds the same two goods. The chooser picks row 1, which is 0102, and with
    // allowBeep set the beep callback runs once.
    loadGoodsMatches(db(), matches, QStringLiteral("pg"));
    int beeps = 0;
    const auto chosen = resolveGoodsMatches(
        matches, state, [](CachedDataSet &) { return std::optional<int>(1); }, [&] { ++beeps; });
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(matches.text(*chosen, QStringLiteral("BM")), QStringLiteral("0102"));
}

TEST_P(GoodsMatchesTest, AnExactCodeMatchesTheCodeOnly)
{
    CachedDataSet matches;
    // With the exact flag only the code is compared, so the JP PGA finds nothing while the code
    // 0101 finds one row.
    loadGoodsMatches(db(), matches, QStringLiteral("PGA"), true);
    EXPECT_EQ(matches.rowCount(), 0);
    loadGoodsMatches(db(), matches, QStringLiteral("0101"), true);
    EXPECT_EQ(matches.rowCount(), 1);
}

INSTANTIATE_ON_BOTH_ENGINES(GoodsMatchesTest);

// ---- finding goods lines

TEST(GoodsLineSearchTest, FindsOnwardAndOffersToRestartAtTheEnd)
{
    CachedDataSet lines;
    DataField code;
    code.name = QStringLiteral("SPBM");
    lines.addField(code);
    // Rows 0 and 2 hold A, so a search for A has two hits and can wrap.
    for (const char *c : {"A", "B", "A", "C"})
        lines.setValue(lines.appendRow(), 0, QString::fromLatin1(c));
    RecordingMessageSink messages;
    GoodsLineSearch search(lines, messages, QStringLiteral("货品"));
    // After a new code is set, the first search starts at row 0 whatever the current row is, here
    // 3. The button caption then switches from the start wording to the next wording.
    search.setCode(QStringLiteral("A"));
    EXPECT_EQ(search.buttonCaption(), QStringLiteral("从开始处搜索[&S]"));
    EXPECT_EQ(search.search(3), 0);
    EXPECT_EQ(search.buttonCaption(), QStringLiteral("搜索下一处[&N]"));
    // Later searches start after the current row, so from row 0 the next A is row 2.
    EXPECT_EQ(search.search(0), 2);
    // From row 2 no A follows. The queued No declines restarting, and a later Yes restarts from
    // the top and finds row 0.
    messages.replies = {MsgNo};
    EXPECT_FALSE(search.search(2));
    EXPECT_EQ(messages.lastText(), QStringLiteral("已到结尾，没有搜索到该货品。是否从开始处搜索？"));
    messages.replies = {MsgYes};
    EXPECT_EQ(search.search(2), 0);
    // Setting the same code again makes the next search start from the top.
    search.setCode(QStringLiteral("A"));
    EXPECT_TRUE(search.searchesFromStart());
}

TEST(GoodsLineSearchTest, MissingOrEmptyCodesAreTold)
{
    CachedDataSet lines;
    DataField code;
    code.name = QStringLiteral("SPBM");
    lines.addField(code);
    lines.setValue(lines.appendRow(), 0, QStringLiteral("A"));
    RecordingMessageSink messages;
    GoodsLineSearch search(lines, messages, QStringLiteral("货品"));
    // Without a code, search asks for a goods item first. A code not found in the column is
    // reported and then cleared.
    EXPECT_FALSE(search.search(0));
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先选择货品！"));
    search.setCode(QStringLiteral("Z"));
    EXPECT_FALSE(search.search(0));
    EXPECT_EQ(messages.lastText(), QStringLiteral("没有搜索到该货品！"));
    EXPECT_TRUE(search.code().isEmpty());
}

} // namespace
