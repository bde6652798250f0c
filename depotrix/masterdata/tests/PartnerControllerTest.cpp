/*
 * Tests PartnerController, which lists BM_WLDW partners of one kind (DWLX) and narrows the list by
 * category node, search filter and page. Tests write categories into BM_DWLB and partners into
 * BM_WLDW directly. Each then calls selectKind before any selectCategory, addRow, save or
 * deleteRow, and reads refusals from the RecordingMessageSink. Further tests cover the category
 * tree built for a kind and the defaults fillNewRow gives rows that an import appends. They also
 * cover the page size, which the form and the picker keep under separate settings sections.
 */
#include "depotrix/masterdata/PartnerController.h"

#include "depotrix/shell/lookup/CategoryTree.h"

#include "common/Database.h"
#include "common/IniFile.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Selecting kAll lists every partner of the kind, uncategorised ones included, as the category
// test expects.
const QString kAll = nodedata::kAll;

class PartnerControllerTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        for (const char *table : {"BM_DWLB", "BM_WLDW", "RKD_ZB"})
            db().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        // A fresh controller for each test keeps the selected kind, node, filter and page from
        // carrying over between tests.
        partners = std::make_unique<PartnerController>(db(), messages);
    }
    // CC is 0 when the parent is the top level and 1 otherwise, which fits the two-level trees
    // these tests build. The kind argument is stored in LX.
    void storeCategory(const QString &code, const QString &parent, int kind)
    {
        db().exec(QStringLiteral("INSERT INTO BM_DWLB (BM, MC, FL, CC, LX, QY_FLAG) VALUES (?, ?, ?, ?, ?, 'T')"),
                  {code, QStringLiteral("类") + code, parent, parent == nodedata::kTopLevel ? 0 : 1, kind});
    }
    // enabled defaults to T; passing F stores a disabled partner.
    void storePartner(const QString &code, int kind, const QString &category,
                      const QString &enabled = QStringLiteral("T"))
    {
        db().exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, DWLX, LB, QY_FLAG) VALUES (?, ?, ?, ?, ?)"),
                  {code, QStringLiteral("单位") + code, kind, category, enabled});
    }
    // Collects the BM of each listed row in list order, so comparisons check ordering as well as
    // membership.
    QStringList listedCodes() const
    {
        QStringList codes;
        for (int row = 0; row < partners->rows().rowCount(); ++row)
            codes << partners->rows().text(row, QStringLiteral("BM"));
        return codes;
    }

    RecordingMessageSink messages;
    std::unique_ptr<PartnerController> partners;
};

