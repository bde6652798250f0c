/*
 * Tests fillCostShares and CompositionEditor, which edits the component rows of goods item X100
 * either as a split (rows stored in SP_SPLIT) or as an assembly (rows stored in SP_ASS). A row
 * gets its goods by a typed code or a picker, and carries a quantity and a cost share CBBL. On
 * save, empty shares are filled and the shares must add up to 100. TableChoosers answers the goods
 * dialogs with preset values and records what they were given. The fixture seeds four goods and
 * builds each editor for X100 through editor(), which also loads it.
 */
#include "depotrix/masterdata/composition/CompositionEditor.h"
#include "depotrix/masterdata/composition/CostShares.h"
#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Built from text so that expected values such as 33.33 are exact decimals and do not pass through
// a double.
Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

// chooseGoods records the list it receives and replaces it with picked, returning true only when
// picked is non-empty. showGoodsMatches records how many matches it was offered. A negative
// matchRow returns true and leaves row unchanged, which makes enterCode fail below; otherwise it
// writes matchRow into row and returns false.
class TableChoosers : public GoodsChoosers {
public:
    bool chooseGoods(QStringList &list) override
    {
        pickerLists.append(list);
        list = picked;
        return !picked.isEmpty();
    }
    bool chooseGoodsWithStock(QStringList &) override { return false; }
    bool showGoodsMatches(CachedDataSet &matches, int &row) override
    {
        offered.append(matches.rowCount());
        if (matchRow < 0)
            return true;
        row = matchRow;
        return false;
    }
    void showSearchGoods(CachedDataSet &, int &, bool) override {}
    QStringList picked;
    QList<QStringList> pickerLists;
    QList<int> offered;
    int matchRow = -1;
};

// The cases fit this rule: each empty share before the last row gets 100/n in hundredths, and an
// empty last row takes what is left of 100, staying 0 once the others pass 100. For three empty
// shares, 33.33 + 33.33 leaves 33.34. For {50, 0, 0}, the middle share gets 33.33 and the last 100
// - 83.33 = 16.67. For {0, 30}, the last row is given, so the total is 50 + 30 = 80.
TEST(CostSharesTest, EmptySharesAreFilledInExactHundredths)
{
    struct Case {
        const char *name;
        QList<Decimal> shares;
        QList<Decimal> filled;
        Decimal total;
    } cases[] = {
        {"three empty", {0, 0, 0}, {dec("33.33"), dec("33.33"), dec("33.34")}, 100},
        {"seven empty",
         {0, 0, 0, 0, 0, 0, 0},
         {dec("14.29"), dec("14.29"), dec("14.29"), dec("14.29"), dec("14.29"), dec("14.29"), dec("14.26")},
         100},
        {"one given", {50, 0, 0}, {50, dec("33.33"), dec("16.67")}, 100},
        {"already full", {60, 50, 0}, {60, 50, 0}, 110},
        {"last given", {0, 30}, {50, 30}, 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Decimal> shares = c.shares;
        // The return value is the total after filling, for example 110 when 60 + 50 already passes
        // 100.
        EXPECT_EQ(fillCostShares(shares, int(shares.size())), c.total);
        EXPECT_EQ(shares, c.filled);
    }
}

class CompositionEditorTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // Four goods: X100 is the item being composed, A001 and A002 are enabled, and A003 is
        // disabled (QY_FLAG F). KL appears in the initials of X100, A001 and A002.
        const QString sp = QStringLiteral("INSERT INTO BM_SP (BM, MC, SX01, JLDW, JP, LB, DJ, CB_FLAG, QY_FLAG) "
                                          "VALUES (?, ?, ?, ?, ?, '01', 1, 'M', ?)");
        db().exec(sp, {QStringLiteral("X100"), QStringLiteral("整箱可乐"), QStringLiteral("红"), QStringLiteral("箱"),
                       QStringLiteral("ZXKL"), QStringLiteral("T")});
        db().exec(sp, {QStringLiteral("A001"), QStringLiteral("可乐"), QStringLiteral("红"), QStringLiteral("瓶"),
                       QStringLiteral("KL"), QStringLiteral("T")});
        db().exec(sp, {QStringLiteral("A002"), QStringLiteral("可乐小瓶"), QString(), QStringLiteral("瓶"),
                       QStringLiteral("KLXP"), QStringLiteral("T")});
        db().exec(sp, {QStringLiteral("A003"), QStringLiteral("停用可乐"), QString(), QStringLiteral("瓶"),
                       QStringLiteral("TYKL"), QStringLiteral("F")});
        // The split editor's missing-code message and both captions read 货品, the word set here.
        login.goodsWord = QStringLiteral("货品");
    }
    std::unique_ptr<CompositionEditor> editor(CompositionKind kind = CompositionKind::Split)
    {
        auto e = std::make_unique<CompositionEditor>(db(), messages, login, choosers, kind, QStringLiteral("X100"));
        e->load();
        return e;
    }
    // A row of `code` with its share; "" leaves the share empty.
    void addRow(CompositionEditor &e, const char *code, const char *share = "")
    {
        const int row = e.appendRow();
        ASSERT_TRUE(e.enterCode(row, QString::fromLatin1(code))) << messages.lastText().toStdString();
        // The share is set only when given, so an empty share stays unset until save fills it.
        if (*share)
            e.rows().setValue(row, QStringLiteral("CBBL"), QVariant::fromValue(dec(share)));
    }
    QList<Decimal> storedShares()
    {
        QList<Decimal> out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT CBBL FROM SP_SPLIT WHERE SPBM = 'X100' ORDER BY XH"));
        while (q.next())
            out.append(Decimal::fromDouble(q.value(0).toDouble()).rounded(2));
        return out;
    }

    LoginState login;
    RecordingMessageSink messages;
    TableChoosers choosers;
};

