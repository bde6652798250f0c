/*
 * Runs GoodsController against a database prepared by the parameterised AccountSetTest fixture.
 * Each test starts from empty BM_SP, BM_SPLB, BM_JLDW, BM_SX02 and KC_KCDTB tables, a small
 * category tree and four attribute labels in LoginState. Tests choose a tree node with
 * selectCategory, which fills the grid, then add, type into, paste or delete rows. They check cell
 * texts, the messages recorded by RecordingMessageSink, the lists QueuedCodePicker was asked for,
 * and what save left in the database. Two tests open a second connection to the same scratch
 * database, acting as another operator whose work meets this controller's save.
 */
#include "depotrix/masterdata/GoodsController.h"

#include "depotrix/masterdata/CodeChoice.h"
#include "depotrix/shell/data/RowWriter.h"
#include "depotrix/shell/lookup/CategoryTree.h"
#include "depotrix/shell/lookup/SearchFilter.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "common/IniFile.h"
#include "testsupport/LimitedChild.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Answers the code lists from a queue, recording what was asked.
class QueuedCodePicker : public CodePicker {
public:
    struct Request {
        QString title;
        QString table;
        QString filter;
    };
    // Records every request, then hands out queued answers in order. An empty queue answers
    // nullopt, which the tests use as a cancelled choice.
    std::optional<CodeChoice> chooseCode(const QString &title, const QString &table, const QString &filter) override
    {
        requests.append({title, table, filter});
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    QList<Request> requests;
    QList<std::optional<CodeChoice>> answers;
};

class GoodsControllerTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        for (const char *table : {"BM_SP", "BM_SPLB", "BM_JLDW", "BM_SX02", "KC_KCDTB"})
            db().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        // FL holds the parent code, with * for the top level. 01 has two children, 0101 and 0102,
        // and 02 has none, so 0101, 0102 and 02 are the lowest-level categories.
        addCategory(QStringLiteral("01"), QStringLiteral("食品"), QStringLiteral("*"));
        addCategory(QStringLiteral("0101"), QStringLiteral("水果"), QStringLiteral("01"));
        addCategory(QStringLiteral("0102"), QStringLiteral("饮料"), QStringLiteral("01"));
        addCategory(QStringLiteral("02"), QStringLiteral("日用"), QStringLiteral("*"));
        // The list asked for SX02 is expected under the title 颜色, the second of these labels.
        state.attributeLabels = {QStringLiteral("规格"), QStringLiteral("颜色"), QStringLiteral("产地"),
                                 QStringLiteral("备注")};
        // Each test gets its own controller, built after the tables and the tree are in place.
        goods = std::make_unique<GoodsController>(db(), messages, picker, state, QString());
    }

    void addCategory(const QString &code, const QString &name, const QString &parent)
    {
        // Values are bound as parameters, and every category is enabled with CC 0.
        db().exec(QStringLiteral("INSERT INTO BM_SPLB (BM, MC, FL, CC, QY_FLAG) VALUES (?, ?, ?, 0, 'T')"),
                  {code, name, parent});
    }
    void addGoods(const QString &code, const QString &name, const QString &category,
                  const QString &enabled = QStringLiteral("T"))
    {
        // Goods start with CB_FLAG M unless a test changes it.
        db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, LB, QY_FLAG, CB_FLAG) VALUES (?, ?, ?, ?, 'M')"),
                  {code, name, category, enabled});
    }
    void addList(const QString &table, const QString &code, const QString &name, const QString &initials)
    {
        // Only the table name is spliced into the SQL; the row values are bound.
        db().exec(QStringLiteral("INSERT INTO ") + table
                      + QStringLiteral(" (BM, MC, JP, QY_FLAG) VALUES (?, ?, ?, 'T')"),
                  {code, name, initials});
    }
    void addStock(const QString &code, int quantity)
    {
        // Stock rows all use warehouse 01 and an empty PH; only SPBM and KCSL vary.
        db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) VALUES ('01', ?, '', ?, 0)"),
                  {code, quantity});
    }
    int storedGoods() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_SP")).toInt(); }
    // Returns -1 when no grid row shows the code.
    int rowOf(const QString &code)
    {
        for (int row = 0; row < goods->rows().rowCount(); ++row)
            if (goods->rows().text(row, QStringLiteral("BM")) == code)
                return row;
        return -1;
    }
    QStringList listedCodes()
    {
        QStringList codes;
        for (int row = 0; row < goods->rows().rowCount(); ++row)
            codes << goods->rows().text(row, QStringLiteral("BM"));
        return codes;
    }

    // These three are declared before goods, so goods is destroyed first and never holds a
    // reference to a destroyed member.
    LoginState state;
    RecordingMessageSink messages;
    QueuedCodePicker picker;
    std::unique_ptr<GoodsController> goods;
};

