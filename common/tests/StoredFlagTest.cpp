/*
 * Checks that isFlagOn, given a QVariant or a string view, and the SQL from flagOnCondition and
 * flagOffCondition agree on one table of stored flag values. The same kFlags rows drive the direct
 * check and the database check, so a value added there is tested both ways.
 */
#include "common/StoredFlag.h"
#include "common/Database.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// What a flag column may hold, and whether it reads as on.
const struct {
    QVariant value;
    bool on;
} kFlags[] = {
    {QStringLiteral("T"), true},   {QStringLiteral("t"), true},
    {QStringLiteral("Y"), true},   {QStringLiteral("y"), true},
    {QStringLiteral(" T "), true}, {QStringLiteral("y "), true},
    {QStringLiteral("F"), false},  {QStringLiteral("N"), false},
    {QStringLiteral(""), false},   {QStringLiteral("1"), false},
    {QStringLiteral("TY"), false}, {QStringLiteral("Yes"), false},
    {QVariant(), false},           {QVariant(QMetaType(QMetaType::QString)), false},
};

TEST(StoredFlag, OnlyTAndYInEitherCaseAreOn)
{
    for (const auto &c : kFlags) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(isFlagOn(c.value), c.on);
        // The string-view overload gets toString() of each value, so the null QVariant and the
        // empty string both reach it as empty text and must read as off.
        EXPECT_EQ(isFlagOn(QStringView(c.value.toString())), c.on);
    }
}

// The SQL conditions read a flag column (of the type every text column has) exactly as isFlagOn
// reads its value, null included, on both engines.
class StoredFlagSqlTest : public testsupport::EngineTest {};

TEST_P(StoredFlagSqlTest, ConditionsReadTheColumnAsTheCodeReadsIt)
{
    db().exec(
        QStringLiteral("CREATE TABLE FLAGS (N integer, SH %1)").arg(db().dialect().columnType(ColumnKind::Text, 1)));
    QList<int> on, off;
    int n = 0;
    for (const auto &c : kFlags) {
        // Rows are numbered from 1 in kFlags order, so on and off are built in ascending order and
        // match the ORDER BY N of each query.
        db().exec(QStringLiteral("INSERT INTO FLAGS (N, SH) VALUES (?, ?)"), {++n, c.value});
        (c.on ? on : off) << n;
    }
    const auto numbers = [&](const QString &condition) {
        QList<int> found;
        QSqlQuery q = db().exec(QStringLiteral("SELECT N FROM FLAGS F WHERE ") + condition
                                + QStringLiteral(" ORDER BY N"));
        while (q.next())
            found << q.value(0).toInt();
        return found;
    };
    EXPECT_EQ(numbers(flagOnCondition(QStringLiteral("F.SH"))), on);
    // The null entry is expected among the off rows, so the off condition has to select null
    // column values too.
    EXPECT_EQ(numbers(flagOffCondition(QStringLiteral("F.SH"))), off);
}

INSTANTIATE_ON_BOTH_ENGINES(StoredFlagSqlTest);

} // namespace
