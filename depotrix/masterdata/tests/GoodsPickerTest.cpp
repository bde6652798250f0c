/*
 * Checks the goods picker and the goods-with-stock picker against a database reset before each
 * test, once per instantiation of the suite. The fixture seeds two categories and a clerk with the
 * goods-editing right 'SPTZ' and warehouse rights '01' and '02'. Each test then adds goods and
 * stock rows through addGoods and addStock before building a controller. The goods picker keeps
 * reading the fixture's LoginState after construction, so a test can change the rights mid-test
 * and flip the outcome of the same call. Ticks are kept across pages, and choose returns them in
 * the order they were made.
 */
#include "depotrix/masterdata/GoodsPickerController.h"
#include "depotrix/masterdata/GoodsStockPickerController.h"

#include "depotrix/masterdata/CodeChoice.h"
#include "depotrix/shell/lookup/CategoryTree.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Answers every code request with an empty optional, so a picker that asks for a chosen code gets
// none.
class NoCodePicker : public CodePicker {
public:
    std::optional<CodeChoice> chooseCode(const QString &, const QString &, const QString &) override { return {}; }
};

class GoodsPickerTest : public testsupport::AccountSetTest {
protected:
    // Clears BM_SP, BM_SPLB and KC_KCDTB first, so each test starts from the same two categories
    // '01' and '02' with no goods and no stock. The rights strings hold quoted codes separated by
    // commas.
    void prepare() override
    {
        for (const char *table : {"BM_SP", "BM_SPLB", "KC_KCDTB"})
            db().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        db().exec(QStringLiteral("INSERT INTO BM_SPLB (BM, MC, FL, CC, QY_FLAG) VALUES ('01', '食品', '*', 0, 'T')"));
        db().exec(QStringLiteral("INSERT INTO BM_SPLB (BM, MC, FL, CC, QY_FLAG) VALUES ('02', '日用', '*', 0, 'T')"));
        state.currentLoginName = QStringLiteral("clerk");
        state.otherRights = QStringLiteral("'SPTZ'");
        state.warehouseRights = QStringLiteral("'01','02'");
    }
    // Inserts one goods row named 货品 plus its code. Passing enabled "F" adds a row the pickers
    // leave out, as the 0109 and 0104 cases show.
    void addGoods(const QString &code, const QString &category = QStringLiteral("01"),
                  const QString &enabled = QStringLiteral("T"))
    {
        db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, LB, QY_FLAG, CB_FLAG) VALUES (?, ?, ?, ?, 'M')"),
                  {code, QStringLiteral("货品") + code, category, enabled});
    }
    // Adds one batch row for a warehouse and code, with amount 0. The stock picker sums several
    // batches of one code, so 5 and -2 list as 3 when negatives are allowed.
    void addStock(const QString &warehouse, const QString &code, const QString &batch, int quantity)
    {
        db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) VALUES (?, ?, ?, ?, 0)"),
                  {warehouse, code, batch, quantity});
    }
    // Builds a goods picker over the fixture's shared messages, code picker and login state. The
    // tests below show that empty options give multi-selection, {"0","0"} gives single selection
    // and {"1","0"} gives new-goods mode.
    std::unique_ptr<GoodsPickerController> picker(const QStringList &options)
    {
        auto p = std::make_unique<GoodsPickerController>(db(), messages, codes, state, QString(), options);
        return p;
    }
    // Scans the loaded rows for the first whose BM text equals code, and returns -1 when none
    // does.
    int rowOf(const CachedDataSet &rows, const QString &code)
    {
        for (int row = 0; row < rows.rowCount(); ++row)
            if (rows.text(row, QStringLiteral("BM")) == code)
                return row;
        return -1;
    }
    int storedGoods() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_SP")).toInt(); }

    // The goods picker reads this same object, so changing otherRights after construction changes
    // what saveGuarded and choose allow.
    LoginState state;
    // Records every shown message and supplies scripted replies, such as MsgNo, to prompts.
    RecordingMessageSink messages;
    NoCodePicker codes;
};

