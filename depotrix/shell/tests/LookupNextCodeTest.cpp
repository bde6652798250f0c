#include "depotrix/shell/tests/LookupFixture.h"

#include "depotrix/shell/lookup/CodeInUse.h"
#include "depotrix/shell/lookup/NextCode.h"

#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace lookupfixture;

TEST(LookupNextCode, DigitsIncrementAsText)
{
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
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("*"), QStringLiteral("01"), spLb, CodeGrouping::Parent),
              QStringLiteral("01"));
    category(spLb, QStringLiteral("01"), QStringLiteral("*"));
    category(spLb, QStringLiteral("02"), QStringLiteral("*"));
    category(spLb, QStringLiteral("0101"), QStringLiteral("01"));
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("*"), QStringLiteral("01"), spLb, CodeGrouping::Parent),
              QStringLiteral("03"));
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("01"), QStringLiteral("01"), spLb, CodeGrouping::Parent),
              QStringLiteral("0102"));
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("02"), QStringLiteral("01"), spLb, CodeGrouping::Parent),
              QStringLiteral("0201"));

    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("0101"), QStringLiteral("0001"), sp, CodeGrouping::Category),
              QStringLiteral("01010001"));
    goods(QStringLiteral("01010003"), QStringLiteral("0101"));
    goods(QStringLiteral("01010009"), QStringLiteral("0101"));
    goods(QStringLiteral("01029999"), QStringLiteral("0102"));
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("0101"), QStringLiteral("0001"), sp, CodeGrouping::Category),
              QStringLiteral("01010010"));
    // A row appended in the grid but not saved yet counts as taken.
    db().exec(QStringLiteral("DELETE FROM BM_SP WHERE BM = ?"), {QStringLiteral("01010009")});
    EXPECT_EQ(nextCode(db(), QStringLiteral("01010005"), QStringLiteral("0101"), QStringLiteral("0001"), sp,
                       CodeGrouping::Category),
              QStringLiteral("01010006"));
    // The proposal exists already, filed under another category.
    goods(QStringLiteral("01010004"), QStringLiteral("02"));
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("0101"), QStringLiteral("0001"), sp, CodeGrouping::Category),
              QString());

    // Partner kinds: the top level only, not the sub-categories of the kind.
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("2"), QStringLiteral("01"), dwLb, CodeGrouping::PartnerKind),
              QStringLiteral("201"));
    category(dwLb, QStringLiteral("201"), QStringLiteral("*"), 2);
    category(dwLb, QStringLiteral("202"), QStringLiteral("*"), 2);
    category(dwLb, QStringLiteral("20201"), QStringLiteral("202"), 2);
    category(dwLb, QStringLiteral("301"), QStringLiteral("*"), 3);
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("2"), QStringLiteral("01"), dwLb, CodeGrouping::PartnerKind),
              QStringLiteral("203"));
    EXPECT_EQ(nextCode(db(), {}, QStringLiteral("1"), QStringLiteral("01"), dwLb, CodeGrouping::PartnerKind),
              QStringLiteral("101"));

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

TEST_P(LookupNextCodeSql, CodeInUseNamesTheFirstTableInCatalogueOrder)
{
    createTable(db(), QStringLiteral("GG_TB_ZB"),
                {QStringLiteral("ID:int"), QStringLiteral("TableName:30"), QStringLiteral("DisplayName:50")},
                QStringLiteral("ID"));
    createTable(db(), QStringLiteral("GG_TB_MX"),
                {QStringLiteral("TableName:30"), QStringLiteral("XH:int"), QStringLiteral("MC:30")}, QString());
    const struct {
        int id;
        const char *table, *display;
    } tables[] = {{5, "RKD_MX", "入库单明细"},
                  {3, "CKD_MX", "出库单明细"},
                  {9, "PDD_MX", "盘点单明细"},
                  {4, "YPD_MX", "未建的表"}};
    for (const auto &t : tables) {
        insert(db(), QStringLiteral("GG_TB_ZB"),
               {QStringLiteral("ID"), QStringLiteral("TableName"), QStringLiteral("DisplayName")},
               {t.id, QString::fromLatin1(t.table), QString::fromUtf8(t.display)});
        insert(db(), QStringLiteral("GG_TB_MX"),
               {QStringLiteral("TableName"), QStringLiteral("XH"), QStringLiteral("MC")},
               {QString::fromLatin1(t.table), 1, QStringLiteral("SPBM")});
        if (QLatin1String(t.table) != QLatin1String("YPD_MX"))
            createTable(db(), QString::fromLatin1(t.table), {QStringLiteral("ID:20"), QStringLiteral("SPBM:30")},
                        QString());
    }
    insert(db(), QStringLiteral("RKD_MX"), {QStringLiteral("ID"), QStringLiteral("SPBM")},
           {QStringLiteral("1"), QStringLiteral("0001")});
    insert(db(), QStringLiteral("PDD_MX"), {QStringLiteral("ID"), QStringLiteral("SPBM")},
           {QStringLiteral("1"), QStringLiteral("0001")});
    insert(db(), QStringLiteral("CKD_MX"), {QStringLiteral("ID"), QStringLiteral("SPBM")},
           {QStringLiteral("1"), QStringLiteral("0002")});

    RecordingMessageSink messages;
    EXPECT_TRUE(isCodeInUse(db(), messages, QStringLiteral("SPBM"), QStringLiteral("0001"), QStringLiteral("货品")));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("该[货品]在[入库单明细]中已使用，不能删除！"));
    EXPECT_EQ(messages.messages.last().caption, QStringLiteral("提示："));

    EXPECT_FALSE(isCodeInUse(db(), messages, QStringLiteral("SPBM"), QStringLiteral("0009"), QStringLiteral("货品")));
    EXPECT_FALSE(
        isCodeInUse(db(), messages, QStringLiteral("DWBM"), QStringLiteral("0001"), QStringLiteral("往来单位")));
    EXPECT_EQ(messages.messages.size(), 1);
}

INSTANTIATE_ON_BOTH_ENGINES(LookupNextCodeSql);

} // namespace