// The shares filled in on save stay visible in the rows even when the total is not 100 and nothing
// is written, for example {"", "30"} shows 50 and 30.
TEST_P(CompositionEditorTest, SharesAreFilledOnSaveAndMustAddUpTo100)
{
    struct Case {
        const char *name;
        QList<const char *> shares;
        QList<Decimal> shown;
        bool saved;
    } cases[] = {
        {"three empty", {"", "", ""}, {dec("33.33"), dec("33.33"), dec("33.34")}, true},
        {"seven empty",
         {"", "", "", "", "", "", ""},
         {dec("14.29"), dec("14.29"), dec("14.29"), dec("14.29"), dec("14.29"), dec("14.29"), dec("14.26")},
         true},
        {"one given", {"50", "", ""}, {50, dec("33.33"), dec("16.67")}, true},
        {"over 100", {"60", "50", ""}, {60, 50, 0}, false},
        {"under 100 keeps the filled share", {"", "30"}, {50, 30}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, because the cases that save leave rows behind.
        db().exec(QStringLiteral("DELETE FROM SP_SPLIT"));
        messages.messages.clear();
        auto e = editor();
        for (const char *share : c.shares)
            addRow(*e, "A001", share);
        EXPECT_EQ(e->save(true), c.saved);
        QList<Decimal> shown;
        for (int row = 0; row < e->rows().rowCount(); ++row)
            shown.append(e->rows().decimal(row, QStringLiteral("CBBL")));
        EXPECT_EQ(shown, c.shown);
        if (c.saved) {
            EXPECT_EQ(storedShares(), c.shown);
        } else {
            EXPECT_EQ(messages.lastText(), QStringLiteral("[分摊成本比例]的合计不等于100！"));
            EXPECT_TRUE(storedShares().isEmpty());
        }
    }
}

// Rows load back in the order they were saved. Deleting every row and saving then removes the
// stored rows.
TEST_P(CompositionEditorTest, RowsKeepTheirOrderAndRemovedRowsAreDeleted)
{
    auto e = editor();
    addRow(*e, "A002", "40");
    addRow(*e, "A001", "60");
    ASSERT_TRUE(e->save(true));
    auto again = editor();
    ASSERT_EQ(again->rows().rowCount(), 2);
    EXPECT_EQ(again->rows().text(0, QStringLiteral("SPLIT_SPBM")), QStringLiteral("A002"));
    EXPECT_EQ(again->rows().text(1, QStringLiteral("SPLIT_SPBM")), QStringLiteral("A001"));
    // Row 1 moves to index 0 after the first delete, so index 0 is deleted twice.
    again->deleteRow(0);
    again->deleteRow(0);
    ASSERT_TRUE(again->save(true));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SP_SPLIT")).toInt(), 0);
}

TEST_P(CompositionEditorTest, RowsStoredWithoutAnOrderNumberAreSavedOneByOne)
{
    // These rows are inserted without XH, the order number.
    const QString row = QStringLiteral(
        "INSERT INTO SP_SPLIT (SPBM, SPLIT_SPBM, SPMC, SPLIT_NUM, CBBL) VALUES ('X100', ?, ?, 1, ?)");
    db().exec(row, {QStringLiteral("A001"), QStringLiteral("可乐"), 30});
    db().exec(row, {QStringLiteral("A002"), QStringLiteral("可乐小瓶"), 70});
    auto e = editor();
    ASSERT_EQ(e->rows().rowCount(), 2);
    // The test does not fix which of the two rows loads first, so it finds the A001 row before
    // giving it 40.
    const int first = e->rows().text(0, QStringLiteral("SPLIT_SPBM")) == u"A001" ? 0 : 1;
    e->rows().setValue(first, QStringLiteral("CBBL"), 40);
    e->rows().setValue(1 - first, QStringLiteral("CBBL"), 60);
    ASSERT_TRUE(e->save(true)) << messages.lastText().toStdString();
    QSqlQuery q = db().exec(QStringLiteral("SELECT SPLIT_SPBM, CBBL, XH FROM SP_SPLIT ORDER BY SPLIT_SPBM"));
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString() + u' ' + Decimal::fromDouble(q.value(1).toDouble()).toString() + u' '
                      + QString::number(q.value(2).toInt());
    // After the save each row's XH is its position plus one, whichever order the rows loaded in.
    EXPECT_EQ(stored,
              (QStringList{QStringLiteral("A001 40 %1").arg(first + 1), QStringLiteral("A002 60 %1").arg(2 - first)}));
}

// The bad row is appended without going through enterCode, so it has no quantity; a code set
// straight into the cell leaves the quantity empty too. The message names the quantity when a code
// is present and the code otherwise, in the wording of each kind.
TEST_P(CompositionEditorTest, IncompleteRowsAreRefusedByItem)
{
    struct Case {
        CompositionKind kind;
        bool withCode;
        const char *expected;
    } cases[] = {
        {CompositionKind::Split, true, "当前行的[数量]还没有填写呢！"},
        {CompositionKind::Split, false, "当前行的[货品编码]还没有填写呢！"},
        {CompositionKind::Assembly, true, "当前行的[数量]还没有填写呢！"},
        {CompositionKind::Assembly, false, "当前行的[商品编码]还没有填写呢！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        auto e = editor(c.kind);
        addRow(*e, "A001", "");
        const int bad = e->appendRow();
        if (c.withCode)
            e->rows().setValue(bad, e->codeColumn(), QStringLiteral("A002"));
        EXPECT_FALSE(e->save(true));
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(e->failingRow(), bad);
    }
    // No case writes to either table.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SP_SPLIT")).toInt()
                  + db().scalar(QStringLiteral("SELECT COUNT(*) FROM SP_ASS")).toInt(),
              0);
}

TEST_P(CompositionEditorTest, ATypedCodeFillsTheRowWithQuantityOneAndKeepsTheShare)
{
    auto e = editor();
    const int row = e->appendRow();
    e->rows().setValue(row, QStringLiteral("CBBL"), 25);
    // The typed code matches without regard to case. The row gets the goods' name, SX01 and unit,
    // a quantity of 1, and keeps the share typed before it.
    ASSERT_TRUE(e->enterCode(row, QStringLiteral("a001")));
    EXPECT_EQ(e->rows().text(row, QStringLiteral("SPLIT_SPBM")), QStringLiteral("A001"));
    EXPECT_EQ(e->rows().text(row, QStringLiteral("SPMC")), QStringLiteral("可乐"));
    EXPECT_EQ(e->rows().text(row, QStringLiteral("SX01")), QStringLiteral("红"));
    EXPECT_EQ(e->rows().text(row, QStringLiteral("JLDW")), QStringLiteral("瓶"));
    EXPECT_EQ(e->rows().decimal(row, QStringLiteral("SPLIT_NUM")), Decimal(1));
    EXPECT_EQ(e->rows().decimal(row, QStringLiteral("CBBL")), Decimal(25));

    // "KL" is a part of the initials of the three enabled cola goods (the disabled one is not offered).
    choosers.matchRow = 1;
    ASSERT_TRUE(e->enterCode(row, QStringLiteral("KL")));
    // KL is not a code, so the matching goods are offered; only the three enabled ones are
    // counted, and matchRow 1 picks A002.
    EXPECT_EQ(choosers.offered, QList<int>{3});
    EXPECT_EQ(e->rows().text(row, QStringLiteral("SPLIT_SPBM")), QStringLiteral("A002"));

    choosers.matchRow = -1;
    // When the matches dialog returns true, enterCode fails. % matches nothing, gives the no-match
    // message and leaves the row on A002.
    EXPECT_FALSE(e->enterCode(row, QStringLiteral("KL")));
    EXPECT_FALSE(e->enterCode(row, QStringLiteral("%")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("无符合条件的货品！"));
    EXPECT_EQ(e->rows().text(row, QStringLiteral("SPLIT_SPBM")), QStringLiteral("A002"));
}

TEST_P(CompositionEditorTest, TheGoodsPickerAsksForOneGoodsItemAndFillsANewRow)
{
    auto e = editor(CompositionKind::Assembly);
    choosers.picked = {QStringLiteral("A002")};
    ASSERT_TRUE(e->pickGoods(-1));
    // The picker receives the list {"0", "0"} from the editor, and the one code picked fills a new
    // row 0 with a quantity of 1.
    EXPECT_EQ(choosers.pickerLists, (QList<QStringList>{{QStringLiteral("0"), QStringLiteral("0")}}));
    EXPECT_EQ(e->rows().text(0, QStringLiteral("ASS_SPBM")), QStringLiteral("A002"));
    EXPECT_EQ(e->rows().decimal(0, QStringLiteral("ASS_NUM")), Decimal(1));
    ASSERT_TRUE(e->save(true));
    // The first saved assembly row is stored with XH 1.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ASS_SPBM FROM SP_ASS WHERE SPBM = 'X100' AND XH = 1")).toString(),
              QStringLiteral("A002"));
}

TEST_P(CompositionEditorTest, TheCaptionNamesTheGoodsAndItsUnit)
{
    EXPECT_EQ(editor()->caption(), QStringLiteral("货品拆零定义 － 品名：整箱可乐 单位：箱"));
    EXPECT_EQ(editor(CompositionKind::Assembly)->caption(), QStringLiteral("货品组装定义 － 品名：整箱可乐 单位：箱"));
}

TEST_P(CompositionEditorTest, ClosingWithUnsavedRowsAsks)
{
    auto e = editor();
    addRow(*e, "A001", "100");
    // The queued reply No answers the question asked by mayClose.
    messages.replies = {MsgNo};
    EXPECT_FALSE(e->mayClose());
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
}

INSTANTIATE_ON_BOTH_ENGINES(CompositionEditorTest);

} // namespace