// A new code is the category code followed by a four-digit serial that counts on from the grid's
// last row. With 01010007 stored, category 0101 gives 01010008 and then 01010009. An empty 0102
// starts at 01020001, and the two-digit category 02 gives 020001. The second row follows the
// unsaved first.
TEST_P(GoodsControllerTest, NewCodesAreTheCategoryAndASerialThatFollowsTheGridsLastRow)
{
    addGoods(QStringLiteral("01010007"), QStringLiteral("苹果"), QStringLiteral("0101"));
    struct Case {
        QString category;
        QString first;
        QString second;
    } cases[] = {
        {QStringLiteral("0102"), QStringLiteral("01020001"), QStringLiteral("01020002")}, // no goods yet
        {QStringLiteral("0101"), QStringLiteral("01010008"), QStringLiteral("01010009")},
        {QStringLiteral("02"), QStringLiteral("020001"), QStringLiteral("020002")},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(goods->selectCategory(c.category, c.category));
        const std::optional<int> first = goods->addRow();
        const std::optional<int> second = goods->addRow();
        ASSERT_TRUE(first && second) << c.category.toStdString();
        EXPECT_EQ(goods->rows().text(*first, QStringLiteral("BM")), c.first);
        EXPECT_EQ(goods->rows().text(*second, QStringLiteral("BM")), c.second);
        EXPECT_EQ(goods->rows().text(*second, QStringLiteral("LB")), c.category);
        // Dropping the unsaved rows keeps them out of the next category's numbering.
        goods->rows().cancelUpdates();
    }
}

// Only a lowest-level category may receive new rows. The all and uncategorised nodes ask the user
// to choose a specific category. Node 01, which has children, is refused with a message naming its
// own text.
TEST_P(GoodsControllerTest, NewRowsNeedOneLowestLevelCategory)
{
    struct Case {
        QString node;
        QString text;
        QString refusal; // empty: a row is added
    } cases[] = {
        {nodedata::kAll, QStringLiteral("货品类别"), QStringLiteral("请先在左侧窗口中选择具体的[货品类别]！")},
        {QStringLiteral("01"), QStringLiteral("01.食品"),
         QStringLiteral("请先在左侧窗口中选择[01.食品]的最下一级类别！")},
        {nodedata::kUncategorised, QStringLiteral(".请归类"), QStringLiteral("请先在左侧窗口中选择具体的[货品类别]！")},
        {QStringLiteral("0101"), QStringLiteral("0101.水果"), QString()},
        {QStringLiteral("02"), QStringLiteral("02.日用"), QString()},
    };
    for (const Case &c : cases) {
        // With messages cleared, an accepted row leaves lastText empty, which the refusal column
        // expects.
        messages.messages.clear();
        ASSERT_TRUE(goods->selectCategory(c.node, c.text));
        const std::optional<int> row = goods->addRow();
        EXPECT_EQ(row.has_value(), c.refusal.isEmpty()) << c.node.toStdString();
        EXPECT_EQ(messages.lastText(), c.refusal) << c.node.toStdString();
        EXPECT_EQ(goods->rows().rowCount(), c.refusal.isEmpty() ? 1 : 0);
        goods->rows().cancelUpdates();
    }
}

TEST_P(GoodsControllerTest, ImportedRowsTakeOnlyARealCategoryAndAreEnabled)
{
    struct Case {
        QString node;
        QString category;
    } cases[] = {{QStringLiteral("0101"), QStringLiteral("0101")},
                 {QStringLiteral("%"), QString()},
                 {QStringLiteral("??"), QString()},
                 {QStringLiteral("@@"), QString()}};
    for (const Case &c : cases) {
        ASSERT_TRUE(goods->selectCategory(c.node, c.node));
        const int row = goods->rows().appendRow();
        goods->prepareImportedRow(row);
        EXPECT_EQ(goods->rows().text(row, QStringLiteral("LB")), c.category) << c.node.toStdString();
        EXPECT_EQ(goods->rows().text(row, QStringLiteral("QY_FLAG")), QStringLiteral("T"));
        EXPECT_TRUE(goods->rows().text(row, QStringLiteral("BM")).isEmpty());
        goods->rows().cancelUpdates();
    }
}

// Before any row is scrolled to, a new row gets CB_FLAG M, no unit and QY_FLAG T. After
// rowScrolledTo(0), it copies row 0's unit 箱 and costing flag A.
TEST_P(GoodsControllerTest, NewRowsTakeTheUnitAndCostingOfTheRowLastScrolledTo)
{
    addGoods(QStringLiteral("01010001"), QStringLiteral("苹果"), QStringLiteral("0101"));
    db().exec(QStringLiteral("UPDATE BM_SP SET JLDW = '箱', CB_FLAG = 'A'"));
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));

    const int unscrolled = *goods->addRow();
    EXPECT_EQ(goods->rows().text(unscrolled, QStringLiteral("CB_FLAG")), QStringLiteral("M"));
    EXPECT_TRUE(goods->rows().text(unscrolled, QStringLiteral("JLDW")).isEmpty());
    EXPECT_EQ(goods->rows().text(unscrolled, QStringLiteral("QY_FLAG")), QStringLiteral("T"));

    goods->rowScrolledTo(0);
    const int scrolled = *goods->addRow();
    EXPECT_EQ(goods->rows().text(scrolled, QStringLiteral("CB_FLAG")), QStringLiteral("A"));
    EXPECT_EQ(goods->rows().text(scrolled, QStringLiteral("JLDW")), QStringLiteral("箱"));
}

