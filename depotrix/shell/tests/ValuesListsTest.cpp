/*
 * Tests, on each engine, lookups over two tables the fixture creates: codeExists,
 * openWarehouseList with warehouseRightFilter, and the database form of splitPackages. BM_CK holds
 * warehouse rows inserted out of code order, with CC from 0 to 2 and one row whose QY_FLAG is F.
 * BM_SP holds two goods: one with MJSL 4, and one with a null MJSL and a quote in its code.
 */
#include "depotrix/shell/values/CodeExists.h"
#include "depotrix/shell/values/LineArithmetic.h"
#include "depotrix/shell/values/WarehouseList.h"

#include "common/SqlValues.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

class ListsTest : public EngineTest {
protected:
    void prepare() override
    {
        const SqlDialect &d = db().dialect();
        // Column types come from the engine's dialect, so the same statement runs on either
        // engine.
        db().exec(QStringLiteral("CREATE TABLE BM_CK (BM %1 NOT NULL PRIMARY KEY, MC %2, CC %3, QY_FLAG %4)")
                      .arg(d.columnType(ColumnKind::Text, 10), d.columnType(ColumnKind::Text, 50),
                           d.columnType(ColumnKind::Integer), d.columnType(ColumnKind::Text, 1)));
        const struct {
            const char *bm, *mc;
            int cc;
            const char *flag;
        } warehouses[] = {{"02", "分店", 0, "T"},
                          {"01", "总仓", 0, "T"},
                          {"0101", "总仓一区", 1, "T"},
                          {"010101", "货架", 2, "T"},
                          {"03", "停用仓", 0, "F"}};
        // Each row is bound as parameters, so no value is spliced into the SQL text.
        for (const auto &w : warehouses)
            db().exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES (?, ?, ?, ?)"),
                      {QString::fromUtf8(w.bm), QString::fromUtf8(w.mc), w.cc, QString::fromLatin1(w.flag)});

        db().exec(QStringLiteral("CREATE TABLE BM_SP (BM %1 NOT NULL PRIMARY KEY, MC %2, MJSL %3)")
                      .arg(d.columnType(ColumnKind::Text, 20), d.columnType(ColumnKind::Text, 50),
                           d.columnType(ColumnKind::Number, 12, 2)));
        // Both goods go in through one statement. The null MJSL is bound as an empty QVariant, and
        // the quote in SP'02 goes through binding.
        db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, MJSL) VALUES (?, ?, ?), (?, ?, ?)"),
                  {QStringLiteral("SP01"), QStringLiteral("矿泉水"), QVariant::fromValue(Decimal(4)),
                   QStringLiteral("SP'02"), QStringLiteral("散装"), QVariant()});
    }

    // Keeps only the code of each entry, in list order, for comparison.
    static QStringList codes(const QList<WarehouseEntry> &entries)
    {
        QStringList result;
        for (const WarehouseEntry &e : entries)
            result << e.code;
        return result;
    }
};

TEST_P(ListsTest, CodeExistsBindsTheCodeAndWarns)
{
    RecordingMessageSink messages;
    // A code that is found returns true and posts exactly one warning with the shown caption.
    EXPECT_TRUE(codeExists(db(), QStringLiteral("BM_CK"), QStringLiteral("01"), messages));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("该编码已存在!"));
    EXPECT_EQ(messages.messages.last().caption, QStringLiteral("提示："));
    EXPECT_EQ(messages.messages.last().icon, MsgIcon::Warning);

    EXPECT_FALSE(codeExists(db(), QStringLiteral("BM_CK"), QStringLiteral("09"), messages));
    // A code made of quotes and OR text matches nothing, so it is compared as a value. The
    // lower-case table name is still accepted.
    EXPECT_FALSE(codeExists(db(), QStringLiteral("bm_sp"), QStringLiteral("x' OR '1'='1"), messages));
    EXPECT_TRUE(codeExists(db(), QStringLiteral("BM_SP"), QStringLiteral("SP'02"), messages));
    // Codes compare without regard to case, as everywhere.
    EXPECT_TRUE(codeExists(db(), QStringLiteral("BM_SP"), QStringLiteral("sp01"), messages));
    // One warning for each of the three true results; a false result adds none.
    EXPECT_EQ(messages.messages.size(), 3);
}

