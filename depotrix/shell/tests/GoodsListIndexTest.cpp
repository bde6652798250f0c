/*
 * Checks the goods list index on BM_SP. A new account set has it, and addMissingDocumentIndexes
 * creates it again after it is dropped. On SQLite, the query plans of a deep page of enabled goods
 * and of their count must use the index and must not sort in a temporary B-tree.
 */
#include "depotrix/shell/catalogue/CatalogueDdl.h"
#include "depotrix/shell/lookup/PagedQuery.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class GoodsListIndexTest : public testsupport::AccountSetTest {};

TEST_P(GoodsListIndexTest, ANewAccountSetHasItAndAnOlderOneGetsIt)
{
    const QString name = CatalogueDdl::goodsListIndex().name;
    EXPECT_TRUE(db().indexExists(name));
    db().exec(QStringLiteral("drop index ") + name);
    EXPECT_FALSE(db().indexExists(name));
    // The repair step must notice the dropped index and create it under the same name.
    CatalogueDdl::addMissingDocumentIndexes(db());
    EXPECT_TRUE(db().indexExists(name));
}

// The enabled goods in code order, a deep page and the count: each walks the index, none sorts or
// reads the table whole.
TEST_P(GoodsListIndexTest, TheEnabledGoodsPageAndCountAreReadFromIt)
{
    if (db().engine() != Engine::SQLite)
        GTEST_SKIP() << "PostgreSQL's planner reads a few test rows whole whatever the index";
    const PagedQuery query{QStringLiteral("BM_SP"),
                           QStringLiteral("BM"),
                           QStringLiteral("*"),
                           {QStringLiteral("QY_FLAG = ?"), {QStringLiteral("T")}}};
    const SqlStatement page = pagedStatement(db().dialect(), query, 100, 500);
    // The count uses the same condition and parameters as the page, so both plans are checked
    // against the same filter.
    const SqlStatement count{QStringLiteral("SELECT COUNT(*) FROM BM_SP WHERE (QY_FLAG = ?)"), query.where.params};
    for (const SqlStatement &statement : {page, count}) {
        QSqlQuery plan = db().exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql, statement.params);
        QStringList lines;
        while (plan.next())
            lines << plan.value(3).toString();
        const QString text = lines.join(u'\n');
        EXPECT_TRUE(text.contains(CatalogueDdl::goodsListIndex().name)) << text.toStdString();
        // A TEMP B-TREE step would mean the rows are sorted apart from the index.
        EXPECT_FALSE(text.contains(QStringLiteral("TEMP B-TREE"))) << text.toStdString();
    }
}

INSTANTIATE_ON_BOTH_ENGINES(GoodsListIndexTest);

} // namespace
