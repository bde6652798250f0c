/*
 * Tests CategoryEditor on every database engine, starting from emptied goods-category, goods,
 * partner-category and partner tables. Each test stores rows directly with SQL, then drives the
 * editor through loadChildren, appendRow, setValue or setData, save and deleteRow. It compares the
 * stored BM|FL|CC rows and the last message recorded by the sink. Case tables run inside one test,
 * and SCOPED_TRACE names the failing case.
 */
#include "depotrix/masterdata/CategoryEditor.h"

#include "common/Database.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The parent code of top-level categories; stored rows show it in FL as "*".
const QString kTop = nodedata::kTopLevel;

class CategoryEditorTest : public testsupport::AccountSetTest {
protected:
    // Runs before each test: it empties the four tables so that only the rows a test stores are
    // seen, then builds a goods-category editor that reports to the recording sink.
    void prepare() override
    {
        for (const char *table : {"BM_SPLB", "BM_SP", "BM_DWLB", "BM_WLDW"})
            db().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        editor = std::make_unique<CategoryEditor>(db(), messages, CategoryKind::goodsCategories());
    }
    // Inserts an enabled category directly, named "类" plus the code, with CC as its level.
    void storeCategory(const QString &code, const QString &parent, int level)
    {
        db().exec(QStringLiteral("INSERT INTO BM_SPLB (BM, MC, FL, CC, QY_FLAG) VALUES (?, ?, ?, ?, 'T')"),
                  {code, QStringLiteral("类") + code, parent, level});
    }
    void storeGoods(const QString &code, const QString &category)
    {
        db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, LB, QY_FLAG) VALUES (?, ?, ?, 'T')"),
                  {code, QStringLiteral("货") + code, category});
    }
    // Stored rows as "BM|FL|CC" in code order, such as "0101|01|1", so whole table states can be
    // compared.
    QStringList storedCategories()
    {
        QStringList rows;
        QSqlQuery q = db().exec(QStringLiteral("SELECT BM, FL, CC FROM BM_SPLB ORDER BY BM"));
        while (q.next())
            rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
        return rows;
    }
    // The row of a code among the editor's loaded rows, or -1 when it is absent, as after a
    // delete.
    int rowOf(const QString &code) const
    {
        for (int row = 0; row < editor->rows().rowCount(); ++row)
            if (editor->rows().text(row, QStringLiteral("BM")) == code)
                return row;
        return -1;
    }
    // Goes through the model's setData rather than setValue, so the checks on a typed code run; it
    // returns whether the edit was accepted.
    bool typeCode(int row, const QString &code)
    {
        CachedDataSet &rows = editor->rows();
        return rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("BM"))), code);
    }

    RecordingMessageSink messages;
    std::unique_ptr<CategoryEditor> editor;
};

// Each bad code must fail save with its message, make failingRow the bad row, and leave the table
// unchanged, including the good row appended first. Each good code must be stored with its parent
// and level. Under "01" a code must begin with "01", so both "0201" and the one-character "0" fail
// the prefix check.
TEST_P(CategoryEditorTest, SaveChecksPrefixEmptyAndStarTheLaterFailureWinning)
{
    storeCategory(QStringLiteral("01"), kTop, 0);
    const struct {
        QString parent;
        int level;
        QString code;
        QString message; // empty: saved
    } cases[] = {
        {QStringLiteral("01"), 1, QStringLiteral("0201"), QStringLiteral("当前行[编码]的前2位必须是[01]！")},
        {QStringLiteral("01"), 1, QStringLiteral("0"), QStringLiteral("当前行[编码]的前2位必须是[01]！")},
        {QStringLiteral("01"), 1, QString(), QStringLiteral("当前行[编码]还没有填呢！")},
        {QStringLiteral("01"), 1, QStringLiteral("*"), QStringLiteral("当前行[编码]不能为[*]！")},
        {kTop, 0, QStringLiteral("*"), QStringLiteral("当前行[编码]不能为[*]！")},
        {kTop, 0, QString(), QStringLiteral("当前行[编码]还没有填呢！")},
        {QStringLiteral("01"), 1, QStringLiteral("0107"), QString()},
        {kTop, 0, QStringLiteral("77"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.parent + u' ' + c.code).toStdString());
        // Cleared per case so that lastText shows only this case's message.
        messages.messages.clear();
        editor->loadChildren(c.parent, c.level);
        // Snapshot used to prove that a failed save wrote nothing.
        const QStringList before = storedCategories();
        editor->appendRow(); // a good row first: the walk stops at the bad one all the same
        const int row = editor->appendRow();
        editor->rows().setValue(row, QStringLiteral("BM"), c.code);
        editor->rows().setValue(row, QStringLiteral("MC"), QStringLiteral("新类"));
        const bool saved = editor->save();
        EXPECT_EQ(saved, c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(storedCategories().contains(c.code + u'|' + c.parent + u'|' + QString::number(c.level)));
        } else {
            EXPECT_EQ(messages.lastText(), c.message);
            EXPECT_EQ(editor->failingRow(), row);
            EXPECT_EQ(storedCategories(), before);
        }
    }
}

