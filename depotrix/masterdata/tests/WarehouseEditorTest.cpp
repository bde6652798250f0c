/*
 * Tests CategoryEditor with CategoryKind::warehouses(), which edits BM_CK one level of the tree at
 * a time. loadChildren(parent, level) fills the grid with the children of parent, and appendRow
 * proposes a code under that parent. save writes FL and CC from the parent and level that were
 * loaded. Deleting is refused for a warehouse with sub-warehouses, with stock in KC_KCDTB, or
 * named on either side of a DBD_ZB transfer, and recoding a stocked warehouse is refused too.
 */
#include "depotrix/masterdata/CategoryEditor.h"

#include "common/Database.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

const QString kTop = nodedata::kTopLevel;

class WarehouseEditorTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // Stock and transfer rows are emptied too, so use left over from one test cannot refuse
        // deletions in the next.
        for (const char *table : {"BM_CK", "KC_KCDTB", "DBD_ZB"})
            db().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        editor = std::make_unique<CategoryEditor>(db(), messages, CategoryKind::warehouses());
    }
    // level is stored as CC and parent as FL.
    void storeWarehouse(const QString &code, const QString &parent, int level)
    {
        db().exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, FL, CC, QY_FLAG) VALUES (?, ?, ?, ?, 'T')"),
                  {code, QStringLiteral("仓") + code, parent, level});
    }
    // Returns -1 when the code is not among the loaded level's rows.
    int rowOf(const QString &code) const
    {
        for (int row = 0; row < editor->rows().rowCount(); ++row)
            if (editor->rows().text(row, QStringLiteral("BM")) == code)
                return row;
        return -1;
    }

    RecordingMessageSink messages;
    std::unique_ptr<CategoryEditor> editor;
};

TEST_P(WarehouseEditorTest, TheGridShowsCodeNameAddressPhoneContactAndEnabled)
{
    storeWarehouse(QStringLiteral("01"), kTop, 0);
    editor->loadChildren(kTop, 0);
    QStringList shown;
    for (int i = 0; i < editor->rows().fieldCount(); ++i)
        if (const DataField &field = editor->rows().field(i); field.visible)
            shown << field.name.toUpper() + u'=' + field.caption();
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("BM=编码"), QStringLiteral("MC=名称"), QStringLiteral("DZ=地址"),
                           QStringLiteral("DH=电话"), QStringLiteral("LXR=联系人"), QStringLiteral("QY_FLAG=启用")}));
}

TEST_P(WarehouseEditorTest, ASubWarehouseIsProposedBelowItsParentAndSavedWithItsLevel)
{
    storeWarehouse(QStringLiteral("01"), kTop, 0);
    editor->loadChildren(QStringLiteral("01"), 1);
    const int row = editor->appendRow();
    // Under parent 01 the first proposal is 0101: the parent's code followed by 01.
    EXPECT_EQ(editor->rows().text(row, QStringLiteral("BM")), QStringLiteral("0101"));
    editor->rows().setValue(row, QStringLiteral("MC"), QStringLiteral("北库"));
    editor->rows().setValue(row, QStringLiteral("DZ"), QStringLiteral("北京路1号"));
    ASSERT_TRUE(editor->save());
    QSqlQuery stored = db().exec(QStringLiteral("SELECT FL, CC, DZ FROM BM_CK WHERE BM = '0101'"));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toString(), QStringLiteral("01"));
    EXPECT_EQ(stored.value(1).toInt(), 1);
    EXPECT_EQ(stored.value(2).toString(), QStringLiteral("北京路1号"));
}

TEST_P(WarehouseEditorTest, DeletionIsRefusedForSubWarehousesStockAndDocuments)
{
    storeWarehouse(QStringLiteral("01"), kTop, 0);
    storeWarehouse(QStringLiteral("0101"), QStringLiteral("01"), 1);
    storeWarehouse(QStringLiteral("02"), kTop, 0);
    storeWarehouse(QStringLiteral("03"), kTop, 0);
    storeWarehouse(QStringLiteral("04"), kTop, 0);
    db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL) VALUES ('02', 'A1', '', 5)"));
    // DB1 names 04 as DCCKBM and 03 as DRCKBM, so each side of a transfer counts as use.
    db().exec(QStringLiteral("INSERT INTO DBD_ZB (ID, DCCKBM, DRCKBM) VALUES ('DB1', '04', '03')"));
    const struct {
        QString code;
        QString refusal; // empty: deleted
    } cases[] = {
        {QStringLiteral("01"), QStringLiteral("请先删除该仓库的下级仓库！")},
        {QStringLiteral("02"), QStringLiteral("该[仓库]在[库存]中已使用，不能删除！")},
        {QStringLiteral("03"), QStringLiteral("该[仓库]在[调拨单]中已使用，不能删除！")},
        {QStringLiteral("04"), QStringLiteral("该[仓库]在[调拨单]中已使用，不能删除！")},
    };
    // Only top-level warehouses are loaded here; 0101 is reached later by loading 01's children.
    editor->loadChildren(kTop, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        messages.messages.clear();
        EXPECT_FALSE(editor->deleteRow(rowOf(c.code)));
        EXPECT_EQ(messages.lastText(), c.refusal);
    }
    // Loading level 1 under 01 puts 0101 on the grid.
    editor->loadChildren(QStringLiteral("01"), 1);
    messages.messages.clear();
    EXPECT_TRUE(editor->deleteRow(rowOf(QStringLiteral("0101")))) << "an unused sub-warehouse goes";
    EXPECT_TRUE(messages.messages.isEmpty());
    ASSERT_TRUE(editor->save());
    // An invalid result from SELECT 1 shows that no 0101 row is left after the save.
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT 1 FROM BM_CK WHERE BM = '0101'")).isValid());
}

TEST_P(WarehouseEditorTest, AWarehouseWithStockKeepsItsCode)
{
    storeWarehouse(QStringLiteral("01"), kTop, 0);
    db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL) VALUES ('01', 'A1', '', 5)"));
    editor->loadChildren(kTop, 0);
    CachedDataSet &rows = editor->rows();
    // Recoding through setData is vetoed: BM stays 01 and the stock refusal for recoding is
    // posted.
    rows.setData(rows.index(0, rows.fieldIndex(QStringLiteral("BM"))), QStringLiteral("09"));
    EXPECT_EQ(rows.text(0, QStringLiteral("BM")), QStringLiteral("01"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该[仓库]在[库存]中已使用，不能修改编码！"));
}

INSTANTIATE_ON_BOTH_ENGINES(WarehouseEditorTest);

} // namespace
