/*
 * Tests document search over stock-ins, transfers, orders and splits set up in prepare. Searches
 * run from June 1 to 5, so R4, dated the 9th, never appears. find fills the dates, chooses the
 * kind and returns the ID column, or "refused" when the search returns false. One search object
 * serves the whole test, so the chosen kind and the table carry over between calls. The tests
 * cover cancellation, the kinds catalogue, filters by warehouse, goods and audit state, and
 * rights.
 */
#include "depotrix/reports/DocumentSearch.h"

#include "common/DbError.h"
#include "common/Decimal.h"
#include "depotrix/shell/session/LoginState.h"
#include "testsupport/CancelAtOnce.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Converts UTF-8 literals, used for the Chinese texts.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Decimal cells use Decimal::toString, so an amount compares as "10".
QStringList column(CachedDataSet &table, const QString &field)
{
    QStringList texts;
    for (int r = 0; r < table.rowCount(); ++r) {
        const QVariant v = table.value(r, field);
        texts << (v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString());
    }
    return texts;
}

class DocumentSearchTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        state.currentLoginName = QStringLiteral("admin");
        state.goodsWord = QStringLiteral("货品");
        // The day is filled in as a single digit, so only days 1 to 9 give a valid date text.
        const QString day = QStringLiteral("2024-06-0%1 00:00:00");
        const struct {
            const char *id;
            int day;
            const char *warehouse;
            const char *audit;
            const char *goods;
        } stockIns[] = {{"R1", 1, "01", "T", "A"},
                        {"R2", 2, "0101", "F", "B"},
                        {"R3", 3, "02", "", "A"},
                        {"R4", 9, "01", "T", "A"}};
        for (const auto &d : stockIns) {
            db().exec(
                QStringLiteral("insert into RKD_ZB (ID, RQ, CKBM, CKMC, SH, ZSL, ZJE) values (?, ?, ?, ?, ?, 1, 10)"),
                {u(d.id), day.arg(d.day), u(d.warehouse), u("库") + u(d.warehouse), u(d.audit)});
            // Every stock-in has a line of C and a line of its own goods, so a search for C finds
            // them all.
            db().exec(QStringLiteral("insert into RKD_MX (ID, XH, SPBM, SL) values (?, 1, 'C', 1), (?, 2, ?, 1)"),
                      {u(d.id), u(d.id), u(d.goods)});
        }
        // The transfers are T1 from 01 to 02, T2 from 02 to 01, and T3 from 02 to 03.
        db().exec(QStringLiteral("insert into DBD_ZB (ID, RQ, DCCKBM, DRCKBM, SH) values ('T1', ?, '01', '02', 'T'), "
                                 "('T2', ?, '02', '01', 'T'), ('T3', ?, '02', '03', 'T')"),
                  {day.arg(1), day.arg(2), day.arg(3)});
        // Both orders read as audited ("T" and "t"). ZZ is on for H1 only.
        db().exec(QStringLiteral("insert into DHD_ZB (ID, RQ, SH, ZZ) values ('H1', ?, 'T', 'T'), ('H2', ?, 't', 'F')"),
                  {day.arg(1), day.arg(2)});
        // A split whose header holds its source goods; its lines hold what it was split into.
        db().exec(QStringLiteral("insert into CLD_ZB (ID, RQ, CKBM, SPBM, SL, SH) values ('S1', ?, '01', 'A', 2, 'T'), "
                                 "('S2', ?, '01', 'B', 1, 'T')"),
                  {day.arg(1), day.arg(2)});
        db().exec(QStringLiteral("insert into CLD_MX (ID, XH, SPBM, SL) values ('S1', 1, 'B', 4), ('S2', 1, 'A', 2)"));
    }

    QStringList find(const QString &kind, const DocumentSearchRequest &changes = {})
    {
        // The dates are always overwritten; the other fields of `changes` are kept.
        DocumentSearchRequest request = changes;
        request.from = QDate(2024, 6, 1);
        request.to = QDate(2024, 6, 5);
        search().chooseKind(kind);
        if (!search().search(request, {}, messages))
            return {QStringLiteral("refused")};
        return column(search().table(), QStringLiteral("ID"));
    }

    LoginState state;
    RecordingMessageSink messages;
    DocumentSearch &search()
    {
        // Made on first use and then kept, so later calls share the same search and its state.
        if (!m_search)
            m_search = std::make_unique<DocumentSearch>(db(), state);
        return *m_search;
    }

private:
    std::unique_ptr<DocumentSearch> m_search;
};