// Of three new rows, the middle one is made invalid. Save fails, failingRow points at it, nothing
// is stored and all three rows stay. The code is checked before the category, and the message
// names the code using state.goodsWord.
TEST_P(GoodsControllerTest, SaveNamesTheFirstMissingItemAndWritesNothing)
{
    struct Case {
        QString goodsWord;
        bool clearCode;
        bool clearCategory;
        QString message;
    } cases[] = {
        {QStringLiteral("货品"), true, true, QStringLiteral("当前行的[货品编码]还没有填呢！")}, // the code wins
        {QStringLiteral("商品"), true, false, QStringLiteral("当前行的[商品编码]还没有填呢！")},
        {QStringLiteral("货品"), false, true, QStringLiteral("当前行的[类别]还没有填呢！")},
    };
    for (const Case &c : cases) {
        state.goodsWord = c.goodsWord;
        ASSERT_TRUE(goods->selectCategory(QStringLiteral("0102"), QStringLiteral("0102.饮料")));
        goods->addRow();
        const int bad = *goods->addRow();
        goods->addRow();
        if (c.clearCode)
            goods->rows().setValue(bad, QStringLiteral("BM"), QVariant());
        if (c.clearCategory)
            goods->rows().setValue(bad, QStringLiteral("LB"), QVariant());
        EXPECT_FALSE(goods->save());
        EXPECT_EQ(goods->failingRow(), bad);
        EXPECT_EQ(messages.lastText(), c.message);
        EXPECT_EQ(storedGoods(), 0);
        EXPECT_EQ(goods->rows().rowCount(), 3);
        goods->rows().cancelUpdates();
    }
}

TEST_P(GoodsControllerTest, SavedGoodsAreListedAgain)
{
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0102"), QStringLiteral("0102.饮料")));
    const int row = *goods->addRow();
    // Entering the name fills JP with its initials, so 苹果汁 gives PGZ. Save keeps that value.
    ASSERT_TRUE(goods->enterText(row, QStringLiteral("MC"), QStringLiteral("苹果汁")));
    EXPECT_EQ(goods->rows().text(row, QStringLiteral("JP")), QStringLiteral("PGZ"));
    ASSERT_TRUE(goods->save());
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    // After a reload, the grid holds only what save stored in 0102.
    ASSERT_TRUE(goods->reload());
    EXPECT_EQ(listedCodes(), QStringList{QStringLiteral("01020001")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT JP FROM BM_SP WHERE BM = '01020001'")).toString(),
              QStringLiteral("PGZ"));
}

// Stored initials stay as they are until the name changes: restyling the name column (its caption,
// width or format) changes no goods and leaves nothing to save.
TEST_P(GoodsControllerTest, RestylingTheNameColumnKeepsTheStoredInitials)
{
    addGoods(QStringLiteral("A01"), QStringLiteral("苹果"), QStringLiteral("0101"));
    db().exec(QStringLiteral("UPDATE BM_SP SET JP = 'APPLE' WHERE BM = 'A01'"));
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));
    const int row = rowOf(QStringLiteral("A01"));
    ASSERT_GE(row, 0);
    CachedDataSet &rows = goods->rows();
    // The copied field gets a new label and width and is written back with updateField. That must
    // neither recompute JP nor leave an update pending.
    DataField name = rows.field(QStringLiteral("MC"));
    name.label = QStringLiteral("品名");
    name.displayWidth = 40;
    rows.updateField(rows.fieldIndex(QStringLiteral("MC")), name);
    EXPECT_EQ(rows.text(row, QStringLiteral("JP")), QStringLiteral("APPLE"));
    EXPECT_FALSE(rows.hasPendingUpdates());

    // A real name change does replace the stored APPLE.
    ASSERT_TRUE(goods->enterText(row, QStringLiteral("MC"), QStringLiteral("苹果汁")));
    EXPECT_EQ(rows.text(row, QStringLiteral("JP")), QStringLiteral("PGZ"));
}

// A typed code is refused when it is stored already, compared ignoring case, or when another
// unsaved row holds it. A refused entry leaves the row's earlier code, so only 01010099 ends up in
// the row.
TEST_P(GoodsControllerTest, TypedCodesTakenInTheTableOrInAnUnsavedRowAreRefused)
{
    addGoods(QStringLiteral("A01"), QStringLiteral("苹果"), QStringLiteral("0101"));
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));
    // 01010009 exists only in this unsaved row, not in BM_SP.
    goods->rows().setValue(*goods->addRow(), QStringLiteral("BM"), QStringLiteral("01010009"));
    const int row = *goods->addRow();
    struct Case {
        QString typed;
        bool accepted;
    } cases[] = {
        {QStringLiteral("A01"), false},
        {QStringLiteral("a01"), false}, // codes compare without regard to case
        {QStringLiteral("01010009"), false},
        {QStringLiteral("01010099"), true},
    };
    for (const Case &c : cases) {
        messages.messages.clear();
        EXPECT_EQ(goods->enterText(row, QStringLiteral("BM"), c.typed), c.accepted) << c.typed.toStdString();
        EXPECT_EQ(messages.lastText(), c.accepted ? QString() : QStringLiteral("该编码已存在!"))
            << c.typed.toStdString();
    }
    EXPECT_EQ(goods->rows().text(row, QStringLiteral("BM")), QStringLiteral("01010099"));
}

