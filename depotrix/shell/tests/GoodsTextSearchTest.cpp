#include "depotrix/shell/lookup/GoodsTextSearch.h"
#include "depotrix/shell/catalogue/GoodsTextIndex.h"
#include "depotrix/shell/lookup/SearchFilter.h"

#include "testsupport/TestSupport.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

const std::array<QString, 4> kLabels{QStringLiteral("颜色"), QStringLiteral("规格"), QStringLiteral("产地"),
                                     QStringLiteral("备注")};

class GoodsTextSearchTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        db().exec(QStringLiteral("DELETE FROM BM_SP"));
        addGoods(QStringLiteral("0001"), QStringLiteral("仓库管理软件"), QStringLiteral("CKGLRJ"),
                 QStringLiteral("6901234500017"));
        addGoods(QStringLiteral("0002"), QStringLiteral("O'Neil 50% off"), QStringLiteral("ONEIL"),
                 QStringLiteral("6901234500024"));
        addGoods(QStringLiteral("0003"), QStringLiteral("a_b 纸箱 ZS"), QStringLiteral("ABZX"), QString());
        addGoods(QStringLiteral("0004"), QStringLiteral("Abc\\Def"), QStringLiteral("abcdef"),
                 QStringLiteral("ZS-100"));
        addGoods(QStringLiteral("0005"), QStringLiteral("Éclair 库管"), QStringLiteral("ECL"), QString());
    }

    void addGoods(const QString &code, const QString &name, const QString &initials, const QString &barcode)
    {
        db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, JP, TM, LB, QY_FLAG) VALUES (?, ?, ?, ?, '01', 'T')"),
                  {code, name, initials, barcode.isEmpty() ? QVariant() : QVariant(barcode)});
    }

    // PostgreSQL prepares no EXPLAIN: the values go in as literals, quoted by the driver.
    QString withLiterals(QString sql, const QVariantList &params)
    {
        for (const QVariant &value : params) {
            QSqlField field(QString(), value.metaType());
            field.setValue(value);
            sql.replace(sql.indexOf(u'?'), 1, db().handle().driver()->formatValue(field));
        }
        return sql;
    }

    QStringList codes(const SqlCondition &where)
    {
        QSqlQuery q = db().exec(
            QStringLiteral("SELECT BM FROM BM_SP WHERE ") + where.sql + QStringLiteral(" ORDER BY BM"), where.params);
        QStringList found;
        while (q.next())
            found << q.value(0).toString();
        return found;
    }

    QStringList indexed(const QString &item, const QString &text)
    {
        return codes(makeGoodsFilter(kLabels, item, text).toSql(db().dialect()));
    }

    // The same search without the index: what a scan of every row finds.
    QStringList scanned(const QString &item, const QString &text)
    {
        SearchFilter plain = makeGoodsFilter(kLabels, item, text);
        plain.goodsTexts = false;
        return codes(plain.toSql(db().dialect()));
    }
};

TEST_P(GoodsTextSearchTest, EveryTermFindsWhatAScanFinds)
{
    EXPECT_TRUE(GoodsTextIndex::exists(db()));
    const struct {
        const char *item;
        const char *text;
        QStringList expected;
    } cases[] = {
        {"全部", "z", {"0003", "0004"}},    // one Latin letter
        {"全部", "zs", {"0003", "0004"}},   // two, any case
        {"全部", "ZS-", {"0004"}},          // three, across a non-letter
        {"名称", "库", {"0001", "0005"}},   // one Chinese character
        {"名称", "库管", {"0001", "0005"}}, // two: FTS5 trigram alone finds nothing here
        {"名称", "库管理", {"0001"}},       // three Chinese characters
        {"名称", "仓库管理软件", {"0001"}},
        {"简拼", "ckg", {"0001"}}, // initials, typed in lower case
        {"简拼", "CKG", {"0001"}},
        {"简拼", "BCD", {"0004"}},
        {"条码", "0002", {"0002"}},
        {"编码", "000", {"0001", "0002", "0003", "0004", "0005"}},
        {"全部", "50%", {"0002"}}, // '%' is literal
        {"全部", "a_b", {"0003"}}, // '_' is literal
        {"全部", "axb", {}},
        {"全部", "c\\d", {"0004"}},   // the escape character itself
        {"全部", "o'neil", {"0002"}}, // a quote
        {"全部", "\"on", {}},         // a double quote is no FTS5 syntax
        {"全部", "éclair", {}},       // non-ASCII letters keep their case, as a scan does
        {"全部", "Éclair", {"0005"}},
        {"颜色", "库管理", {}}, // another column than the one that holds it
    };
    for (const auto &c : cases) {
        const QString item = QString::fromUtf8(c.item);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(indexed(item, text), c.expected) << c.item << " " << c.text;
        EXPECT_EQ(indexed(item, text), scanned(item, text)) << c.item << " " << c.text;
    }
}