// Five enabled goods on pages of three. Ticks made on page 1 (0103, 0101, 0102) and on page 2
// (0105) stay set after paging back. choose returns them in ticking order, not in code order.
TEST_P(GoodsPickerTest, TicksSurvivePagingAndReturnInTickingOrder)
{
    for (const char *code : {"0101", "0102", "0103", "0104", "0105"})
        addGoods(QString::fromLatin1(code));
    addGoods(QStringLiteral("0109"), QStringLiteral("01"), QStringLiteral("F")); // disabled: never listed
    auto p = picker({});
    ASSERT_FALSE(p->selection().isSingle());
    ASSERT_TRUE(p->setPageSize(3));
    ASSERT_TRUE(p->selectCategory(nodedata::kAll, QStringLiteral("货品类别")));
    // The disabled 0109 is not counted, so 5 records make pages of 3 and 2 rows.
    EXPECT_EQ(p->pages().recordCount, 5);
    p->toggle(2);
    p->toggle(0);
    p->toggle(1);
    // Page 2 holds 0104 and 0105. Its row 0 is not ticked, because ticks follow codes, not row
    // positions.
    ASSERT_TRUE(p->showPage(2));
    EXPECT_FALSE(p->isTicked(0));
    p->toggle(1);
    ASSERT_TRUE(p->showPage(1));
    EXPECT_TRUE(p->isTicked(0) && p->isTicked(1) && p->isTicked(2));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(p->rows().text(row, kSelectionField), QStringLiteral("T"));
    // Ticks live in the kSelectionField column at index 0 and do not count as pending edits.
    EXPECT_EQ(p->rows().fieldIndex(kSelectionField), 0);
    EXPECT_FALSE(p->rows().hasPendingUpdates());
    // When anything is ticked, choose(0) returns the ticks rather than the code of row 0.
    EXPECT_TRUE(p->choose(0));
    EXPECT_EQ(p->selection().codes(), (QStringList{"0103", "0101", "0102", "0105"}));
}

// tickAll and untickAll change only the rows of the shown page, so 0102, ticked on page 1,
// survives untickAll on page 2.
TEST_P(GoodsPickerTest, TickAllAndUntickAllActOnTheLoadedRowsOnly)
{
    for (const char *code : {"0101", "0102", "0103", "0104"})
        addGoods(QString::fromLatin1(code));
    auto p = picker({});
    // setPageSize alone loads page 1 here, since toggle(1) already reaches 0102 without any
    // selectCategory call.
    ASSERT_TRUE(p->setPageSize(2));
    p->toggle(1); // 0102
    ASSERT_TRUE(p->showPage(2));
    p->tickAll();
    EXPECT_EQ(p->selection().codes(), (QStringList{"0102", "0103", "0104"}));
    p->untickAll();
    EXPECT_EQ(p->selection().codes(), (QStringList{"0102"}));
}

TEST_P(GoodsPickerTest, SingleSelectionReturnsTheCurrentRowOnly)
{
    addGoods(QStringLiteral("0101"));
    addGoods(QStringLiteral("0102"));
    // Single selection ignores toggle and tickAll. The selection stays empty until choose(1) takes
    // the code of row 1.
    auto p = picker({QStringLiteral("0"), QStringLiteral("0")});
    // A page size of 0 still loads both goods, into rows 0 and 1.
    ASSERT_TRUE(p->setPageSize(0));
    EXPECT_TRUE(p->selection().isSingle());
    p->toggle(0);
    p->tickAll();
    EXPECT_TRUE(p->selection().codes().isEmpty());
    EXPECT_TRUE(p->choose(1));
    EXPECT_EQ(p->selection().codes(), QStringList{"0102"});
}

TEST_P(GoodsPickerTest, ChoosingWithoutARowKeepsTheDialogOpen)
{
    auto p = picker({});
    ASSERT_TRUE(p->setPageSize(0));
    // A negative row means no row is current, so choose returns false.
    EXPECT_FALSE(p->choose(-1));
}

TEST_P(GoodsPickerTest, SaveNeedsTheGoodsEditingRight)
{
    addGoods(QStringLiteral("0101"));
    // Without 'SPTZ' the pending edit to MC is refused with the no-right message, and BM_SP keeps
    // the old name. Restoring the right on the same picker lets that same pending edit save.
    state.otherRights.clear();
    auto p = picker({});
    ASSERT_TRUE(p->setPageSize(0));
    p->rows().setValue(0, QStringLiteral("MC"), QStringLiteral("新名称"));
    EXPECT_FALSE(p->saveGuarded());
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("对不起，您没有[")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MC FROM BM_SP WHERE BM = '0101'")).toString(),
              QStringLiteral("货品0101"));

    state.otherRights = QStringLiteral("'SPTZ'");
    EXPECT_TRUE(p->saveGuarded());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MC FROM BM_SP WHERE BM = '0101'")).toString(),
              QStringLiteral("新名称"));
}