TEST_P(PartnerControllerTest, EachKindListsItsOwnPartnersDisabledOnesToo)
{
    storePartner(QStringLiteral("S1"), 1, QStringLiteral("101"));
    storePartner(QStringLiteral("K1"), 2, QStringLiteral("201"));
    // K2 is stored disabled, yet it is still expected in kind 2's list.
    storePartner(QStringLiteral("K2"), 2, QStringLiteral("201"), QStringLiteral("F"));
    storePartner(QStringLiteral("N1"), 3, QStringLiteral("301"));
    const struct {
        int kind;
        QStringList codes;
        QString title;
    } cases[] = {
        {1, {QStringLiteral("S1")}, QStringLiteral("往来单位-供货商")},
        {2, {QStringLiteral("K1"), QStringLiteral("K2")}, QStringLiteral("往来单位-客户")},
        {3, {QStringLiteral("N1")}, QStringLiteral("往来单位-内设机构")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(partners->selectKind(c.kind));
        EXPECT_EQ(listedCodes(), c.codes);
        // The list title changes with the selected kind.
        EXPECT_EQ(partners->listTitle(), c.title);
    }
}

TEST_P(PartnerControllerTest, CategoriesListTheirOwnAndTheirSubCategoriesPartners)
{
    storePartner(QStringLiteral("A"), 2, QStringLiteral("201"));
    // No category rows are stored in this test. Category 201 listing B, filed under 20101,
    // therefore comes from the codes alone, since 20101 extends 201.
    storePartner(QStringLiteral("B"), 2, QStringLiteral("20101"));
    storePartner(QStringLiteral("C"), 2, QStringLiteral("202"));
    // D has no category, so it shows only under kAll and under the uncategorised node.
    storePartner(QStringLiteral("D"), 2, QString());
    ASSERT_TRUE(partners->selectKind(2));
    const struct {
        QString node;
        QStringList codes;
    } cases[] = {
        {kAll, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}},
        {QStringLiteral("201"), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("20101"), {QStringLiteral("B")}},
        {nodedata::kUncategorised, {QStringLiteral("D")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node.toStdString());
        // The node is passed both as its key and as its display text.
        ASSERT_TRUE(partners->selectCategory(c.node, c.node));
        EXPECT_EQ(listedCodes(), c.codes);
    }
}

TEST_P(PartnerControllerTest, SearchingAllFieldsLooksAtCodeNameAddressPhonesFaxAndInitials)
{
    // P1 to P7 each get x13y in one of these fields in turn. P6 (LXR) and P7 (BZ) must stay out of
    // the result.
    const char *fields[] = {"DZ", "DH", "SJ", "CZ", "JP", "LXR", "BZ"};
    int n = 0;
    for (const char *field : fields) {
        const QString code = QStringLiteral("P%1").arg(++n);
        storePartner(code, 1, QStringLiteral("101"));
        db().exec(QStringLiteral("UPDATE BM_WLDW SET ") + QString::fromLatin1(field)
                      + QStringLiteral(" = 'x13y' WHERE BM = ?"),
                  {code});
    }
    // X13 matches through its own BM, and Q, below, through its MC.
    storePartner(QStringLiteral("X13"), 1, QStringLiteral("101"));
    storePartner(QStringLiteral("Q"), 1, QStringLiteral("101"));
    db().exec(QStringLiteral("UPDATE BM_WLDW SET MC = '甲13' WHERE BM = 'Q'"));
    ASSERT_TRUE(partners->selectKind(1));
    partners->setFilter(QStringLiteral("全部"), QStringLiteral("13"));
    ASSERT_TRUE(partners->showPage(1));
    // Results come in BM order: P1 to P5, then Q, then X13.
    EXPECT_EQ(listedCodes(),
              (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"),
                           QStringLiteral("P5"), QStringLiteral("Q"), QStringLiteral("X13")}))
        << "contact (LXR) and note (BZ) are not searched";

    // The single quote is matched as an ordinary character. No partner contains 1'3, so the result
    // is an empty list, not a failed query.
    partners->setFilter(QStringLiteral("全部"), QStringLiteral("1'3"));
    ASSERT_TRUE(partners->showPage(1));
    EXPECT_TRUE(listedCodes().isEmpty()) << "a quote is searched for, not run";
}

TEST_P(PartnerControllerTest, NewPartnersGoOnlyUnderALowestCategory)
{
    storeCategory(QStringLiteral("201"), nodedata::kTopLevel, 2);
    storeCategory(QStringLiteral("20101"), QStringLiteral("201"), 2);
    storeCategory(QStringLiteral("202"), nodedata::kTopLevel, 2);
    // The proposal continues the highest BM under 202: 2020001 leads to 2020002 and then 2020003.
    storePartner(QStringLiteral("2020001"), 2, QStringLiteral("202"));
    ASSERT_TRUE(partners->selectKind(2));
    // Right after selectKind the node is the whole kind, so addRow refuses and names the kind's
    // category caption.
    EXPECT_FALSE(partners->addRow());
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先在左侧窗口中选择具体的[客户类别]！"));

    ASSERT_TRUE(partners->selectCategory(QStringLiteral("201"), QStringLiteral("201.类201")));
    // 201 has the sub-category 20101, so it is not a lowest category. addRow refuses and quotes
    // the node text passed to selectCategory.
    EXPECT_FALSE(partners->addRow());
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先在左侧窗口中选择[201.类201]的最下一级类别！"));

    ASSERT_TRUE(partners->selectCategory(QStringLiteral("202"), QStringLiteral("202.类202")));
    const std::optional<int> row = partners->addRow();
    ASSERT_TRUE(row);
    const CachedDataSet &rows = partners->rows();
    EXPECT_EQ(rows.text(*row, QStringLiteral("BM")), QStringLiteral("2020002"));
    EXPECT_EQ(rows.text(*row, QStringLiteral("LB")), QStringLiteral("202"));
    EXPECT_EQ(rows.value(*row, QStringLiteral("DWLX")).toInt(), 2);
    EXPECT_EQ(rows.text(*row, QStringLiteral("QY_FLAG")), QStringLiteral("T"));
    // The second addRow continues from the unsaved 2020002 and gives 2020003.
    EXPECT_EQ(rows.text(partners->addRow().value_or(-1), QStringLiteral("BM")), QStringLiteral("2020003"));
}