TEST_P(GoodsTextSearchTest, OnlyTermsTheIndexCanServeAreNarrowed)
{
    const SqlDialect &d = db().dialect();
    const bool lite = d.engine() == Engine::SQLite;
    EXPECT_FALSE(goodsTextIndexServes(d.engine(), QStringLiteral("zs")));
    EXPECT_FALSE(goodsTextIndexServes(d.engine(), QStringLiteral("库管")));
    EXPECT_TRUE(goodsTextIndexServes(d.engine(), QStringLiteral("zsg")));
    // pg_trgm in a 'C' database takes no trigram from Chinese text.
    EXPECT_EQ(goodsTextIndexServes(d.engine(), QStringLiteral("库管理")), lite);
    EXPECT_EQ(goodsTextIndexServes(d.engine(), QStringLiteral("z-s-g")), lite);

    const SqlCondition narrowed = makeGoodsFilter(kLabels, QStringLiteral("简拼"), QStringLiteral("ckg")).toSql(d);
    EXPECT_TRUE(narrowed.sql.contains(lite ? QStringLiteral("BM_SP_TEXT MATCH ?") : QStringLiteral("ILIKE ?")))
        << narrowed.sql.toStdString();
    EXPECT_FALSE(narrowed.sql.contains(QStringLiteral("ckg")));
    EXPECT_EQ(narrowed.sql.count(u'?'), narrowed.params.size());
}

TEST_P(GoodsTextSearchTest, TheIndexFollowsEveryChangeOfTheGoods)
{
    addGoods(QStringLiteral("0006"), QStringLiteral("新货品"), QStringLiteral("XHPQ"), QString());
    EXPECT_EQ(indexed(QStringLiteral("简拼"), QStringLiteral("xhp")), QStringList{QStringLiteral("0006")});
    db().exec(QStringLiteral("UPDATE BM_SP SET JP = 'QRST' WHERE BM = '0006'"));
    EXPECT_EQ(indexed(QStringLiteral("简拼"), QStringLiteral("xhp")), QStringList{});
    EXPECT_EQ(indexed(QStringLiteral("简拼"), QStringLiteral("qrs")), QStringList{QStringLiteral("0006")});
    db().exec(QStringLiteral("UPDATE BM_SP SET DJ = 5 WHERE BM = '0006'"));
    EXPECT_EQ(indexed(QStringLiteral("简拼"), QStringLiteral("qrs")), QStringList{QStringLiteral("0006")});
    db().exec(QStringLiteral("DELETE FROM BM_SP WHERE BM = '0006'"));
    EXPECT_EQ(indexed(QStringLiteral("简拼"), QStringLiteral("qrs")), QStringList{});
    EXPECT_EQ(indexed(QStringLiteral("名称"), QStringLiteral("库管理")), QStringList{QStringLiteral("0001")});
}