TEST_P(ListsTest, CodeExistsRefusesAnythingButATable)
{
    RecordingMessageSink messages;
    // A table name with extra SQL text, or one that does not exist, throws DbError before any
    // message is posted.
    EXPECT_THROW(codeExists(db(), QStringLiteral("BM_CK WHERE 1=1 --"), QStringLiteral("01"), messages), DbError);
    EXPECT_THROW(codeExists(db(), QStringLiteral("NO_SUCH"), QStringLiteral("01"), messages), DbError);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_P(ListsTest, WarehouseListActiveIndentedAndFiltered)
{
    QString defaultWarehouse;
    // "ALL" puts an entry with code "%" first. The rest follow in code order, and 03, whose flag
    // is F, is left out.
    const QList<WarehouseEntry> all = openWarehouseList(db(), QStringLiteral("ALL"), SqlCondition(), defaultWarehouse);
    EXPECT_EQ(codes(all), QStringList({QStringLiteral("%"), QStringLiteral("01"), QStringLiteral("0101"),
                                       QStringLiteral("010101"), QStringLiteral("02")}));
    EXPECT_EQ(all.first().name, QStringLiteral("全部"));
    // Names are indented by four spaces per CC step, while plainName keeps the bare name.
    EXPECT_EQ(all[2].name, QStringLiteral("    总仓一区"));
    EXPECT_EQ(all[3].name, QStringLiteral("        货架"));
    EXPECT_EQ(all[3].plainName, QStringLiteral("货架"));
    EXPECT_EQ(defaultWarehouse, QStringLiteral("01")) << "the first real warehouse, never the all-row";

    // The employee may use warehouse 02 only; "QX" (the rights editor) ignores the rights.
    const SqlCondition rights = warehouseRightFilter(QStringLiteral("'02'"), false, QStringLiteral("BM"));
    QString kept = QStringLiteral("0101");
    EXPECT_EQ(codes(openWarehouseList(db(), QStringLiteral("ALL"), rights, kept)),
              QStringList({QStringLiteral("%"), QStringLiteral("02")}));
    // A default that is already set stays as it is, though 0101 is not in the filtered list.
    EXPECT_EQ(kept, QStringLiteral("0101"));
    // Without "ALL" there is no "%" entry.
    EXPECT_EQ(codes(openWarehouseList(db(), QString(), rights, kept)), QStringList{QStringLiteral("02")});
    // "QX" skips the rights filter and returns the four warehouses flagged T, with no "%" entry.
    EXPECT_EQ(codes(openWarehouseList(db(), QStringLiteral("QX"), rights, kept)).size(), 4);

    // An empty rights list leaves only the "%" entry and no default.
    const SqlCondition none = warehouseRightFilter(QString(), false, QStringLiteral("BM"));
    QString empty;
    EXPECT_EQ(codes(openWarehouseList(db(), QStringLiteral("ALL"), none, empty)), QStringList{QStringLiteral("%")});
    EXPECT_TRUE(empty.isEmpty());
}

TEST_P(ListsTest, SplitPackagesReadsTheGoodsPackageSize)
{
    // The code matches without regard to case, and 10.5 with MJSL 4 gives 2 packages and 2.5
    // loose. A null package size, or an unknown code, leaves the whole quantity loose.
    const PackageSplit split = splitPackages(db(), QStringLiteral("sp01"), Decimal::fromText(u"10.5"));
    EXPECT_EQ(split.packages, Decimal(2));
    EXPECT_EQ(split.loose, Decimal::fromText(u"2.5"));
    const PackageSplit loose = splitPackages(db(), QStringLiteral("SP'02"), Decimal::fromText(u"10.5"));
    EXPECT_EQ(loose.packages, Decimal());
    EXPECT_EQ(loose.loose, Decimal::fromText(u"10.5"));
    EXPECT_EQ(splitPackages(db(), QStringLiteral("none"), Decimal(3)).loose, Decimal(3));
}

INSTANTIATE_ON_BOTH_ENGINES(ListsTest);

} // namespace