TEST_P(GoodsPickerTest, NewGoodsModeStartsEmptyAndSavesAChosenRowBeforeReturningIt)
{
    addGoods(QStringLiteral("0101"));
    // Options {"1","0"} open new-goods mode. Category 02 lists no rows, and addRow proposes the
    // code 020001 in it.
    auto p = picker({QStringLiteral("1"), QStringLiteral("0")});
    EXPECT_TRUE(p->isNewGoodsMode());
    ASSERT_TRUE(p->selectCategory(QStringLiteral("02"), QStringLiteral("02.日用")));
    EXPECT_EQ(p->rows().rowCount(), 0);
    const std::optional<int> row = p->addRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(p->rows().text(*row, QStringLiteral("BM")), QStringLiteral("020001"));

    state.otherRights.clear(); // the save is refused: the code is not returned
    EXPECT_FALSE(p->choose(*row));
    EXPECT_TRUE(p->selection().codes().isEmpty());
    // The scripted No answers the unsaved-data prompt, so mayClose returns false while the new row
    // is still unsaved.
    messages.replies = {MsgNo};
    EXPECT_FALSE(p->mayClose());
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));

    state.otherRights = QStringLiteral("'SPTZ'");
    // With the right back, choose saves the row before returning its code, leaving BM_SP with 0101
    // and 020001.
    EXPECT_TRUE(p->choose(*row));
    EXPECT_EQ(p->selection().codes(), QStringList{"020001"});
    EXPECT_EQ(storedGoods(), 2);
}

// ---- goods with stock

struct StockCase {
    const char *warehouse;
    // Copied into state.allowNegativeStock before each picker is built.
    bool allowsNegative;
    QStringList listed; // code=SL, SL empty without a stock row
};

// Each case builds a fresh stock picker and lists code=SL pairs. In warehouse 01, 0101's batches 5
// and -2 sum to 3 only when negatives are allowed; otherwise only the positive batch 5 joins.
// Across all warehouses 0102 sums -3 and 7 to 4, leaving out warehouse 03's 100 because the rights
// cover only '01' and '02'. 0104 is disabled and is never listed.
TEST_P(GoodsPickerTest, StockPickerListsPerWarehouseMode)
{
    addGoods(QStringLiteral("0101"));
    addGoods(QStringLiteral("0102"));
    addGoods(QStringLiteral("0103"));
    addGoods(QStringLiteral("0104"), QStringLiteral("01"), QStringLiteral("F"));
    addStock(QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("A"), 5);
    addStock(QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("B"), -2);
    addStock(QStringLiteral("01"), QStringLiteral("0102"), QStringLiteral("A"), -3);
    addStock(QStringLiteral("02"), QStringLiteral("0102"), QStringLiteral("A"), 7);
    addStock(QStringLiteral("03"), QStringLiteral("0102"), QStringLiteral("A"), 100); // no right to warehouse 03
    addStock(QStringLiteral("01"), QStringLiteral("0104"), QStringLiteral("A"), 9);
    const StockCase cases[] = {
        {"01", false, {"0101=5"}},                    // inner join over positive rows only
        {"01", true, {"0101=3", "0102=-3", "0103="}}, // left join, signed sums
        {"02", false, {"0102=7"}},
        {"@@DHD@@", false, {"0101=3", "0102=4", "0103="}}, // every warehouse the operator may see
        {"@@DHD@@", true, {"0101=3", "0102=4", "0103="}},
    };
    for (const StockCase &c : cases) {
        state.allowNegativeStock = c.allowsNegative;
        GoodsStockPickerController p(db(), messages, state, {QString::fromLatin1(c.warehouse)});
        ASSERT_TRUE(p.setPageSize(0));
        QStringList listed;
        for (int row = 0; row < p.rows().rowCount(); ++row) {
            const QVariant sl = p.rows().value(row, QStringLiteral("SL"));
            // SL is printed with no decimals, or left empty when it is null because no stock row
            // joined.
            listed << p.codeAt(row) + u'='
                          + (sl.isNull() ? QString() : p.rows().decimal(row, QStringLiteral("SL")).toString(0));
        }
        EXPECT_EQ(listed, c.listed) << c.warehouse << " " << c.allowsNegative;
    }
}