TEST_P(PartnerControllerTest, TheSaveWalkNamesTheMissingItemTheCodeWinning)
{
    storeCategory(QStringLiteral("101"), nodedata::kTopLevel, 1);
    const struct {
        QString code;
        QString category;
        QString message;
    } cases[] = {
        {QString(), QString(), QStringLiteral("当前行的[编码]还没有填呢！")},
        {QString(), QStringLiteral("101"), QStringLiteral("当前行的[编码]还没有填呢！")},
        {QStringLiteral("1010009"), QString(), QStringLiteral("当前行的[类别]还没有填呢！")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        ASSERT_TRUE(partners->selectKind(1));
        ASSERT_TRUE(partners->selectCategory(QStringLiteral("101"), QStringLiteral("101.类101")));
        const int row = partners->addRow().value_or(-1);
        partners->rows().setValue(row, QStringLiteral("BM"), c.code);
        partners->rows().setValue(row, QStringLiteral("LB"), c.category);
        EXPECT_FALSE(partners->save());
        EXPECT_EQ(messages.lastText(), c.message);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_WLDW")).toInt(), 0);
        // The rejected row is removed so the next case starts without a pending row. deleteRow's
        // result is not checked here.
        partners->deleteRow(row);
    }
}

TEST_P(PartnerControllerTest, APartnerNamedByADocumentIsNeitherDeletedNorRecoded)
{
    storePartner(QStringLiteral("1010001"), 1, QStringLiteral("101"));
    storePartner(QStringLiteral("1010002"), 1, QStringLiteral("101"));
    // RK1's DWBM names 1010001, which makes that partner used.
    db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, DWBM) VALUES ('RK1', '1010001')"));
    ASSERT_TRUE(partners->selectKind(1));
    EXPECT_FALSE(partners->deleteRow(0));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该[往来单位]在[入库单]中已使用，不能删除！"));
    CachedDataSet &rows = partners->rows();
    // Recoding through setData is vetoed: BM keeps 1010001 and the recoding refusal is posted.
    rows.setData(rows.index(0, rows.fieldIndex(QStringLiteral("BM"))), QStringLiteral("1019999"));
    EXPECT_EQ(rows.text(0, QStringLiteral("BM")), QStringLiteral("1010001"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该[往来单位]在[入库单]中已使用，不能修改编码！"));
    // 1010002 is named by no document, so it is deleted.
    EXPECT_TRUE(partners->deleteRow(1));
}

// A half-made account set's copy of the catalogue is empty: where partners are used is still known.
TEST_P(PartnerControllerTest, APartnerOnADocumentIsKeptWhenTheSetsCatalogueCopyIsEmpty)
{
    db().exec(QStringLiteral("DELETE FROM GG_TB_MX"));
    storePartner(QStringLiteral("1010001"), 1, QStringLiteral("101"));
    db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, DWBM) VALUES ('RK1', '1010001')"));
    ASSERT_TRUE(partners->selectKind(1));
    EXPECT_FALSE(partners->deleteRow(0));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该[往来单位]在[入库单]中已使用，不能删除！"));
}

TEST_P(PartnerControllerTest, TheNameGivesTheInitials)
{
    storeCategory(QStringLiteral("101"), nodedata::kTopLevel, 1);
    ASSERT_TRUE(partners->selectKind(1));
    ASSERT_TRUE(partners->selectCategory(QStringLiteral("101"), QStringLiteral("101.类101")));
    const int row = partners->addRow().value_or(-1);
    CachedDataSet &rows = partners->rows();
    // Setting MC through setData fills JP with the name's initials: 张三商店 gives ZSSD.
    rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("张三商店"));
    EXPECT_EQ(rows.text(row, QStringLiteral("JP")), QStringLiteral("ZSSD"));
}

