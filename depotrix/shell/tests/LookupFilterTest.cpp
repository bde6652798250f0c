/*
 * Tests how a goods or partner search filter maps a chosen search item onto table columns, and how
 * the filter behaves once it runs. makeGoodsFilter and makePartnerFilter turn an item caption and
 * a search text into a SearchFilter, whose column list is checked here without any database. The
 * SQL suite then runs filters against BM_SP on both engines through findGoods. It also hands the
 * same filters to a SearchFilterProxyModel over rows already loaded. Both paths must match text
 * regardless of case, and must treat a quote or a percent sign in the search text as a literal
 * character.
 */
#include "depotrix/shell/tests/LookupFixture.h"

#include "depotrix/shell/lookup/SearchFilter.h"
#include "depotrix/shell/lookup/SearchFilterProxyModel.h"

#include "testsupport/TestSupport.h"

#include <QSqlQueryModel>

#include <gtest/gtest.h>

namespace {

using namespace lookupfixture;

// Attribute captions passed as labels; the first caption selects SX01, as the case table below
// checks.
const std::array<QString, 4> kLabels{QStringLiteral("颜色"), QStringLiteral("规格"), QStringLiteral("产地"),
                                     QStringLiteral("备注")};

TEST(LookupFilter, FieldsAndColumns)
{
    // An empty search text yields an empty filter even for a specific item, and with kSearchAll it
    // produces no SQL condition at all, so the query stays unrestricted.
    EXPECT_TRUE(makeGoodsFilter(kLabels, QStringLiteral("编码"), QString()).isEmpty());
    EXPECT_TRUE(makeGoodsFilter(kLabels, kSearchAll, QString()).toSql(SqlDialect(Engine::SQLite)).isEmpty());

    // Each case names the filter maker, the item caption and the exact column list expected in
    // order. The goods all-item covers eight columns and the partner one seven, and an unknown
    // caption yields no columns.
    const struct {
        bool goods;
        const char *item;
        QStringList columns;
    } cases[] = {
        {true, "编码", {"BM"}},
        {true, "颜色", {"SX01"}},
        {true, "货位编号", {"HWBH"}},
        {true, "全部", {"BM", "TM", "MC", "JP", "SX01", "SX02", "SX03", "HWBH"}},
        {false, "全部", {"BM", "MC", "DZ", "DH", "SJ", "CZ", "JP"}},
        {false, "传真", {"CZ"}},
        {true, "不存在", {}},
    };
    for (const auto &c : cases) {
        const QString item = QString::fromUtf8(c.item);
        // The search text is a non-empty "x" so that the columns get filled; an empty text would
        // give an empty filter, as checked above.
        const SearchFilter filter = c.goods ? makeGoodsFilter(kLabels, item, QStringLiteral("x"))
                                            : makePartnerFilter(item, QStringLiteral("x"));
        EXPECT_EQ(filter.columns, c.columns) << c.item;
    }

    // An attribute captioned like a fixed field takes that item over.
    std::array<QString, 4> clash = kLabels;
    clash[0] = QStringLiteral("名称");
    EXPECT_EQ(makeGoodsFilter(clash, QStringLiteral("名称"), QStringLiteral("x")).columns,
              QStringList{QStringLiteral("SX01")});
}

class LookupFilterSql : public testsupport::EngineTest {
protected:
    // The 60 numbered rows are inserted in descending order, so any ascending order seen later
    // comes from the query. A1 and A2 differ only in "50%" against "500", and both contain an
    // apostrophe.
    void prepare() override
    {
        createGoods(db());
        Transaction t(db());
        for (int n = 60; n >= 1; --n)
            insert(db(), QStringLiteral("BM_SP"),
                   {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("JP"), QStringLiteral("SX01")},
                   {QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("货品%1").arg(n),
                    QStringLiteral("HP%1").arg(n), QString()});
        insert(db(), QStringLiteral("BM_SP"), {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("SX01")},
               {QStringLiteral("A1"), QStringLiteral("O'Neil 50%"), QStringLiteral("红")});
        insert(db(), QStringLiteral("BM_SP"), {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("SX01")},
               {QStringLiteral("A2"), QStringLiteral("O'Neil 500"), QStringLiteral("蓝")});
        t.commit();
    }