// Proposed codes follow the highest code at that level. At the top, "01" leads to "02" and then
// "03". Children add two digits to the parent, so under "0101" the first is "010101". The second
// appended row counts the first, unsaved one. New rows also get the parent in FL and "T" in
// QY_FLAG.
TEST_P(CategoryEditorTest, ProposedCodesFollowTheParentAndUnsavedRows)
{
    storeCategory(QStringLiteral("01"), kTop, 0);
    storeCategory(QStringLiteral("0101"), QStringLiteral("01"), 1);
    const struct {
        QString parent;
        int level;
        QStringList proposed;
    } cases[] = {
        {kTop, 0, {QStringLiteral("02"), QStringLiteral("03")}},
        {QStringLiteral("01"), 1, {QStringLiteral("0102"), QStringLiteral("0103")}},
        {QStringLiteral("0101"), 2, {QStringLiteral("010101"), QStringLiteral("010102")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parent.toStdString());
        editor->loadChildren(c.parent, c.level);
        QStringList proposed;
        for (int i = 0; i < c.proposed.size(); ++i) {
            const int row = editor->appendRow();
            proposed << editor->rows().text(row, QStringLiteral("BM"));
            EXPECT_EQ(editor->rows().text(row, QStringLiteral("FL")), c.parent);
            EXPECT_EQ(editor->rows().text(row, QStringLiteral("QY_FLAG")), QStringLiteral("T"));
        }
        EXPECT_EQ(proposed, c.proposed);
    }
}

// Rows appended without a typed code are saved under the proposed code, such as "01" for the first
// top-level row, with CC equal to the level given to loadChildren.
TEST_P(CategoryEditorTest, SavedRowsTakeTheLevelOfTheSelectedNode)
{
    const struct {
        QString parent;
        int level;
        QString code;
    } cases[] = {{kTop, 0, QStringLiteral("01")},
                 {QStringLiteral("01"), 1, QStringLiteral("0101")},
                 {QStringLiteral("0101"), 2, QStringLiteral("010101")}};
    for (const auto &c : cases) {
        editor->loadChildren(c.parent, c.level);
        const int row = editor->appendRow();
        editor->rows().setValue(row, QStringLiteral("MC"), QStringLiteral("类"));
        ASSERT_TRUE(editor->save());
    }
    EXPECT_EQ(storedCategories(),
              (QStringList{QStringLiteral("01|*|0"), QStringLiteral("0101|01|1"), QStringLiteral("010101|0101|2")}));
    // A wrong stored level is put right by the next save.
    db().exec(QStringLiteral("UPDATE BM_SPLB SET CC = 5 WHERE BM = '0101'"));
    // "0101" is the only child of "01", so row 0 is that category; renaming it makes it part of
    // the save.
    editor->loadChildren(QStringLiteral("01"), 1);
    editor->rows().setValue(0, QStringLiteral("MC"), QStringLiteral("改名"));
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CC FROM BM_SPLB WHERE BM = '0101'")).toInt(), 1);
}

// Deletion is refused for a category with child categories or with goods. Goods filed under "0499"
// still block deleting "04", so the goods check matches by code prefix and not only by exact
// category. "03" has neither and is deleted.
TEST_P(CategoryEditorTest, CategoriesWithChildrenOrGoodsAreNotDeleted)
{
    storeCategory(QStringLiteral("01"), kTop, 0);
    storeCategory(QStringLiteral("0101"), QStringLiteral("01"), 1);
    storeCategory(QStringLiteral("02"), kTop, 0);
    storeGoods(QStringLiteral("020001"), QStringLiteral("02"));
    storeCategory(QStringLiteral("03"), kTop, 0);
    storeCategory(QStringLiteral("04"), kTop, 0);
    storeGoods(QStringLiteral("040001"), QStringLiteral("0499")); // a category code merely beginning with 04
    editor->loadChildren(kTop, 0);

    const struct {
        QString code;
        QString refusal; // empty: deleted
    } cases[] = {
        {QStringLiteral("01"), QStringLiteral("请先删除该类别的下级类别！")},
        {QStringLiteral("02"), QStringLiteral("请先删除该商品类别所属的商品资料！")},
        {QStringLiteral("04"), QStringLiteral("请先删除该商品类别所属的商品资料！")},
        {QStringLiteral("03"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        messages.messages.clear();
        // A delete takes the row out of the editor at once, while the table changes only at save.
        EXPECT_EQ(editor->deleteRow(rowOf(c.code)), c.refusal.isEmpty());
        EXPECT_EQ(messages.lastText(), c.refusal);
    }
    EXPECT_EQ(rowOf(QStringLiteral("03")), -1);
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(storedCategories(), (QStringList{QStringLiteral("01|*|0"), QStringLiteral("0101|01|1"),
                                               QStringLiteral("02|*|0"), QStringLiteral("04|*|0")}));
}

// A stored category's code cannot change once it has children or goods. A code any stored category
// already has is refused for both saved and new rows; "0101" is a child of "01" yet still counts.
// A refused edit leaves the cell as it was.
TEST_P(CategoryEditorTest, ASavedCodeInUseKeepsItsCode)
{
    storeCategory(QStringLiteral("01"), kTop, 0);
    storeCategory(QStringLiteral("0101"), QStringLiteral("01"), 1);
    storeCategory(QStringLiteral("02"), kTop, 0);
    storeGoods(QStringLiteral("020001"), QStringLiteral("02"));
    storeCategory(QStringLiteral("03"), kTop, 0);
    editor->loadChildren(kTop, 0);
    const int added = editor->appendRow();

    const struct {
        int row;
        QString typed;
        bool accepted;
        QString message;
    } cases[] = {
        {rowOf(QStringLiteral("01")), QStringLiteral("07"), false,
         QStringLiteral("该类别已有下级类别，编码不能修改！")},
        {rowOf(QStringLiteral("02")), QStringLiteral("08"), false,
         QStringLiteral("该类别已有所属的商品资料，编码不能修改！")},
        {rowOf(QStringLiteral("03")), QStringLiteral("02"), false, QStringLiteral("该编码已存在!")},
        {rowOf(QStringLiteral("03")), QStringLiteral("09"), true, QString()},
        {added, QStringLiteral("0101"), false, QStringLiteral("该编码已存在!")},
        {added, QStringLiteral("05"), true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        messages.messages.clear();
        // Kept so the test can check that a refused edit restores the old text.
        const QString before = editor->rows().text(c.row, QStringLiteral("BM"));
        EXPECT_EQ(typeCode(c.row, c.typed), c.accepted);
        EXPECT_EQ(editor->rows().text(c.row, QStringLiteral("BM")), c.accepted ? c.typed : before);
        EXPECT_EQ(messages.lastText(), c.message);
    }
}

// Kind-2 partner categories are stored in BM_DWLB with LX 2 and proposed as "201" and "202". A
// partner in BM_WLDW filed under one blocks its deletion. The kind-1 editor sees none of kind 2's
// rows and starts at "101".
TEST_P(CategoryEditorTest, PartnerCategoriesKeepToTheirKind)
{
    CategoryEditor partners(db(), messages, CategoryKind::partnerCategories(2));
    partners.loadChildren(kTop, 0);
    const int first = partners.appendRow();
    const int second = partners.appendRow();
    EXPECT_EQ(partners.rows().text(first, QStringLiteral("BM")), QStringLiteral("201"));
    EXPECT_EQ(partners.rows().text(second, QStringLiteral("BM")), QStringLiteral("202"));
    partners.rows().setValue(first, QStringLiteral("MC"), QStringLiteral("批发"));
    partners.rows().setValue(second, QStringLiteral("MC"), QStringLiteral("零售"));
    ASSERT_TRUE(partners.save());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_DWLB WHERE LX = 2 AND FL = '*' AND CC = 0")).toInt(),
              2);

    db().exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, DWLX, LB, QY_FLAG) VALUES ('K1', '某客户', 2, '201', 'T')"));
    partners.loadChildren(kTop, 0);
    // Row 0 is "201", which partner K1 belongs to; row 1, "202", holds no partner and can be
    // deleted.
    EXPECT_FALSE(partners.deleteRow(0));
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先删除该类别所属的往来单位！"));
    EXPECT_TRUE(partners.deleteRow(1));

    CategoryEditor suppliers(db(), messages, CategoryKind::partnerCategories(1));
    suppliers.loadChildren(kTop, 0);
    EXPECT_EQ(suppliers.rows().rowCount(), 0);
    EXPECT_EQ(suppliers.rows().text(suppliers.appendRow(), QStringLiteral("BM")), QStringLiteral("101"));
}

// Registers every test of this fixture to run once per database engine the macro covers.
INSTANTIATE_ON_BOTH_ENGINES(CategoryEditorTest);

} // namespace
