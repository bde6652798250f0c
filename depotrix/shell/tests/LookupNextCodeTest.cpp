/*
 * Tests code proposals and the checks that stop a code in use from being deleted or recoded.
 * incrementedDigits increments a digit string as text. nextCode proposes the next free code for a
 * table under one of four grouping modes, counting saved rows and an unsaved grid code alike.
 * codeInUseRefusal and tablesUsingCodes look a code column up in the detail tables named by the
 * program's own catalogue and skip catalogued tables that do not exist. The SQL suite runs on both
 * engines, each with its own freshly created tables.
 */
#include "depotrix/shell/tests/LookupFixture.h"

#include "depotrix/shell/lookup/CodeInUse.h"
#include "depotrix/shell/lookup/NextCode.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace lookupfixture;

TEST(LookupNextCode, DigitsIncrementAsText)
{
    // All-digit strings keep their width and carry into a new digit, so "99" becomes "100". Any
    // non-digit or an empty string gives an empty result. The 23-digit case goes beyond 64-bit
    // integers, so the increment works on the text itself.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"0009", "0010"}, {"0099", "0100"}, {"99", "100"}, {"0", "1"},
        {"A01", ""},      {"", ""},         {"1 2", ""},   {"12345678901234567890123", "12345678901234567890124"}};
    for (const auto &c : cases)
        EXPECT_EQ(incrementedDigits(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

class LookupNextCodeSql : public testsupport::EngineTest {
protected:
    // BM_SPLB and BM_DWLB are category trees, with LX only on BM_DWLB; BM_YG and BM_ZW have no
    // grouping.
    void prepare() override
    {
        createGoods(db());
        createTree(db(), QStringLiteral("BM_SPLB"));
        createTree(db(), QStringLiteral("BM_DWLB"), true);
        createTable(db(), QStringLiteral("BM_YG"), {QStringLiteral("BM:10"), QStringLiteral("MC:20")});
        createTable(db(), QStringLiteral("BM_ZW"), {QStringLiteral("BM:10"), QStringLiteral("MC:20")});
    }
    void category(const QString &table, const QString &bm, const QString &fl, int lx = 0)
    {
        // MC repeats BM, and FL holds the parent, where "*" marks the top level; LX is written
        // only when non-zero.
        insert(db(), table,
               {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("FL"), QStringLiteral("QY_FLAG")},
               {bm, bm, fl, QStringLiteral("T")});
        if (lx)
            db().exec(QStringLiteral("UPDATE %1 SET LX = ? WHERE BM = ?").arg(table), {lx, bm});
    }
    void goods(const QString &bm, const QString &lb)
    {
        insert(db(), QStringLiteral("BM_SP"), {QStringLiteral("BM"), QStringLiteral("LB")}, {bm, lb});
    }
};

TEST_P(LookupNextCodeSql, ProposalsPerTableAndGroup)
{
    const QString spLb = QStringLiteral("BM_SPLB"), dwLb = QStringLiteral("BM_DWLB"), sp = QStringLiteral("BM_SP");
    // In an empty tree the top-level proposal is the seed "01". Once 01 and 02 exist it is 03, and
    // the child 0101 does not count at this level.
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("*"), QStringLiteral("01"), spLb, CodeGrouping::Parent),
              QStringLiteral("01"));
    category(spLb, QStringLiteral("01"), QStringLiteral("*"));
    category(spLb, QStringLiteral("02"), QStringLiteral("*"));
    category(spLb, QStringLiteral("0101"), QStringLiteral("01"));
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("*"), QStringLiteral("01"), spLb, CodeGrouping::Parent),
              QStringLiteral("03"));
    // Under a parent the proposal is the parent code plus the next child suffix: 0101 exists, so
    // 0102. Parent 02 has no children, so it gets 02 plus the seed, 0201.
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("01"), QStringLiteral("01"), spLb, CodeGrouping::Parent),
              QStringLiteral("0102"));
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("02"), QStringLiteral("01"), spLb, CodeGrouping::Parent),
              QStringLiteral("0201"));

    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("0101"), QStringLiteral("0001"), sp, CodeGrouping::Category),
              QStringLiteral("01010001"));
    goods(QStringLiteral("01010003"), QStringLiteral("0101"));
    goods(QStringLiteral("01010009"), QStringLiteral("0101"));
    goods(QStringLiteral("01029999"), QStringLiteral("0102"));
    // Only codes in category 0101 count: the largest is 01010009, giving 01010010, while 01029999
    // in 0102 is ignored.
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("0101"), QStringLiteral("0001"), sp, CodeGrouping::Category),
              QStringLiteral("01010010"));
    // A row appended in the grid but not saved yet counts as taken.
    db().exec(QStringLiteral("DELETE FROM BM_SP WHERE BM = ?"), {QStringLiteral("01010009")});
    // The largest saved code is now 01010003, but the unsaved 01010005 is higher, so the proposal
    // is 01010006.
    EXPECT_EQ(nextCode(db(), QStringLiteral("01010005"), QStringLiteral("0101"), QStringLiteral("0001"), sp,
                       CodeGrouping::Category),
              QStringLiteral("01010006"));
    // The proposal exists already, filed under another category.
    goods(QStringLiteral("01010004"), QStringLiteral("02"));
    // The proposal 01010004 is already taken under category 02, so an empty string comes back
    // instead of another try.
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("0101"), QStringLiteral("0001"), sp, CodeGrouping::Category),
              QString());

    // Partner kinds: the top level only, not the sub-categories of the kind.
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("2"), QStringLiteral("01"), dwLb, CodeGrouping::PartnerKind),
              QStringLiteral("201"));
    category(dwLb, QStringLiteral("201"), QStringLiteral("*"), 2);
    category(dwLb, QStringLiteral("202"), QStringLiteral("*"), 2);
    category(dwLb, QStringLiteral("20201"), QStringLiteral("202"), 2);
    category(dwLb, QStringLiteral("301"), QStringLiteral("*"), 3);
    // Kind 2 has 201 and 202 at the top level, so 203. 20201 hangs under 202 and 301 is kind 3, so
    // neither counts.
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("2"), QStringLiteral("01"), dwLb, CodeGrouping::PartnerKind),
              QStringLiteral("203"));
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("1"), QStringLiteral("01"), dwLb, CodeGrouping::PartnerKind),
              QStringLiteral("101"));

    // An empty ungrouped table gets the seed as its proposal.
    EXPECT_EQ(nextCode(db(), {}, {}, QStringLiteral("001"), QStringLiteral("BM_YG"), CodeGrouping::None),
              QStringLiteral("001"));
}

