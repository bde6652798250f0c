/*
 * Tests the forward-only reader and readBesideBuilding on each engine. The fixture fills T_READ
 * with six rows: an all-null row, negative values, a leap day, a large amount and zeros. Each row
 * that ReadRow decodes as text, decimal or date-time is compared with Qt's general conversion of
 * the same query read through a plain QSqlQuery. Other tests cover cancelling through a Progress
 * whose advance returns false, the order of 30000 rows, limiting the columns handed over, and a
 * failure in the build callback reaching the caller. A separate test checks toDateTime and
 * parseStoredDateTime against a stepwise fallback parse.
 */
#include "depotrix/shell/data/ForwardReader.h"
#include "depotrix/shell/data/ReadBesideBuilding.h"
#include "depotrix/shell/data/ReadRow.h"

#include "common/Database.h"
#include "common/Progress.h"
#include "common/SqlValues.h"
#include "testsupport/TestSupport.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using testsupport::EngineTest;

// A stored date-time read by Qt's general parsers, one format after another: the stored format, then
// ISO, then the day alone. The digit-by-digit readers must agree with it on every text.
QDateTime longDateTime(const QVariant &value)
{
    // A null value gives an invalid QDateTime, so a null column compares equal to an unparsable
    // text.
    if (value.isNull())
        return {};
    // A value the driver already hands over as a date-time is taken as it is, without parsing.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    // The text is trimmed and cut to 19 characters, which drops fractions and offsets: "2024-03-05
    // 10:20:30.250" reads as 10:20:30.
    QDateTime parsed = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The ISO fallback accepts the 'T' separator, as in "2024-03-05T10:20:30".
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text.left(19), Qt::ISODate);
    if (!parsed.isValid()) {
        // The date-only fallback reads only the first ten characters, so "2024-03-05xx" becomes
        // midnight of that day.
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid())
            parsed = date.startOfDay();
    }
    return parsed;
}

// The list holds valid and invalid texts alike; toDateTime must match the long parse in both
// cases, including returning an invalid result.
TEST(StoredDateTimeText, ReadsEveryTextAsTheLongParseDoes)
{
    const char *texts[] = {
        "2024-03-05 00:00:00",
        "2024-03-05 23:59:59",
        "2024-02-29 12:30:45",
        "1999-12-31 08:05:09",
        "2024-03-05",
        " 2024-03-05 10:20:30 ",
        "2024-03-05T10:20:30",
        "2024-03-05 10:20:30.250",
        "2024-03-05 10:20:30+08",
        "2023-02-29 00:00:00",
        "2024-13-01 00:00:00",
        "2024-03-05 24:00:00",
        "2024-03-05 10:60:00",
        "2024-03-05 10:20",
        "2024-3-5",
        "2024/03/05 10:20:30",
        "",
        "abc",
        "0000-01-01 00:00:00",
        "2024-03-05xx",
        "２０２４-03-05 00:00:00",
        "-024-03-05 00:00:00",
    };
    for (const char *raw : texts) {
        const QString text = QString::fromUtf8(raw);
        EXPECT_EQ(toDateTime(text), longDateTime(text)) << raw;
        QDate date;
        QTime time;
        // parseStoredDateTime may refuse a text. Only when it accepts one must its date and time
        // equal the long parse.
        if (parseStoredDateTime(text, date, time)) {
            EXPECT_EQ(QDateTime(date, time), longDateTime(text)) << raw;
        }
    }
}

// One source row given as texts for MC, SL, JE and RQ; a null pointer stands for SQL NULL.
struct SourceRow {
    const char *mc, *sl, *je, *rq;
};

// XH is not listed here; prepare numbers the rows 1 to 6 in this order.
const SourceRow kRows[] = {
    {"苹果", "1.5", "10.25", "2024-03-05 00:00:00"},
    {"", "-1234.5678", "-0.01", "2024-03-05 17:45:09"},
    {nullptr, nullptr, nullptr, nullptr},
    {"  空格 ", "0.0001", "12345678901.99", "2000-02-29 23:59:59"},
    {"x", "99999999.9999", "-0.57", "1999-12-31 00:00:01"},
    {"y", "0", "0", "2024-12-31 23:00:00"},
};