// A KC_KCDTB row blocks both recoding and deleting, even with quantity 0. 01010002 has no stock
// row, so its recode is accepted and then undone, and its delete goes through. Saving leaves one
// of the two goods.
TEST_P(GoodsControllerTest, ACodeInUseIsNeitherDeletedNorChanged)
{
    addGoods(QStringLiteral("01010001"), QStringLiteral("苹果"), QStringLiteral("0101"));
    addGoods(QStringLiteral("01010002"), QStringLiteral("香蕉"), QStringLiteral("0101"));
    addStock(QStringLiteral("01010001"), 0);
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));

    struct Case {
        QString code;
        bool used;
    } cases[] = {{QStringLiteral("01010001"), true}, {QStringLiteral("01010002"), false}};
    for (const Case &c : cases) {
        messages.messages.clear();
        // Appending X gives a code no other row uses.
        const bool changed = goods->enterText(rowOf(c.code), QStringLiteral("BM"), c.code + QStringLiteral("X"));
        EXPECT_EQ(changed, !c.used) << c.code.toStdString();
        EXPECT_EQ(messages.lastText(), c.used ? QStringLiteral("该[货品]在[库存]中已使用，不能修改编码！") : QString());
        // Undoing the recode lets rowOf find the original code for the delete.
        goods->rows().cancelUpdates();

        messages.messages.clear();
        EXPECT_EQ(goods->deleteRow(rowOf(c.code)), !c.used) << c.code.toStdString();
        EXPECT_EQ(messages.lastText(), c.used ? QStringLiteral("该[货品]在[库存]中已使用，不能删除！") : QString());
    }
    ASSERT_TRUE(goods->save());
    EXPECT_EQ(storedGoods(), 1);
}

// A half-made account set's copy of the catalogue is empty: where goods are used is still known.
TEST_P(GoodsControllerTest, GoodsOnADocumentAreKeptWhenTheSetsCatalogueCopyIsEmpty)
{
    // With GG_TB_MX emptied, the RKD_MX row alone must block the change, and both refusals name
    // 入库单明细.
    db().exec(QStringLiteral("DELETE FROM GG_TB_MX"));
    addGoods(QStringLiteral("01010001"), QStringLiteral("苹果"), QStringLiteral("0101"));
    db().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM) VALUES ('R1', 1, '01010001')"));
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));
    EXPECT_FALSE(goods->enterText(0, QStringLiteral("BM"), QStringLiteral("01010009")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该[货品]在[入库单明细]中已使用，不能修改编码！"));
    EXPECT_FALSE(goods->deleteRow(0));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该[货品]在[入库单明细]中已使用，不能删除！"));
}

// Operator B puts goods on a stock-in and commits a moment later, while A saves those goods deleted or
// recoded, both checked before B began: A's save waits for B and refuses, the goods keep their code.
TEST_P(GoodsControllerTest, GoodsAnotherOperatorPutsOnADocumentMeanwhileKeepTheirCode)
{
    addGoods(QStringLiteral("01010001"), QStringLiteral("苹果"), QStringLiteral("0101"));
    const struct {
        bool recode;
        QString refusal;
    } cases[] = {{false, QStringLiteral("该[货品]在[入库单明细]中已使用，不能删除！")},
                 {true, QStringLiteral("该[货品]在[入库单明细]中已使用，不能修改编码！")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.recode ? "recode" : "delete");
        // Clearing RKD_MX means the delete or recode below is accepted in this process, because
        // the goods are unused when it is checked.
        db().exec(QStringLiteral("DELETE FROM RKD_MX"));
        ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));
        const int row = rowOf(QStringLiteral("01010001"));
        ASSERT_GE(row, 0);
        if (c.recode)
            ASSERT_TRUE(goods->enterText(row, QStringLiteral("BM"), QStringLiteral("01010009")));
        else
            ASSERT_TRUE(goods->deleteRow(row));
        // Each case uses its own marker file, so the second case cannot see the first case's
        // marker.
        const QString begun = scratch().folder() + QStringLiteral("/begun-%1").arg(int(c.recode));
        // The background operator inserts the RKD_MX row inside an open transaction, creates the
        // marker, then holds the transaction for half a second before committing.
        testsupport::BackgroundChild operatorB(qint64(1) << 30, [&] {
            auto other = scratch().openAnother();
            Transaction save(*other);
            other->exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM) VALUES ('R1', 1, '01010001')"));
            testsupport::touch(begun);
            QThread::msleep(500);
            save.commit();
            return QStringLiteral("saved");
        });
        // Waiting for the marker means this save starts while the other transaction is still open.
        ASSERT_TRUE(testsupport::waitForFile(begun, 10000));
        messages.messages.clear();
        // Save must wait for that commit, see the new RKD_MX row and refuse, which the message and
        // the unchanged code in BM_SP confirm.
        EXPECT_FALSE(goods->save());
        const testsupport::ChildOutcome outcome = operatorB.wait();
        ASSERT_TRUE(outcome.finished) << outcome.failure.toStdString();
        EXPECT_EQ(outcome.text, QStringLiteral("saved"));
        EXPECT_EQ(messages.lastText(), c.refusal);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT BM FROM BM_SP")).toString(), QStringLiteral("01010001"));
        goods->rows().cancelUpdates();
    }
}