TEST_P(PartnerControllerTest, TheTreeOfAnEmptyKindGetsItsFirstCategoryAndOrphansAreGrouped)
{
    // X is filed under 209, for which no BM_DWLB row exists, and kind 2 has no categories stored
    // at all.
    storePartner(QStringLiteral("X"), 2, QStringLiteral("209"));
    // The tree is built with groups. The children of its first top node should include a 201
    // category given to the empty kind and a 209 entry that gathers partners whose category is
    // missing.
    const QList<CategoryNode> top = categoryTreeTopLevel(db(), CategorySource::partnerCategories(2),
                                                         QStringLiteral("客户类别"), TreeMode::WithGroups);
    ASSERT_FALSE(top.isEmpty());
    QStringList texts;
    for (const CategoryNode &node : top.first().children)
        texts << node.text;
    // The joined child texts are printed on failure to show what the tree held.
    EXPECT_TRUE(texts.contains(QStringLiteral("201.第一类"))) << texts.join(u',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("209.请归类"))) << texts.join(u',').toStdString();
}

TEST_P(PartnerControllerTest, RowsTheImportAppendsAreRefusedWhereNewRowsAreAndOtherwiseStartLikeThem)
{
    storeCategory(QStringLiteral("201"), nodedata::kTopLevel, 2);
    storeCategory(QStringLiteral("20101"), QStringLiteral("201"), 2);
    storeCategory(QStringLiteral("202"), nodedata::kTopLevel, 2);
    storePartner(QStringLiteral("2020001"), 2, QStringLiteral("202"));
    ASSERT_TRUE(partners->selectKind(2));
    const struct {
        QString node;
        QString nodeText;
        bool mayAdd;
        QString refusal;
    } cases[] = {
        {kAll, QStringLiteral("客户类别"), false, QStringLiteral("请先在左侧窗口中选择具体的[客户类别]！")},
        {QStringLiteral("201"), QStringLiteral("201.类201"), false,
         QStringLiteral("请先在左侧窗口中选择[201.类201]的最下一级类别！")},
        {QStringLiteral("202"), QStringLiteral("202.类202"), true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node.toStdString());
        // kAll is the node that selectKind leaves, so that case selects nothing.
        if (c.node != kAll) {
            ASSERT_TRUE(partners->selectCategory(c.node, c.nodeText));
        }
        messages.messages.clear();
        // mayAddRows gives the same refusals as addRow, under the caption checked below. On
        // success it posts nothing, and lastText is then empty.
        EXPECT_EQ(partners->mayAddRows(), c.mayAdd);
        EXPECT_EQ(messages.lastText(), c.refusal);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(messages.messages.last().caption, QStringLiteral("提示："));
        }
    }

    // The import appends each row itself and then asks for its defaults, before the sheet's values.
    CachedDataSet &rows = partners->rows();
    for (const QString &expected : {QStringLiteral("2020002"), QStringLiteral("2020003")}) {
        // appendRow on the data set skips addRow's checks. fillNewRow then gives the row the same
        // BM, LB, DWLX and QY_FLAG that addRow would, continuing 2020001 to 2020002 and then
        // 2020003.
        const int row = rows.appendRow();
        partners->fillNewRow(row);
        EXPECT_EQ(rows.text(row, QStringLiteral("BM")), expected);
        EXPECT_EQ(rows.text(row, QStringLiteral("LB")), QStringLiteral("202"));
        EXPECT_EQ(rows.value(row, QStringLiteral("DWLX")).toInt(), 2);
        EXPECT_EQ(rows.text(row, QStringLiteral("QY_FLAG")), QStringLiteral("T"));
    }
}

TEST_P(PartnerControllerTest, ThePickerRemembersItsPageSizeApartFromTheForm)
{
    IniFile settings(QDir(scratch().folder()).filePath(QStringLiteral("Default.ini")));
    // 7 goes under the form's section, kSettingsSection, which the reads below show is
    // FormZL_WLDW.
    settings.writeInteger(PartnerController::kSettingsSection, QStringLiteral("PageSize"), 7);
    PartnerController picker(db(), messages, PartnerController::kPickerSettingsSection);
    EXPECT_EQ(picker.settingsSection(), QStringLiteral("FormChoiceWldw"));
    picker.readPageSize(settings);
    // The picker reads its own section, which holds nothing yet, so its page size stays 0.
    EXPECT_EQ(picker.pages().pageSize, 0) << "the form's page size is not the picker's";
    ASSERT_TRUE(picker.setPageSize(3));
    picker.writePageSize(settings);
    EXPECT_EQ(settings.readInteger(QStringLiteral("FormChoiceWldw"), QStringLiteral("PageSize"), 0), 3);
    // Writing 3 under the picker's section leaves the form's 7 unchanged.
    EXPECT_EQ(settings.readInteger(QStringLiteral("FormZL_WLDW"), QStringLiteral("PageSize"), 0), 7);

    // A controller made without a section argument uses the form's section and reads 7.
    PartnerController form(db(), messages);
    form.readPageSize(settings);
    EXPECT_EQ(form.pages().pageSize, 7);
}

INSTANTIATE_ON_BOTH_ENGINES(PartnerControllerTest);

} // namespace
