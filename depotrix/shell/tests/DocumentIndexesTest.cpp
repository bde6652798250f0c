/*
 * Checks the catalogue's document indexes: a new account set has every entry of documentIndexes,
 * addMissingDocumentIndexes recreates dropped ones and does no harm when run again, and the list
 * covers the date, warehouse and goods columns of each document table.
 */
#include "depotrix/shell/catalogue/CatalogueDdl.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class DocumentIndexesTest : public testsupport::AccountSetTest {};

TEST_P(DocumentIndexesTest, ANewAccountSetHasThemAndAnOlderOneGetsTheMissingOnes)
{
    const QList<CatalogueDdl::IndexDefinition> indexes = CatalogueDdl::documentIndexes();
    ASSERT_FALSE(indexes.isEmpty());
    for (const CatalogueDdl::IndexDefinition &index : indexes)
        EXPECT_TRUE(db().indexExists(index.name)) << index.name.toStdString();

    // Dropping two indexes makes the account set look like one created before they existed.
    db().exec(QStringLiteral("drop index INDEX_RKD_ZB_RQ"));
    db().exec(QStringLiteral("drop index INDEX_DBD_ZB_DRCKBM"));
    EXPECT_FALSE(db().indexExists(QStringLiteral("INDEX_RKD_ZB_RQ")));
    CatalogueDdl::addMissingDocumentIndexes(db());
    CatalogueDdl::addMissingDocumentIndexes(db()); // a second opening finds nothing to do
    for (const CatalogueDdl::IndexDefinition &index : indexes)
        EXPECT_TRUE(db().indexExists(index.name)) << index.name.toStdString();
}

TEST_P(DocumentIndexesTest, EveryDocumentKindIsReadByDateWarehouseAndGoods)
{
    QStringList tables;
    for (const CatalogueDdl::IndexDefinition &index : CatalogueDdl::documentIndexes())
        tables << index.table + u'(' + index.columns + u')';
    for (const char *expected : {"RKD_ZB(RQ, SH)", "RKD_ZB(CKBM)", "RKD_MX(SPBM)", "DBD_ZB(DCCKBM)", "DBD_ZB(DRCKBM)",
                                 "CLD_ZB(SPBM)", "ASS_ZB(SPBM)", "QCKCD_MX(SPBM)", "PDD_ZB(RQ, SH)", "CKD_MX(SPBM)"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(expected))) << expected;
}

INSTANTIATE_ON_BOTH_ENGINES(DocumentIndexesTest);

} // namespace