TEST_P(LookupNextCodeSql, WholeCodeOfAnUngroupedTable)
{
    const struct {
        const char *largest, *next;
    } cases[] = {{"0099", "0100"}, {"99", "100"}, {"A01", ""}, {"07", "08"}};
    for (const auto &c : cases) {
        db().exec(QStringLiteral("DELETE FROM BM_ZW"));
        insert(db(), QStringLiteral("BM_ZW"), {QStringLiteral("BM")}, {QString::fromLatin1(c.largest)});
        EXPECT_EQ(nextCode(db(), {}, {}, QStringLiteral("01"), QStringLiteral("BM_ZW"), CodeGrouping::None),
                  QString::fromLatin1(c.next))
            << c.largest;
    }
}

// Where a code is used is the program's catalogue to say: a half-made set's own copy is empty.
TEST_P(LookupNextCodeSql, CodeInUseNamesTheFirstTableInCatalogueOrder)
{
    // The catalogue tables stay empty; the names in the refusal texts below still appear, since
    // they come from the program's catalogue.
    createTable(db(), QStringLiteral("GG_TB_ZB"),
                {QStringLiteral("ID:int"), QStringLiteral("TableName:30"), QStringLiteral("DisplayName:50")},
                QStringLiteral("ID"));
    createTable(db(), QStringLiteral("GG_TB_MX"),
                {QStringLiteral("TableName:30"), QStringLiteral("XH:int"), QStringLiteral("MC:30")}, QString());
    // Created out of catalogue order; DHD_MX, a catalogued table, is never created here.
    for (const char *table : {"PDD_MX", "CKD_MX", "RKD_MX"})
        createTable(db(), QString::fromLatin1(table), {QStringLiteral("ID:20"), QStringLiteral("SPBM:30")}, QString());
    const struct {
        const char *table, *code;
    } uses[] = {{"PDD_MX", "0001"}, {"CKD_MX", "0001"}, {"PDD_MX", "0002"}};
    // 0001 is used in PDD_MX and CKD_MX, and 0002 only in PDD_MX.
    for (const auto &u : uses)
        insert(db(), QString::fromLatin1(u.table), {QStringLiteral("ID"), QStringLiteral("SPBM")},
               {QStringLiteral("1"), QString::fromLatin1(u.code)});

    const QString goods = QStringLiteral("货品");
    const QStringList spbm{QStringLiteral("SPBM")};
    // CKD_MX is named for 0001 although PDD_MX was created first, because the catalogue places it
    // earlier. Delete and Recode differ only in the last words of the text.
    EXPECT_EQ(codeInUseRefusal(db(), spbm, QStringLiteral("0001"), goods, CodeEdit::Delete),
              QStringLiteral("该[货品]在[出库单明细]中已使用，不能删除！"));
    EXPECT_EQ(codeInUseRefusal(db(), spbm, QStringLiteral("0002"), goods, CodeEdit::Recode),
              QStringLiteral("该[货品]在[盘点单明细]中已使用，不能修改编码！"));
    // An unused code, or a column these tables lack, gives an empty string, meaning no refusal.
    EXPECT_EQ(codeInUseRefusal(db(), spbm, QStringLiteral("0009"), goods, CodeEdit::Delete), QString());
    EXPECT_EQ(codeInUseRefusal(db(), {QStringLiteral("DWBM")}, QStringLiteral("0001"), QStringLiteral("往来单位"),
                               CodeEdit::Delete),
              QString());
    // What a save keeps other writers out of: the created tables in catalogue order.
    EXPECT_EQ(tablesUsingCodes(db(), spbm),
              (QStringList{QStringLiteral("RKD_MX"), QStringLiteral("CKD_MX"), QStringLiteral("PDD_MX")}));
}

INSTANTIATE_ON_BOTH_ENGINES(LookupNextCodeSql);

} // namespace
