#include "depotrix/shell/tests/CatalogueTables.h"

#include "depotrix/shell/data/CachedDataSet.h"

#include "common/DbError.h"
#include "common/SqlValues.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

// Neither engine keeps the catalogue's text widths (PostgreSQL citext has none, SQLite ignores
// them), so a value entered in the grid is held against the catalogue by the dataset itself.
class CachedDataSetCatalogueTest : public EngineTest {
protected:
    void prepare() override
    {
        createCatalogueTables(db(), {QStringLiteral("BM_QXZ"), QStringLiteral("BM_SP"), QStringLiteral("BM_CK")});
    }

    // An editing dataset over one table, with one new row.
    void open(CachedDataSet &ds, const QString &table, const QString &key)
    {
        ds.load(db(), QStringLiteral("SELECT * FROM %1").arg(table));
        ds.setUpdateTable(table, {key});
        ds.appendRow();
    }
};

TEST_P(CachedDataSetCatalogueTest, FieldsTakeTheLayoutOfTheirCatalogueColumns)
{
    CachedDataSet goods;
    goods.load(db(), QStringLiteral("SELECT BM, MC, DJ FROM BM_SP"));
    EXPECT_EQ(goods.field(QStringLiteral("BM")).size, 30);
    EXPECT_EQ(goods.field(QStringLiteral("MC")).size, 50);
    EXPECT_EQ(goods.field(QStringLiteral("DJ")).precision, 16);
    EXPECT_EQ(goods.field(QStringLiteral("DJ")).size, 4);

    // A layout the form gave a field stays; a computed column has none.
    CachedDataSet groups;
    groups.addField({.name = QStringLiteral("MC"), .size = 12});
    groups.load(db(), QStringLiteral("SELECT MC, BM || MC AS BMMC FROM BM_QXZ"));
    EXPECT_EQ(groups.field(QStringLiteral("MC")).size, 12);
    EXPECT_EQ(groups.field(QStringLiteral("BMMC")).size, 0);
}

TEST_P(CachedDataSetCatalogueTest, EnteredValuesMustFitTheirColumns)
{
    const struct {
        const char *table, *key, *field, *text;
        bool taken;
    } cases[] = {
        {"BM_QXZ", "BM", "BM", "ABCD", true},
        {"BM_QXZ", "BM", "BM", "ABCDEFGH", false},
        {"BM_QXZ", "BM", "BM", "采购主管", true}, // characters, not bytes
        {"BM_QXZ", "BM", "BM", "采购主管A", false},
        {"BM_QXZ", "BM", "MC", "123456789012345678901234567890", true},
        {"BM_QXZ", "BM", "MC", "1234567890123456789012345678901", false},
        // numeric(16,4) holds 15 digits exactly on both engines (SQLite keeps a double).
        {"BM_SP", "BM", "DJ", "99999999999.9999", true},
        {"BM_SP", "BM", "DJ", "-99999999999.9999", true},
        {"BM_SP", "BM", "DJ", "100000000000", false},
        {"BM_SP", "BM", "DJ", "99999999999.99995", false}, // stored rounded to four places
        {"BM_SP", "BM", "DJ", "123456789012.5", false},
        {"BM_SP", "BM", "DJ", "1234567890123", false},
        {"BM_SP", "BM", "DJ", "-1234567890123", false},
        {"BM_SP", "BM", "DJ", "0.1234", true},
        {"BM_CK", "BM", "CC", "2147483647", true},
        {"BM_CK", "BM", "CC", "-2147483649", false},
        {"BM_CK", "BM", "CC", "2147483648", false},
    };
    for (const auto &c : cases) {
        const QString table = QString::fromLatin1(c.table);
        const QString text = QString::fromUtf8(c.text);
        CachedDataSet ds;
        RecordingMessageSink messages;
        ds.setMessageSink(&messages);
        open(ds, table, QString::fromLatin1(c.key));
        const int field = ds.fieldIndex(QString::fromLatin1(c.field));
        EXPECT_EQ(ds.setData(ds.index(0, field), text), c.taken) << c.table << "." << c.field << " " << c.text;
        if (c.taken) {
            EXPECT_TRUE(messages.messages.isEmpty()) << c.text;
            EXPECT_EQ(ds.text(0, ds.field(field).name), text) << c.text;
        } else {
            EXPECT_FALSE(ds.value(0, field).isValid()) << c.text;
            ASSERT_EQ(messages.messages.size(), 1) << c.text;
            EXPECT_EQ(messages.lastText(),
                      QStringLiteral("[%1]的值[%2]超出允许范围！").arg(ds.field(field).caption(), text));
            EXPECT_EQ(messages.messages.last().caption, QStringLiteral("提示"));
        }
    }
}