// Two operators on one goods row: the second save is refused and writes nothing, the first stands.
TEST_P(GoodsControllerTest, TheSecondOfTwoOperatorsChangingOneGoodsRowIsRefused)
{
    auto otherConnection = scratch().openAnother();
    RecordingMessageSink otherMessages;
    QueuedCodePicker otherPicker;
    LoginState otherState = state;
    GoodsController other(*otherConnection, otherMessages, otherPicker, otherState, QString());
    // The expected refusal is this prefix followed by RowWriter's stale-row text.
    const QString refusal = QStringLiteral("保存失败！原因：") + RowWriter::staleRowMessage();
    // A missing row reads as an invalid QVariant and is shown as <no row>, so the delete case can
    // be told apart from an empty name.
    const auto storedName = [&] {
        const QVariant name = db().scalar(QStringLiteral("SELECT MC FROM BM_SP WHERE BM = '01010001'"));
        return name.isValid() ? name.toString() : QStringLiteral("<no row>");
    };
    const auto otherRow = [&] {
        for (int row = 0; row < other.rows().rowCount(); ++row)
            if (other.rows().text(row, QStringLiteral("BM")) == QStringLiteral("01010001"))
                return row;
        return -1;
    };
    struct Case {
        const char *label;
        bool firstDeletes;
        bool otherDeletes;
    } cases[] = {{"edit-edit", false, false}, {"edit-delete", false, true}, {"delete-edit", true, false}};
    // Each case resets BM_SP, lets both controllers load the same row, then has the first one
    // save. The second save is refused with the stale-row message. The stored row matches the
    // first save (renamed, or gone), and the second controller's edits stay pending.
    for (const Case &c : cases) {
        db().exec(QStringLiteral("DELETE FROM BM_SP"));
        addGoods(QStringLiteral("01010001"), QStringLiteral("苹果"), QStringLiteral("0101"));
        ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));
        ASSERT_TRUE(other.selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));
        if (c.firstDeletes)
            ASSERT_TRUE(goods->deleteRow(rowOf(QStringLiteral("01010001"))));
        else
            ASSERT_TRUE(
                goods->enterText(rowOf(QStringLiteral("01010001")), QStringLiteral("MC"), QStringLiteral("红苹果")));
        if (c.otherDeletes)
            ASSERT_TRUE(other.deleteRow(otherRow()));
        else
            ASSERT_TRUE(other.enterText(otherRow(), QStringLiteral("MC"), QStringLiteral("青苹果")));
        ASSERT_TRUE(goods->save()) << c.label;

        EXPECT_FALSE(other.save()) << c.label;
        EXPECT_EQ(otherMessages.lastText(), refusal) << c.label;
        EXPECT_EQ(storedName(), c.firstDeletes ? QStringLiteral("<no row>") : QStringLiteral("红苹果")) << c.label;
        EXPECT_TRUE(other.rows().hasPendingUpdates()) << c.label << ": the edits stay";
    }

    // Without a conflict both saves go through: another row, or the row reloaded.
    addGoods(QStringLiteral("01010001"), QStringLiteral("苹果"), QStringLiteral("0101"));
    addGoods(QStringLiteral("01010002"), QStringLiteral("香蕉"), QStringLiteral("0101"));
    ASSERT_TRUE(other.reload());
    ASSERT_TRUE(goods->reload());
    // The two controllers now edit different rows, so neither save conflicts and both names are
    // stored.
    ASSERT_TRUE(goods->enterText(rowOf(QStringLiteral("01010002")), QStringLiteral("MC"), QStringLiteral("大香蕉")));
    ASSERT_TRUE(other.enterText(otherRow(), QStringLiteral("MC"), QStringLiteral("青苹果")));
    ASSERT_TRUE(goods->save());
    ASSERT_TRUE(other.save()) << otherMessages.lastText().toStdString();
    EXPECT_EQ(storedName(), QStringLiteral("青苹果"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MC FROM BM_SP WHERE BM = '01010002'")).toString(),
              QStringLiteral("大香蕉"));
}