TEST_P(DocumentSearchTest, ACancelledSearchShowsNothingAndTellsNothing)
{
    // The first search fills the table, so an empty table after the cancelled one shows it was
    // cleared.
    ASSERT_EQ(find(QStringLiteral("RKD_ZB")).size(), 3);
    testsupport::CancelAtOnce cancel;
    DocumentSearchRequest request;
    request.from = QDate(2024, 6, 1);
    request.to = QDate(2024, 6, 5);
    // The stock-in kind chosen by find is still in effect.
    EXPECT_FALSE(search().search(request, {}, messages, &cancel));
    EXPECT_EQ(cancel.asked, 1);
    EXPECT_EQ(search().table().rowCount(), 0);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_P(DocumentSearchTest, KindsComeFromTheCatalogueWithinTheNineLayouts)
{
    QStringList tables;
    for (const SearchKind &kind : search().kinds())
        tables << kind.table;
    EXPECT_TRUE(tables.contains(QStringLiteral("RKD_ZB")));
    EXPECT_TRUE(tables.contains(QStringLiteral("DBD_ZB")));
    // The opening stock has a title but no header layout here.
    EXPECT_FALSE(tables.contains(QStringLiteral("QCKCD_ZB")));
    for (const QString &table : tables)
        EXPECT_TRUE(
            QStringList({"RKD_ZB", "CKD_ZB", "DHD_ZB", "SGD_ZB", "DBD_ZB", "PDD_ZB", "BHD_ZB", "CLD_ZB", "ASS_ZB"})
                .contains(table))
            << table.toStdString();
    // A table that is not a document kind is refused with DbError.
    EXPECT_THROW(search().chooseKind(QStringLiteral("BM_SP")), DbError);
}

TEST_P(DocumentSearchTest, FiltersByWarehouseGoodsAndAuditState)
{
    const struct {
        const char *kind;
        DocumentSearchRequest request;
        QStringList expected;
    } cases[] = {
        {"RKD_ZB", {}, {"R1", "R2", "R3"}},
        {"RKD_ZB", {{}, {}, QStringLiteral("01")}, {"R1", "R2"}}, // with the sub-warehouse
        // Any line with the goods.
        {"RKD_ZB", {{}, {}, QStringLiteral("%"), QStringLiteral("A")}, {"R1", "R3"}},
        {"RKD_ZB", {{}, {}, QStringLiteral("%"), QStringLiteral("C")}, {"R1", "R2", "R3"}},
        // 待审核 is every state not read as audited, an empty SH included, as the state column shows it.
        {"RKD_ZB", {{}, {}, QStringLiteral("%"), {}, AuditChoice::Pending}, {"R2", "R3"}},
        {"RKD_ZB", {{}, {}, QStringLiteral("%"), {}, AuditChoice::Audited}, {"R1"}},
        // A split is found by the goods of its header, not of its lines.
        {"CLD_ZB", {{}, {}, QStringLiteral("%"), QStringLiteral("A")}, {"S1"}},
        {"CLD_ZB", {{}, {}, QStringLiteral("%"), QStringLiteral("B")}, {"S2"}},
        {"DBD_ZB", {}, {"T1", "T2", "T3"}},
    };
    for (const auto &c : cases) {
        // The trace names the kind, warehouse and goods of the failing case.
        SCOPED_TRACE(c.kind + (" " + c.request.warehouse + " " + c.request.goods).toStdString());
        EXPECT_EQ(find(u(c.kind), c.request), c.expected);
    }
    // Orders have no warehouse column. Their state column shows "T" and "t" alike as audited.
    find(QStringLiteral("DHD_ZB"));
    EXPECT_FALSE(search().hasWarehouse());
    EXPECT_EQ(column(search().table(), QStringLiteral("SHMC")), (QStringList{u("已审核"), u("已审核")}));
    EXPECT_EQ(column(search().table(), QStringLiteral("ZZMC")), (QStringList{u("是"), u("否")}));
    find(QStringLiteral("RKD_ZB"));
    EXPECT_TRUE(search().hasWarehouse());
    EXPECT_EQ(column(search().table(), QStringLiteral("SHMC")), (QStringList{u("已审核"), u("待审核"), u("待审核")}));
    // Each stock-in's total amount of 10 is shown.
    EXPECT_EQ(column(search().table(), QStringLiteral("ZJE")), (QStringList{"10", "10", "10"}));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_P(DocumentSearchTest, RightsLimitWarehousesTransfersAndKinds)
{
    state.currentLoginName = QStringLiteral("zhang");
    state.warehouseRights = QStringLiteral("'01'");
    // Each quoted code grants a kind; the orders' code is absent here.
    state.docRights = QStringLiteral("'RKD1','DBD1','CLD1'");
    // 全部 is the operator's warehouses: 0101 is not one of them.
    EXPECT_EQ(find(QStringLiteral("RKD_ZB")), QStringList{"R1"});
    // A transfer shows when either side is the operator's.
    EXPECT_EQ(find(QStringLiteral("DBD_ZB")), (QStringList{"T1", "T2"}));
    // Both splits are in 01.
    EXPECT_EQ(find(QStringLiteral("CLD_ZB")), (QStringList{"S1", "S2"}));
    EXPECT_TRUE(messages.messages.isEmpty());
    // Orders have no warehouse: the kind's "See" right alone decides, and no query runs without it.
    EXPECT_EQ(find(QStringLiteral("DHD_ZB")), QStringList{QStringLiteral("refused")});
    EXPECT_EQ(search().table().rowCount(), 0);
    // The refusal tells the operator why.
    EXPECT_FALSE(messages.lastText().isEmpty());
    state.docRights += QStringLiteral(",'DHD1'");
    EXPECT_EQ(find(QStringLiteral("DHD_ZB")), (QStringList{"H1", "H2"}));
    // Without any warehouse right nothing with a warehouse shows.
    state.warehouseRights.clear();
    EXPECT_EQ(find(QStringLiteral("RKD_ZB")), QStringList{});
    EXPECT_EQ(find(QStringLiteral("DBD_ZB")), QStringList{});
    // The total amount is a cost.
    state.hideCosts = true;
    find(QStringLiteral("RKD_ZB"));
    // The amount column is concealed as soon as costs are hidden.
    EXPECT_TRUE(search().table().field(QStringLiteral("ZJE")).concealed);
}

INSTANTIATE_ON_BOTH_ENGINES(DocumentSearchTest);

} // namespace