// Seven goods, 0101 to 0107, in category 01 plus 0201 in category 02, all stocked in warehouse 01.
// Selecting category 01 leaves 7 records, and pages of 3 give 3, 3 and 1 rows.
TEST_P(GoodsPickerTest, StockPickerPagesByCodeWithACount)
{
    for (int i = 1; i <= 7; ++i) {
        // Pads i to two digits, so i=7 gives 0107.
        const QString code = QStringLiteral("01%1").arg(i, 2, 10, QLatin1Char('0'));
        addGoods(code);
        addStock(QStringLiteral("01"), code, QStringLiteral("A"), i);
    }
    addGoods(QStringLiteral("0201"), QStringLiteral("02"));
    addStock(QStringLiteral("01"), QStringLiteral("0201"), QStringLiteral("A"), 1);
    GoodsStockPickerController p(db(), messages, state, {QStringLiteral("01")});
    ASSERT_TRUE(p.setPageSize(3));
    ASSERT_TRUE(p.selectCategory(QStringLiteral("01")));
    EXPECT_EQ(p.pages().recordCount, 7);
    EXPECT_EQ(p.pages().pageCount, 3);
    ASSERT_TRUE(p.showPage(2));
    EXPECT_EQ(p.codeAt(0), QStringLiteral("0104"));
    EXPECT_EQ(p.rows().rowCount(), 3);
    p.toggle(0);
    EXPECT_EQ(p.rows().text(0, kSelectionField), QStringLiteral("T"));
    ASSERT_TRUE(p.showPage(3));
    EXPECT_EQ(p.rows().rowCount(), 1);
    EXPECT_EQ(p.codeAt(0), QStringLiteral("0107"));
    // The filter narrows page 1 to 0105, yet the tick on 0104 made on page 2 is kept.
    p.setFilter(QStringLiteral("全部"), QStringLiteral("0105"));
    ASSERT_TRUE(p.showPage(1));
    EXPECT_EQ(p.rows().rowCount(), 1);
    EXPECT_TRUE(p.choose(0)); // the row ticked on page 2 wins over the current row
    EXPECT_EQ(p.selection().codes(), QStringList{"0104"});
}

// Warehouse 02 has no stock rows, so nothing lists, pageCount is 0 and choose(0) finds no row.
TEST_P(GoodsPickerTest, StockPickerForAWarehouseWithoutStockListsNothingAndCannotChoose)
{
    addGoods(QStringLiteral("0101"));
    GoodsStockPickerController p(db(), messages, state, {QStringLiteral("02")});
    ASSERT_TRUE(p.setPageSize(10));
    EXPECT_EQ(p.rows().rowCount(), 0);
    EXPECT_EQ(p.pages().pageCount, 0);
    EXPECT_FALSE(p.choose(0));
}

// Puts quote characters into the warehouse and the filter value, then checks that neither appears
// in the SQL text and that the number of placeholders equals the number of bound parameters. The
// extra condition S.BM > ? adds one more bound value. A single warehouse without negatives yields
// the inner join and the KCSL > 0 condition.
TEST_P(GoodsPickerTest, StockQueryBindsEveryValue)
{
    GoodsStockScope scope;
    scope.warehouse = QStringLiteral("01' OR '1'='1");
    scope.category = QStringLiteral("01");
    scope.filter = makeGoodsFilter(state.attributeLabels, QStringLiteral("全部"), QStringLiteral("x'y"),
                                   QStringLiteral("S"));
    const SqlStatement s = goodsStockStatement(db().dialect(), scope, QStringLiteral("S.BM"),
                                               {QStringLiteral("S.BM > ?"), {QStringLiteral("0101")}});
    EXPECT_FALSE(s.sql.contains(QStringLiteral("OR '1'")));
    EXPECT_FALSE(s.sql.contains(QStringLiteral("x'y")));
    EXPECT_EQ(s.sql.count(u'?'), s.params.size());
    EXPECT_TRUE(s.sql.contains(QStringLiteral("INNER JOIN")));
    EXPECT_TRUE(s.sql.contains(QStringLiteral("KCSL > 0")));
}

} // namespace

// Creates the parameterized runs of every GoodsPickerTest test through the test-support macro.
INSTANTIATE_ON_BOTH_ENGINES(GoodsPickerTest);