class ForwardReaderTest : public EngineTest {
protected:
    void prepare() override
    {
        const SqlDialect &d = db().dialect();
        // The column types come from the dialect, so the same DDL runs on both engines. SL keeps 4
        // decimal places and JE keeps 2.
        db().exec(QStringLiteral("CREATE TABLE T_READ (XH %1, MC %2, SL %3, JE %4, RQ %5)")
                      .arg(d.columnType(ColumnKind::Integer), d.columnType(ColumnKind::Text, 40),
                           d.columnType(ColumnKind::Number, 18, 4), d.columnType(ColumnKind::Number, 18, 2),
                           d.columnType(ColumnKind::DateTime)));
        // XH counts from 1 in kRows order. Ordering by XH therefore gives the rows back in kRows
        // order, and the callback can index kRows with its row count.
        int xh = 0;
        for (const SourceRow &r : kRows) {
            // Maps a null pointer to a null QVariant, so the third row is inserted as NULLs.
            const auto value = [](const char *text) { return text ? QVariant(QString::fromUtf8(text)) : QVariant(); };
            db().exec(QStringLiteral("INSERT INTO T_READ (XH, MC, SL, JE, RQ) VALUES (?, ?, ?, ?, ?)"),
                      {++xh, value(r.mc), value(r.sl), value(r.je), value(r.rq)});
        }
    }
};

// Each value of a row as it is handed over and decoded, next to what the general conversions make of
// the same value.
TEST_P(ForwardReaderTest, DecodesAsTheLongConversionsDo)
{
    // The sums and the product are computed by the engine: SQLite hands them over as floating point.
    // The date-time comes once more as the engine's text of it.
    const SqlStatement statement{QStringLiteral("select XH, MC, SL, JE, RQ, SL * 2, (select sum(JE) from T_READ), %1 "
                                                "from T_READ order by XH")
                                     .arg(db().dialect().dateTimeText(QStringLiteral("RQ"))),
                                 {}};
    // The reference values come from the same statement read through a plain QSqlQuery.
    QList<QSqlRecord> plainRows;
    QSqlQuery plain = db().exec(statement.sql);
    while (plain.next())
        plainRows.append(plain.record());
    ASSERT_EQ(plainRows.size(), std::size(kRows));
    int rows = 0;
    // The callback runs once per row, in order. The counter indexes both plainRows and kRows
    // before it is incremented.
    ASSERT_TRUE(readBesideBuilding(db(), statement, nullptr, [&](const ReadRow &row) {
        ASSERT_LT(rows, plainRows.size());
        const QSqlRecord &expected = plainRows[rows];
        const SourceRow &source = kRows[rows++];
        // The all-null row is skipped. Otherwise the decoded SL and JE must equal the exact
        // decimal parse of the inserted text, for example "-1234.5678" at 4 places.
        if (source.sl) {
            EXPECT_EQ(row.decimal(2, 4), Decimal::fromText(QString::fromLatin1(source.sl))) << source.sl;
            EXPECT_EQ(row.decimal(3, 2), Decimal::fromText(QString::fromLatin1(source.je))) << source.je;
        }
        EXPECT_EQ(row.isNull(1), expected.isNull(1));
        EXPECT_EQ(row.text(1), expected.value(1).toString());
        // The pairs are column and places: SL, JE, SL * 2 at 4 places, the sum at 2 places, and
        // XH, an integer, at 0 places. Each decoded decimal must be null exactly where the plain
        // record is null.
        for (const auto &[column, places] : {std::pair{2, 4}, {3, 2}, {5, 4}, {6, 2}, {0, 0}}) {
            const std::optional<Decimal> number = row.decimal(column, places);
            ASSERT_EQ(number.has_value(), !expected.isNull(column)) << rows << ":" << column;
            if (number) {
                EXPECT_EQ(*number, toDecimal(expected.value(column), places)) << rows << ":" << column;
            }
        }
        // RQ as the plain read parses it gives the expected date-time for both the raw column 4
        // and the engine's text of it in column 7.
        const QDateTime longWay = longDateTime(expected.value(4));
        for (const int column : {4, 7}) {
            QDate date;
            QTime time;
            // dateTime must return false exactly where the long parse is invalid, which here is
            // the null row.
            ASSERT_EQ(row.dateTime(column, date, time), longWay.isValid()) << rows << ":" << column;
            if (longWay.isValid()) {
                EXPECT_EQ(QDateTime(date, time), longWay) << rows << ":" << column;
            }
        }
    }));
    EXPECT_EQ(rows, 6);
}

// A Progress that lets reading go on while done is below the limit and counts how often it is
// asked.
class StopAfter : public Progress {
public:
    explicit StopAfter(qint64 rows) : m_rows(rows) {}
    bool advance(qint64 done, qint64) override
    {
        ++calls;
        // StopAfter(5000) returns false once done reaches 5000 or more.
        return done < m_rows;
    }
    int calls = 0;

private:
    qint64 m_rows;
};