// The costing flag cannot change while the goods have stock. 01010001 has quantity 3 and keeps M
// with a refusal. 01010002 (quantity 0) and 01010003 (no stock row) accept A.
TEST_P(GoodsControllerTest, TheCostingFlagStaysWhileTheGoodsHaveStock)
{
    addGoods(QStringLiteral("01010001"), QStringLiteral("有库存"), QStringLiteral("0101"));
    addGoods(QStringLiteral("01010002"), QStringLiteral("库存为零"), QStringLiteral("0101"));
    addGoods(QStringLiteral("01010003"), QStringLiteral("无库存行"), QStringLiteral("0101"));
    addStock(QStringLiteral("01010001"), 3);
    addStock(QStringLiteral("01010002"), 0);
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));
    const QString refusal = QStringLiteral("该[货品]还有库存，不能修改成本核算方式！");

    struct Case {
        QString code;
        bool refused;
    } cases[] = {
        {QStringLiteral("01010001"), true}, {QStringLiteral("01010002"), false}, {QStringLiteral("01010003"), false}};
    for (const Case &c : cases) {
        messages.messages.clear();
        const int row = rowOf(c.code);
        EXPECT_EQ(goods->enterText(row, QStringLiteral("CB_FLAG"), QStringLiteral("A")), !c.refused);
        EXPECT_EQ(goods->rows().text(row, QStringLiteral("CB_FLAG")),
                  c.refused ? QStringLiteral("M") : QStringLiteral("A"));
        EXPECT_EQ(messages.lastText(), c.refused ? refusal : QString());
    }

    // A pasted row does not bring its costing flag past the same rule.
    goods->copyRow(rowOf(QStringLiteral("01010002")));
    messages.messages.clear();
    goods->pasteRow(rowOf(QStringLiteral("01010001")));
    EXPECT_EQ(goods->rows().text(rowOf(QStringLiteral("01010001")), QStringLiteral("CB_FLAG")), QStringLiteral("M"));
    EXPECT_EQ(goods->rows().text(rowOf(QStringLiteral("01010001")), QStringLiteral("MC")), QStringLiteral("库存为零"));
    EXPECT_EQ(messages.lastText(), refusal);
}

// X1 has a NULL LB and the disabled X3 has an empty one, and both count as uncategorised. X2's %
// category shows only under the percent node. Search ignores letter case, treats % as a plain
// character, and lists only enabled goods unless disabled ones are shown. That is why a'b under
// 0101 appears only with hideDisabled false. Node 01 lists the enabled goods of both its children.
TEST_P(GoodsControllerTest, TheListFollowsCategoryEnabledBoxAndSearch)
{
    addGoods(QStringLiteral("01010001"), QStringLiteral("苹果"), QStringLiteral("0101"));
    addGoods(QStringLiteral("01010002"), QStringLiteral("a'b"), QStringLiteral("0101"), QStringLiteral("F"));
    addGoods(QStringLiteral("01020001"), QStringLiteral("ab"), QStringLiteral("0102"));
    addGoods(QStringLiteral("01020002"), QStringLiteral("100%纯"), QStringLiteral("0102"));
    addGoods(QStringLiteral("X1"), QStringLiteral("无类别"), QStringLiteral(""));
    addGoods(QStringLiteral("X2"), QStringLiteral("百分号类别"), QStringLiteral("%"));
    addGoods(QStringLiteral("X3"), QStringLiteral("停用无类别"), QStringLiteral(""), QStringLiteral("F"));
    db().exec(QStringLiteral("UPDATE BM_SP SET LB = NULL WHERE BM = 'X1'"));

    struct Case {
        QString node;
        bool hideDisabled;
        QString item;
        QString text;
        QStringList listed;
    } cases[] = {
        {nodedata::kUncategorised, true, QString(), QString(), {QStringLiteral("X1")}},
        {nodedata::kUncategorised, false, QString(), QString(), {QStringLiteral("X1"), QStringLiteral("X3")}},
        {nodedata::kPercentCategory, true, QString(), QString(), {QStringLiteral("X2")}},
        {QStringLiteral("0101"), false, QStringLiteral("名称"), QStringLiteral("a'b"), {QStringLiteral("01010002")}},
        {QStringLiteral("0101"), true, QStringLiteral("名称"), QStringLiteral("a'b"), {}},
        {QStringLiteral("01"),
         true,
         QString(),
         QString(),
         {QStringLiteral("01010001"), QStringLiteral("01020001"), QStringLiteral("01020002")}},
        {nodedata::kAll, true, kSearchAll, QStringLiteral("AB"), {QStringLiteral("01020001")}}, // any letter case
        {nodedata::kAll,
         true,
         QStringLiteral("名称"),
         QStringLiteral("%"),
         {QStringLiteral("01020002")}}, // % is literal
        {nodedata::kAll,
         false,
         QStringLiteral("编码"),
         QStringLiteral("x"),
         {QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3")}},
    };
    for (const Case &c : cases) {
        // The filter and the disabled setting are set before selectCategory, which fills the grid.
        goods->setFilter(c.item, c.text);
        ASSERT_TRUE(goods->setHidesDisabled(c.hideDisabled));
        ASSERT_TRUE(goods->selectCategory(c.node, c.node));
        EXPECT_EQ(listedCodes(), c.listed) << c.node.toStdString() << " " << c.text.toStdString();
        if (c.text.contains(u'\'')) {
            // The quoted search text must not appear in the condition's SQL.
            EXPECT_FALSE(goods->pageCondition().sql.contains(c.text)); // bound, never spliced in
        }
    }
}

// QY_FLAG F marks a row as disabled, and such a row is listed once disabled goods are shown.
TEST_P(GoodsControllerTest, DisabledGoodsAreMarkedForGreyRows)
{
    addGoods(QStringLiteral("01010001"), QStringLiteral("苹果"), QStringLiteral("0101"));
    addGoods(QStringLiteral("01010002"), QStringLiteral("梨"), QStringLiteral("0101"), QStringLiteral("F"));
    ASSERT_TRUE(goods->setHidesDisabled(false));
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));
    EXPECT_FALSE(goods->isDisabledRow(rowOf(QStringLiteral("01010001"))));
    EXPECT_TRUE(goods->isDisabledRow(rowOf(QStringLiteral("01010002"))));
}