TEST_P(CachedDataSetCatalogueTest, WhatFitsIsStoredAndWhatDoesNotNeverReachesTheTable)
{
    CachedDataSet groups;
    open(groups, QStringLiteral("BM_QXZ"), QStringLiteral("BM"));
    const QModelIndex code = groups.index(0, groups.fieldIndex(QStringLiteral("BM")));
    // Without a message sink the value is still refused.
    EXPECT_FALSE(groups.setData(code, QStringLiteral("ABCDEFGH")));
    ASSERT_TRUE(groups.setData(code, QStringLiteral("采购主管")));
    groups.apply(db());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BM FROM BM_QXZ")).toString(), QStringLiteral("采购主管"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_QXZ")).toInt(), 1);

    // Values set by the program itself are its own responsibility.
    groups.setValue(0, QStringLiteral("MC"), QString(40, u'名'));
    EXPECT_EQ(groups.text(0, QStringLiteral("MC")).size(), 40);
}

// A number the program derived is held to the same range as a typed one when it is saved: the save
// of several datasets is refused before any of them is written, naming the field and the value.
TEST_P(CachedDataSetCatalogueTest, ASavedNumberBeyondWhatBothEnginesHoldRefusesTheWholeSave)
{
    const struct {
        const char *price;
        bool saved;
    } cases[] = {
        {"99999999999.9999", true}, {"-99999999999.9999", true}, {"100000000000", false}, {"123399999999.8766", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.price);
        db().exec(QStringLiteral("DELETE FROM BM_QXZ"));
        db().exec(QStringLiteral("DELETE FROM BM_SP"));
        CachedDataSet groups, goods;
        open(groups, QStringLiteral("BM_QXZ"), QStringLiteral("BM"));
        groups.setValue(0, QStringLiteral("BM"), QStringLiteral("01"));
        open(goods, QStringLiteral("BM_SP"), QStringLiteral("BM"));
        goods.setValue(0, QStringLiteral("BM"), QStringLiteral("A"));
        const Decimal price = Decimal::fromText(QString::fromLatin1(c.price));
        goods.setValue(0, QStringLiteral("DJ"), QVariant::fromValue(price));
        if (c.saved) {
            CachedDataSet::applyAll(db(), {&groups, &goods});
            EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT DJ FROM BM_SP")), 4), price);
        } else {
            try {
                CachedDataSet::applyAll(db(), {&groups, &goods});
                ADD_FAILURE() << "saved";
            } catch (const DbError &refused) {
                // The field is named as the engine names the column (PostgreSQL in lower case).
                EXPECT_EQ(QString::fromUtf8(refused.what()).toUpper(),
                          QStringLiteral("[DJ]的值[%1]超出允许范围！").arg(QString::fromLatin1(c.price)));
            }
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_QXZ")).toInt(), 0);
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_SP")).toInt(), 0);
            EXPECT_TRUE(goods.hasPendingUpdates());
        }
    }
}

INSTANTIATE_ON_BOTH_ENGINES(CachedDataSetCatalogueTest);

} // namespace