    // Returns the BM values in the order the query delivers them.
    QStringList found(const SearchFilter &filter)
    {
        QSqlQuery q = findGoods(db(), filter);
        QStringList result;
        while (q.next())
            result << q.value(QStringLiteral("BM")).toString();
        return result;
    }
};

TEST_P(LookupFilterSql, ValuesAreBoundAndMatchedAsText)
{
    const SqlDialect &d = db().dialect();
    // The fourth argument is used as a table prefix, so the condition names the quoted A.BM inside
    // the dialect's LIKE expression. The search text is bound as "%x%" and never spliced into the
    // SQL.
    const SqlCondition sql =
        makeGoodsFilter(kLabels, QStringLiteral("编码"), QStringLiteral("x"), QStringLiteral("A")).toSql(d);
    EXPECT_EQ(sql.sql, d.likeExpression(d.quoteIdentifier(QStringLiteral("A")) + u'.'
                                        + d.quoteIdentifier(QStringLiteral("BM"))));
    EXPECT_EQ(sql.params, QVariantList{QStringLiteral("%x%")});

    // A lower-case search with an apostrophe matches both O'Neil rows, because the value is bound
    // and compared regardless of case.
    EXPECT_EQ(found(makeGoodsFilter(kLabels, QStringLiteral("名称"), QStringLiteral("o'neil"))),
              QStringList({QStringLiteral("A1"), QStringLiteral("A2")}));
    // Only A1 matches, so the percent sign is literal; as a wildcard it would also match "O'Neil
    // 500".
    EXPECT_EQ(found(makeGoodsFilter(kLabels, kSearchAll, QStringLiteral("50%"))), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(found(makeGoodsFilter(kLabels, QStringLiteral("颜色"), QStringLiteral("红"))),
              QStringList{QStringLiteral("A1")});
    // A contains-match on JP finds HP5 and HP50 to HP59, which is 11 rows, returned in BM order.
    EXPECT_EQ(
        found(makeGoodsFilter(kLabels, QStringLiteral("简拼"), QStringLiteral("hp5"))),
        QStringList({QStringLiteral("0005"), QStringLiteral("0050"), QStringLiteral("0051"), QStringLiteral("0052"),
                     QStringLiteral("0053"), QStringLiteral("0054"), QStringLiteral("0055"), QStringLiteral("0056"),
                     QStringLiteral("0057"), QStringLiteral("0058"), QStringLiteral("0059")}));
}

TEST_P(LookupFilterSql, ServerSearchStopsAtFiftyInCodeOrder)
{
    QStringList expected;
    for (int n = 1; n <= 50; ++n)
        expected << QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    // An empty search text leaves all 62 rows eligible, yet only 0001 to 0050 come back. A1 and A2
    // sort after the digit codes, so the limit cuts them off.
    EXPECT_EQ(found(makeGoodsFilter(kLabels, QStringLiteral("名称"), QString())), expected);
}

TEST_P(LookupFilterSql, ClientFilterOnLoadedRows)
{
    QSqlQueryModel source;
    // The source model holds all 62 rows, with only the BM, MC and JP columns.
    source.setQuery(db().exec(QStringLiteral("SELECT BM, MC, JP FROM BM_SP ORDER BY BM")));
    SearchFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    EXPECT_EQ(proxy.rowCount(), 62);
    proxy.setSearchFilter(makeGoodsFilter(kLabels, kSearchAll, QStringLiteral("hp1")));
    EXPECT_EQ(proxy.rowCount(), 11); // HP1, HP10..HP19
    // Mixed case still matches both O'Neil rows; A1 comes first because the source is ordered by
    // BM.
    proxy.setSearchFilter(makeGoodsFilter(kLabels, QStringLiteral("名称"), QStringLiteral("o'NEIL")));
    ASSERT_EQ(proxy.rowCount(), 2);
    EXPECT_EQ(proxy.index(0, 0).data().toString(), QStringLiteral("A1"));
    // An empty search text clears the filter and brings back every loaded row.
    proxy.setSearchFilter(makeGoodsFilter(kLabels, QStringLiteral("名称"), QString()));
    EXPECT_EQ(proxy.rowCount(), 62);
}

INSTANTIATE_ON_BOTH_ENGINES(LookupFilterSql);

} // namespace