// Typed text is matched against the list by name, initials (any case) or code. One match replaces
// the text. Several matches, such as 红 with 红色 and 深红, ask the picker under the field's title with
// the typed text as filter. A cancelled choice keeps the cell's earlier value. An attribute with
// no match keeps the typed text. A unit with no match, such as 米, asks instead, and cancelling
// keeps 个.
TEST_P(GoodsControllerTest, AttributeAndUnitTextsAreLookedUpInTheirLists)
{
    addList(QStringLiteral("BM_SX02"), QStringLiteral("01"), QStringLiteral("红色"), QStringLiteral("HS"));
    addList(QStringLiteral("BM_SX02"), QStringLiteral("02"), QStringLiteral("深红"), QStringLiteral("SH"));
    addList(QStringLiteral("BM_SX02"), QStringLiteral("03"), QStringLiteral("蓝色"), QStringLiteral("LS"));
    addList(QStringLiteral("BM_JLDW"), QStringLiteral("01"), QStringLiteral("个"), QStringLiteral("G"));
    addList(QStringLiteral("BM_JLDW"), QStringLiteral("02"), QStringLiteral("箱"), QStringLiteral("X"));
    addList(QStringLiteral("BM_JLDW"), QStringLiteral("03"), QStringLiteral("纸箱"), QStringLiteral("ZX"));
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));
    const int row = *goods->addRow();

    const CodeChoice deepRed{QStringLiteral("02"), QStringLiteral("深红")};
    const CodeChoice carton{QStringLiteral("03"), QStringLiteral("纸箱")};
    struct Case {
        QString field;
        QString typed;
        std::optional<CodeChoice> answer;
        QString asked; // title of the list the user is asked to choose from; empty: none
        QString stored;
    } cases[] = {
        {QStringLiteral("SX02"), QStringLiteral("绿"), std::nullopt, QString(), QStringLiteral("绿")}, // kept as typed
        {QStringLiteral("SX02"), QStringLiteral("蓝"), std::nullopt, QString(), QStringLiteral("蓝色")},
        {QStringLiteral("SX02"), QStringLiteral("hs"), std::nullopt, QString(), QStringLiteral("红色")}, // initials
        {QStringLiteral("SX02"), QStringLiteral("03"), std::nullopt, QString(), QStringLiteral("蓝色")}, // code
        {QStringLiteral("SX02"), QStringLiteral("红"), deepRed, QStringLiteral("颜色"), QStringLiteral("深红")},
        {QStringLiteral("SX02"), QStringLiteral("红"), std::nullopt, QStringLiteral("颜色"),
         QStringLiteral("深红")}, // cancelled
        {QStringLiteral("JLDW"), QStringLiteral("个"), std::nullopt, QString(), QStringLiteral("个")},
        {QStringLiteral("JLDW"), QStringLiteral("米"), std::nullopt, QStringLiteral("计量单位"),
         QStringLiteral("个")}, // cancelled
        {QStringLiteral("JLDW"), QStringLiteral("箱"), carton, QStringLiteral("计量单位"), QStringLiteral("纸箱")},
    };
    for (const Case &c : cases) {
        picker.requests.clear();
        // One answer is queued per case, and nullopt acts as a cancelled list.
        picker.answers = {c.answer};
        goods->enterText(row, c.field, c.typed);
        EXPECT_EQ(goods->rows().text(row, c.field), c.stored) << c.typed.toStdString();
        ASSERT_EQ(picker.requests.size(), c.asked.isEmpty() ? 0 : 1) << c.typed.toStdString();
        if (!c.asked.isEmpty()) {
            EXPECT_EQ(picker.requests.first().title, c.asked);
            EXPECT_EQ(picker.requests.first().table, QStringLiteral("BM_") + c.field);
            EXPECT_EQ(picker.requests.first().filter, c.typed);
        }
    }

    // The ellipsis opens the whole list.
    picker.requests.clear();
    picker.answers = {CodeChoice{QStringLiteral("01"), QStringLiteral("个")}};
    EXPECT_TRUE(goods->chooseFromList(row, QStringLiteral("JLDW")));
    EXPECT_EQ(goods->rows().text(row, QStringLiteral("JLDW")), QStringLiteral("个"));
    ASSERT_EQ(picker.requests.size(), 1);
    EXPECT_TRUE(picker.requests.first().filter.isEmpty());
}