TEST_P(ForwardReaderTest, StopsWhenTheUserCancels)
{
    const QString many = QStringLiteral(
        "with recursive N(I) as (select 1 union all select I + 1 from N where I < 20000) "
        "select I from N");
    // The limit lies above the 20000 rows, so this reader is never cancelled.
    StopAfter never(1'000'000);
    ForwardReader whole(db(), {many, {}}, &never);
    int read = 0;
    while (whole.next())
        ++read;
    EXPECT_EQ(read, 20000);
    EXPECT_FALSE(whole.cancelled());
    EXPECT_GT(never.calls, 1) << "progress is told while the rows come";

    StopAfter soon(5000);
    ForwardReader stopped(db(), {many, {}}, &soon);
    read = 0;
    while (stopped.next())
        ++read;
    // The cancelled reader stops short of the end and reports the cancel. After that, next stays
    // false.
    EXPECT_TRUE(stopped.cancelled());
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 20000);
    EXPECT_FALSE(stopped.next());
}

// The rows built beside the reading are all the rows, in their order, also when there are many more
// than one handing over holds.
TEST_P(ForwardReaderTest, BuildsBesideReadingEveryRowInOrder)
{
    const SqlStatement few{QStringLiteral("select XH, MC, SL, JE, RQ from T_READ order by XH"), {}};
    // 30000 rows, more than one handing over holds, so the building must keep pace across several
    // batches.
    const SqlStatement many{
        QStringLiteral("with recursive N(I) as (select 1 union all select I + 1 from N where I < 30000) "
                       "select I, 'T' || (I % 97), I * 0.25 from N order by I"),
        {}};
    QList<qint64> order;
    ASSERT_TRUE(readBesideBuilding(db(), many, nullptr, [&](const ReadRow &row) {
        const qint64 i = row.value(0).toLongLong();
        order.append(i);
        EXPECT_EQ(row.text(1), QStringLiteral("T%1").arg(i % 97)) << i;
        // The decimal of I * 0.25 at 2 places must equal the exact product, for example I = 3
        // gives 0.75.
        EXPECT_EQ(row.decimal(2, 2), Decimal::fromInt64(i) * Decimal::fromText(u"0.25")) << i;
    }));
    ASSERT_EQ(order.size(), 30000);
    // The order must be exactly 1 to 30000, with no row lost, repeated or swapped.
    for (qsizetype i = 0; i < order.size(); ++i)
        ASSERT_EQ(order[i], i + 1);
    // Only the leading columns asked for are handed over.
    QList<QString> names;
    // The last argument, 2, limits what is handed over to the first two columns, so count() is 2.
    ASSERT_TRUE(readBesideBuilding(
        db(), few, nullptr,
        [&](const ReadRow &row) {
            ASSERT_EQ(row.count(), 2);
            names.append(row.text(1));
        },
        2));
    EXPECT_EQ(names.size(), std::size(kRows));
    EXPECT_EQ(names.first(), QStringLiteral("苹果"));
}

// What the building throws reaches the caller, with the second thread ended; a cancelled reading
// says so and builds no further.
TEST_P(ForwardReaderTest, BuildingBesideReadingEndsOnAFailureOrACancel)
{
    const SqlStatement many{
        QStringLiteral("with recursive N(I) as (select 1 union all select I + 1 from N where I < 20000) "
                       "select I from N"),
        {}};
    int built = 0;
    // The callback throws on the 5000th row. The exception reaches the caller, and built stays at
    // 5000, so no row is built after the throw.
    EXPECT_THROW(readBesideBuilding(db(), many, nullptr,
                                    [&](const ReadRow &) {
                                        if (++built == 5000)
                                            throw std::runtime_error("货品编码重复");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(built, 5000);

    StopAfter soon(5000);
    built = 0;
    // A cancelled reading returns false instead of throwing.
    EXPECT_FALSE(readBesideBuilding(db(), many, &soon, [&](const ReadRow &) { ++built; }));
    EXPECT_LT(built, 20000);
    // A statement that cannot run throws DbError from readBesideBuilding.
    EXPECT_THROW(
        readBesideBuilding(db(), {QStringLiteral("select nothing from NO_TABLE"), {}}, nullptr, [](const ReadRow &) {}),
        DbError);
}

INSTANTIATE_ON_BOTH_ENGINES(ForwardReaderTest);

} // namespace