TEST_P(GoodsTextSearchTest, RenumberedGoodsRowsAreFoundAgainAfterARebuild)
{
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "the trigram index of PostgreSQL holds no row numbers";
    // What VACUUM may do to a table without an integer key: the same goods under other row numbers.
    db().exec(QStringLiteral("UPDATE BM_SP SET rowid = rowid + 1000"));
    EXPECT_EQ(indexed(QStringLiteral("简拼"), QStringLiteral("ckg")), QStringList{}) << "the index points at old rows";
    GoodsTextIndex::rebuild(db());
    EXPECT_EQ(indexed(QStringLiteral("简拼"), QStringLiteral("ckg")), QStringList{QStringLiteral("0001")});
}

TEST_P(GoodsTextSearchTest, ATableMadeAnewGetsAFreshIndexOnEnsure)
{
    // Making the goods table anew (a rebuilt account set) drops the old one's triggers and index.
    db().exec(QStringLiteral("DROP TABLE BM_SP"));
    db().exec(QStringLiteral(
                  "CREATE TABLE BM_SP (BM %1 NOT NULL PRIMARY KEY, TM %1, MC %1, JP %1, SX01 %1, SX02 %1, SX03 %1, "
                  "HWBH %1, LB %1, QY_FLAG %1, DJ %2)")
                  .arg(db().dialect().columnType(ColumnKind::Text, 50),
                       db().dialect().columnType(ColumnKind::Number, 16, 4)));
    addGoods(QStringLiteral("0101"), QStringLiteral("旧账套货品"), QStringLiteral("JZTHP"), QString());
    EXPECT_FALSE(GoodsTextIndex::exists(db()));
    GoodsTextIndex::ensure(db());
    GoodsTextIndex::ensure(db()); // a second opening finds nothing to do
    EXPECT_TRUE(GoodsTextIndex::exists(db()));
    EXPECT_EQ(indexed(QStringLiteral("简拼"), QStringLiteral("zth")), QStringList{QStringLiteral("0101")});
    addGoods(QStringLiteral("0102"), QStringLiteral("新账套货品"), QStringLiteral("XZTHP"), QString());
    EXPECT_EQ(indexed(QStringLiteral("简拼"), QStringLiteral("zth")),
              QStringList({QStringLiteral("0101"), QStringLiteral("0102")}));
}

TEST_P(GoodsTextSearchTest, TheSearchIsAnIndexedQuery)
{
    {
        Transaction t(db());
        for (int n = 0; n < 3000; ++n)
            addGoods(QStringLiteral("9%1").arg(n, 5, 10, QLatin1Char('0')), QStringLiteral("货品%1").arg(n),
                     QStringLiteral("HP%1").arg(n), QString());
        t.commit();
    }
    db().exec(QStringLiteral("ANALYZE"));
    const SqlCondition where = makeGoodsFilter(kLabels, kSearchAll, QStringLiteral("ckgl")).toSql(db().dialect());
    const QString sql = QStringLiteral("SELECT * FROM BM_SP WHERE ") + where.sql
                        + QStringLiteral(" ORDER BY BM LIMIT 50");
    const bool lite = db().engine() == Engine::SQLite;
    // A table of a few thousand rows is read whole more cheaply than through any index; here the
    // question is whether the index serves the query at all (the benchmarks show the planner
    // choosing it on a full-size goods list).
    if (!lite) {
        db().exec(QStringLiteral("SET enable_seqscan = off"));
        db().exec(QStringLiteral("SET enable_indexscan = off")); // nor walked in code order
    }
    QSqlQuery plan = lite ? db().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, where.params)
                          : db().exec(QStringLiteral("EXPLAIN ") + withLiterals(sql, where.params));
    QStringList lines;
    while (plan.next())
        lines << plan.value(lite ? 3 : 0).toString();
    const QString text = lines.join(u'\n');
    if (lite) {
        EXPECT_TRUE(text.contains(QStringLiteral("BM_SP_TEXT VIRTUAL TABLE INDEX"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("INTEGER PRIMARY KEY (rowid=?)"))) << text.toStdString();
    } else {
        EXPECT_TRUE(text.contains(QStringLiteral("Bitmap Index Scan on bm_sp_text"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Seq Scan"))) << text.toStdString();
    }
}

INSTANTIATE_ON_BOTH_ENGINES(GoodsTextSearchTest);

} // namespace