// Row 01010001 is copied in 0101 and pasted into a new 0102 row. The row keeps its own code
// 01020001 but takes the name, initials, attributes and category 0101. The source's barcode raises
// a question: No leaves TM empty and Yes copies it.
TEST_P(GoodsControllerTest, PasteCopiesEverythingButTheCodeAndConfirmsTheBarcode)
{
    addGoods(QStringLiteral("01010001"), QStringLiteral("苹果"), QStringLiteral("0101"));
    db().exec(QStringLiteral("UPDATE BM_SP SET TM = '6901234567892', JLDW = '个', SX01 = '大'"));
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));
    goods->copyRow(rowOf(QStringLiteral("01010001")));
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0102"), QStringLiteral("0102.饮料")));
    const int row = *goods->addRow();
    ASSERT_TRUE(goods->hasCopiedRow());

    struct Case {
        MsgButton answer;
        QString barcode;
    } cases[] = {{MsgNo, QString()}, {MsgYes, QStringLiteral("6901234567892")}};
    for (const Case &c : cases) {
        // TM is emptied each round, so the Yes case shows that the paste itself fills it.
        goods->rows().setValue(row, QStringLiteral("TM"), QVariant());
        messages.messages.clear();
        messages.replies = {c.answer};
        goods->pasteRow(row);
        EXPECT_EQ(messages.lastText(), QStringLiteral("该条码已被[苹果(01010001)]使用，您确信输入正确吗?"));
        EXPECT_EQ(goods->rows().text(row, QStringLiteral("TM")), c.barcode);
        EXPECT_EQ(goods->rows().text(row, QStringLiteral("BM")), QStringLiteral("01020001"));
        EXPECT_EQ(goods->rows().text(row, QStringLiteral("MC")), QStringLiteral("苹果"));
        EXPECT_EQ(goods->rows().text(row, QStringLiteral("JP")), QStringLiteral("PG"));
        EXPECT_EQ(goods->rows().text(row, QStringLiteral("SX01")), QStringLiteral("大"));
        EXPECT_EQ(goods->rows().text(row, QStringLiteral("LB")), QStringLiteral("0101")); // the category comes too
    }
}

// Five goods with page size 2 give three pages, and page 3 holds only 01010005. An ini with no
// saved size gives kDefaultPageSize. A saved size, 0 included, is read back by a new controller.
// Size 0 lists everything and turns on filtering while typing, which stays off while paged.
TEST_P(GoodsControllerTest, PagesFollowThePageSizeWhichIsRemembered)
{
    for (int i = 1; i <= 5; ++i)
        addGoods(QStringLiteral("0101000%1").arg(i), QStringLiteral("果%1").arg(i), QStringLiteral("0101"));
    IniFile settings(QDir(scratch().folder()).filePath(QStringLiteral("Default.ini")));
    goods->readPageSize(settings);
    EXPECT_EQ(goods->pages().pageSize, GoodsController::kDefaultPageSize) << "paged until a page size is set";
    EXPECT_FALSE(goods->filtersWhileTyping());

    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));
    ASSERT_TRUE(goods->setPageSize(2));
    EXPECT_FALSE(goods->filtersWhileTyping());
    EXPECT_EQ(goods->pages().pageCount, 3);
    ASSERT_TRUE(goods->showPage(3));
    EXPECT_EQ(listedCodes(), QStringList{QStringLiteral("01010005")});
    goods->writePageSize(settings);

    GoodsController again(db(), messages, picker, state, QString());
    again.readPageSize(settings);
    EXPECT_EQ(again.pages().pageSize, 2);

    // A page size of 0 that the user set lists everything at once.
    ASSERT_TRUE(again.setPageSize(0));
    again.writePageSize(settings);
    GoodsController unpaged(db(), messages, picker, state, QString());
    unpaged.readPageSize(settings);
    EXPECT_EQ(unpaged.pages().pageSize, 0);
    EXPECT_TRUE(unpaged.filtersWhileTyping());
}

TEST_P(GoodsControllerTest, AReloadWithPendingEditsAsksToSaveFirst)
{
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0102"), QStringLiteral("0102.饮料")));
    // Choosing another node with this unsaved row asks to save first, and the queued Yes saves it.
    goods->addRow(); // no name needed; code and category are filled in
    messages.replies = {MsgYes};
    ASSERT_TRUE(goods->selectCategory(QStringLiteral("0101"), QStringLiteral("0101.水果")));
    EXPECT_EQ(messages.messages.first().text, QStringLiteral("数据没有保存，现在保存吗？"));
    EXPECT_EQ(storedGoods(), 1);

    // A failing save keeps the rows and the category they belong to.
    goods->rows().setValue(*goods->addRow(), QStringLiteral("LB"), QVariant());
    messages.replies = {MsgYes};
    EXPECT_FALSE(goods->selectCategory(QStringLiteral("0102"), QStringLiteral("0102.饮料")));
    EXPECT_EQ(goods->category(), QStringLiteral("0101"));
    EXPECT_EQ(goods->rows().rowCount(), 1);
}

// TEST_P tests run only once the parameterised suite is instantiated.
INSTANTIATE_ON_BOTH_ENGINES(GoodsControllerTest);

} // namespace
