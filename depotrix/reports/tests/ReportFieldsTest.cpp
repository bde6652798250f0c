#include "depotrix/reports/ReportFields.h"

#include "common/DbError.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/data/ReadBesideBuilding.h"
#include "depotrix/shell/data/ReadRow.h"

#include "testsupport/TestSupport.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <type_traits>

namespace {

constexpr ReportColumn kShown[] = {
    ReportColumn::text("SPBM", "", 12, 30),
    ReportColumn::number("KCSL", "库存数量"),
    ReportColumn::date("RQ", "单据日期", 10),
    ReportColumn::integer("SORT"),
};
// The same with a column declared twice.
constexpr ReportColumn kColumns[] = {kShown[0],
                                     kShown[1],
                                     kShown[2],
                                     kShown[3],
                                     ReportColumn::number("KCJE", "库存金额"),
                                     ReportColumn::number("KCJE", "库存金额")};

// A name as a template argument, so that whether it compiles can be asked.
template <std::size_t N>
struct ColumnName {
    char text[N];
    constexpr ColumnName(const char (&name)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
};

// Whether code reading the column `name` of kColumns compiles.
template <ColumnName name>
constexpr bool compiles = requires
{
    typename std::integral_constant<int, columnIndex(kColumns, name.text)>;
};

// A slip planted in a report's code: a misspelt name, or a name declared twice, does not compile;
// a declared name reads its place whatever stands before it.
static_assert(compiles<"KCSL">);
static_assert(!compiles<"KCSLL">);
static_assert(!compiles<"KCJE">);
static_assert(columnIndex(kColumns, "SORT") == 3);

TEST(ReportColumns, ANameReadsItsDeclaredPlaceAndASlipDoesNotCompile)
{
    EXPECT_TRUE(compiles<"RQ">);
    EXPECT_FALSE(compiles<"kcsl">) << "names are the stored ones, letter for letter";
    EXPECT_FALSE(compiles<"JCSL">);
    EXPECT_FALSE(compiles<"KCJE">) << "declared twice";

    CachedDataSet table;
    ReportFields(table).add(kShown);
    ASSERT_EQ(table.fieldCount(), 4);
    EXPECT_EQ(table.fieldIndex(QStringLiteral("RQ")), columnIndex(kShown, "RQ"));
    EXPECT_EQ(table.field(1).label, QStringLiteral("库存数量"));
    EXPECT_EQ(table.field(1).kind, FieldKind::Number);
    EXPECT_EQ(table.field(2).kind, FieldKind::DateTime);
    EXPECT_FALSE(table.field(3).visible);
}

class ResultColumnsTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        const ReportFields fields(m_table);
        fields.text(QStringLiteral("SPBM"), {}, 12, 30);
        fields.text(QStringLiteral("SPMC"), {}, 20, 50);
        fields.number(QStringLiteral("KCSL"), {});
        db().exec(QStringLiteral("insert into BM_SP (BM, MC) values ('A1', '甲')"));
    }

    CachedDataSet m_table;
};

// The statement names its columns as the fields: their order in it does not matter, PostgreSQL's
// lower-case names match, and a field the statement does not name is an error, not another column.
TEST_P(ResultColumnsTest, FieldsAreFoundByTheStatementsNamesAndAMissingOneThrows)
{
    QSqlQuery query = db().exec(
        QStringLiteral("select 5 as KCSL, S.MC as SPMC, S.BM as SPBM, S.LB from BM_SP S where S.BM = 'A1'"));
    const ResultColumns at(query.record(), m_table);
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(at[0]).toString(), QStringLiteral("A1"));
    EXPECT_EQ(query.value(at[1]).toString(), QStringLiteral("甲"));
    EXPECT_EQ(query.value(at[2]).toInt(), 5);
    EXPECT_EQ(at.of(QStringLiteral("LB")), 3) << "a column that fills no field";
    EXPECT_THROW(at.of(QStringLiteral("JP")), DbError);

    // The slip the names guard against: a column named after another field than it fills.
    QSqlQuery slip = db().exec(QStringLiteral("select S.BM as SPBM, S.MC, 5 as KCSL from BM_SP S"));
    const ResultColumns misnamed(slip.record(), m_table);
    EXPECT_EQ(misnamed[0], 0);
    EXPECT_THROW(misnamed[1], DbError);
    EXPECT_THROW(misnamed[3], DbError) << "no such field";
}

TEST_P(ResultColumnsTest, ARowReadBesideBuildingKnowsItsStatementsNames)
{
    std::optional<ResultColumns> at;
    QString name;
    ASSERT_TRUE(readBesideBuilding(db(), {QStringLiteral("select 1 as KCSL, MC as SPMC, BM as SPBM from BM_SP"), {}},
                                   nullptr, [&](const ReadRow &row) {
                                       if (!at)
                                           at.emplace(row.result(), m_table);
                                       name = row.text((*at)[1]);
                                   }));
    EXPECT_EQ(name, QStringLiteral("甲"));
}

INSTANTIATE_ON_BOTH_ENGINES(ResultColumnsTest);

} // namespace
