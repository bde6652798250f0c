/*
 * Exercises CachedDataSet, the editable row cache behind grids, on both database engines and
 * purely in memory. The engine fixture builds T_ITEM with three rows, open() loads it and names BM
 * as the key, and stored() reads back what the table holds. Each engine test edits through the
 * dataset, calls apply, then compares the table. A second connection from scratch().openAnother()
 * plays another user changing rows meanwhile. The memory fixture and the CompactShownRows tests
 * check sorting, model edits, shown (transient) rows, and that CompactRows gives back exactly what
 * was set.
 */
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/data/CompactRows.h"

#include "depotrix/shell/data/RowWriter.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

class CachedDataSetTest : public EngineTest {
protected:
    // Column types come from the engine's dialect so one CREATE statement serves both engines. SL
    // keeps three decimals and JE two, which the exactness checks below rely on.
    void prepare() override
    {
        const SqlDialect &d = db().dialect();
        db().exec(QStringLiteral("CREATE TABLE T_ITEM (BM %1 NOT NULL PRIMARY KEY, MC %2, SL %3, JE %4, RQ %5, XH %6)")
                      .arg(d.columnType(ColumnKind::Text, 20), d.columnType(ColumnKind::Text, 40),
                           d.columnType(ColumnKind::Number, 18, 3), d.columnType(ColumnKind::Number, 18, 2),
                           d.columnType(ColumnKind::DateTime), d.columnType(ColumnKind::Integer)));
        // The tests treat row 1 as b2 and row 2 as C3 after ORDER BY BM, an order that holds only
        // when BM compares without regard to letter case.
        const char *rows[][6] = {{"A1", "苹果", "1.5", "10.25", "2026-03-01 08:00:00", "3"},
                                 {"b2", "香蕉", "2", "0.57", "2026-03-02 00:00:00", "1"},
                                 {"C3", "樱桃", "0.125", "1234567.89", "2026-02-28 12:30:00", "2"}};
        for (const auto &r : rows)
            db().exec(QStringLiteral("INSERT INTO T_ITEM (BM, MC, SL, JE, RQ, XH) VALUES (?, ?, ?, ?, ?, ?)"),
                      {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromLatin1(r[2]),
                       QString::fromLatin1(r[3]), QString::fromLatin1(r[4]), QString::fromLatin1(r[5]).toInt()});
    }

    // BM is the key that apply uses to find each row it updates or deletes, as the vanished-row
    // test shows.
    void open(CachedDataSet &ds)
    {
        ds.load(db(), QStringLiteral("SELECT BM, MC, SL, JE, RQ, XH FROM T_ITEM ORDER BY BM"));
        ds.setUpdateTable(QStringLiteral("T_ITEM"), {QStringLiteral("BM")});
    }

    QString stored(const QString &code, const QString &column)
    {
        const QVariant v = db().scalar(QStringLiteral("SELECT %1 FROM T_ITEM WHERE BM = ?").arg(column), {code});
        // A marker is returned when no row matches, so a deleted row can't be mistaken for an
        // empty value.
        if (!v.isValid())
            return QStringLiteral("<no row>");
        // SL and JE go through toDecimal so both engines' numeric forms compare as one text
        // without trailing zeros, as the expectations "99.99" and "7" show.
        if (column == QLatin1String("SL") || column == QLatin1String("JE"))
            return toDecimal(v, 3).toString();
        return v.toString();
    }

    int storedCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM T_ITEM")).toInt(); }
};

TEST_P(CachedDataSetTest, LoadsExactNumbersDatesAndKinds)
{
    CachedDataSet ds;
    open(ds);
    ASSERT_EQ(ds.rowCount(), 3);
    // Field lookup ignores letter case, since "je" finds JE.
    EXPECT_EQ(ds.field(QStringLiteral("je")).kind, FieldKind::Number);
    EXPECT_EQ(ds.field(QStringLiteral("RQ")).kind, FieldKind::DateTime);
    EXPECT_EQ(ds.field(QStringLiteral("XH")).kind, FieldKind::Integer);
    EXPECT_EQ(ds.field(QStringLiteral("MC")).kind, FieldKind::Text);
    // JE reads back exactly as a Decimal, so 1234567.89 and 0.57 are compared without double
    // rounding.
    EXPECT_EQ(ds.decimal(2, QStringLiteral("JE")), Decimal::fromText(u"1234567.89"));
    EXPECT_EQ(ds.decimal(1, QStringLiteral("JE")), Decimal::fromText(u"0.57"));
    EXPECT_EQ(ds.value(1, QStringLiteral("RQ")).toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    // Row 1's midnight value displays as the date alone.
    EXPECT_EQ(ds.displayText(1, ds.fieldIndex(QStringLiteral("RQ"))), QStringLiteral("2026-03-02"));
    EXPECT_FALSE(ds.hasPendingUpdates());
}

// One apply carries an update, a delete and an insert. The count stays three because one row goes
// and one comes, and afterwards every row reads Unchanged.
TEST_P(CachedDataSetTest, ApplyWritesEveryKindOfChangeInOneGo)
{
    CachedDataSet ds;
    open(ds);
    ds.setValue(0, QStringLiteral("JE"), QStringLiteral("99.99"));
    ds.deleteRow(1); // b2
    const int added = ds.appendRow();
    ds.setValue(added, QStringLiteral("BM"), QStringLiteral("D4"));
    ds.setValue(added, QStringLiteral("MC"), QStringLiteral("葡萄"));
    ds.setValue(added, QStringLiteral("RQ"), QDateTime(QDate(2026, 4, 1), QTime(9, 30)));
    EXPECT_EQ(ds.rowState(0), RowState::Modified);
    EXPECT_EQ(ds.rowState(added), RowState::Inserted);
    EXPECT_EQ(storedCount(), 3); // nothing written before apply

    ds.apply(db());

    EXPECT_EQ(stored(QStringLiteral("A1"), QStringLiteral("JE")), QStringLiteral("99.99"));
    EXPECT_EQ(stored(QStringLiteral("b2"), QStringLiteral("MC")), QStringLiteral("<no row>"));
    EXPECT_EQ(stored(QStringLiteral("D4"), QStringLiteral("MC")), QStringLiteral("葡萄"));
    EXPECT_EQ(toDateTime(db().scalar(QStringLiteral("SELECT RQ FROM T_ITEM WHERE BM = 'D4'"))),
              QDateTime(QDate(2026, 4, 1), QTime(9, 30)));
    EXPECT_FALSE(ds.hasPendingUpdates());
    EXPECT_EQ(ds.rowState(0), RowState::Unchanged);
    EXPECT_EQ(storedCount(), 3);
}

// Each update writes only columns whose values differ from what was loaded, so the other
// connection's changes to MC and SL survive.
TEST_P(CachedDataSetTest, OnlyChangedColumnsAreWritten)
{
    CachedDataSet ds;
    open(ds);
    // Another user changes the name meanwhile; our change of the amount must not put the old name back.
    auto other = scratch().openAnother();
    other->exec(QStringLiteral("UPDATE T_ITEM SET MC = ? WHERE BM = ?"),
                {QStringLiteral("红苹果"), QStringLiteral("A1")});
    ds.setValue(0, QStringLiteral("JE"), QStringLiteral("5"));
    // Setting a value back to what was loaded is no change.
    ds.setValue(0, QStringLiteral("SL"), QStringLiteral("2"));
    ds.setValue(0, QStringLiteral("SL"), QStringLiteral("1.500"));
    // This write comes after SL was set back to 1.500, equal as a number to the loaded 1.5. SL
    // therefore drops out of our update and the stored 7 must remain.
    other->exec(QStringLiteral("UPDATE T_ITEM SET SL = 7 WHERE BM = ?"), {QStringLiteral("A1")});
    ds.apply(db());
    EXPECT_EQ(stored(QStringLiteral("A1"), QStringLiteral("MC")), QStringLiteral("红苹果"));
    EXPECT_EQ(stored(QStringLiteral("A1"), QStringLiteral("SL")), QStringLiteral("7"));
    EXPECT_EQ(stored(QStringLiteral("A1"), QStringLiteral("JE")), QStringLiteral("5"));
}

// The duplicate key makes the last statement fail, and the whole apply is undone, including the
// earlier update and delete. The dataset keeps all three pending changes with their states and
// edited values, so a second apply can write them.
TEST_P(CachedDataSetTest, FailedApplyWritesNothingAndKeepsPendingRows)
{
    CachedDataSet ds;
    open(ds);
    ds.setValue(0, QStringLiteral("MC"), QStringLiteral("改过"));
    ds.deleteRow(2); // C3
    const int dup = ds.appendRow();
    ds.setValue(dup, QStringLiteral("BM"), QStringLiteral("A1")); // duplicate key: the insert fails last

    EXPECT_THROW(ds.apply(db()), DbError);

    EXPECT_EQ(stored(QStringLiteral("A1"), QStringLiteral("MC")), QStringLiteral("苹果"));
    EXPECT_EQ(stored(QStringLiteral("C3"), QStringLiteral("MC")), QStringLiteral("樱桃"));
    EXPECT_EQ(storedCount(), 3);
    ASSERT_TRUE(ds.hasPendingUpdates());
    EXPECT_EQ(ds.rowState(0), RowState::Modified);
    EXPECT_EQ(ds.rowState(dup), RowState::Inserted);
    EXPECT_EQ(ds.text(0, QStringLiteral("MC")), QStringLiteral("改过"));

    // The user mends the key and saves again: everything kept is written now.
    ds.setValue(dup, QStringLiteral("BM"), QStringLiteral("E5"));
    ds.apply(db());
    EXPECT_EQ(stored(QStringLiteral("A1"), QStringLiteral("MC")), QStringLiteral("改过"));
    EXPECT_EQ(stored(QStringLiteral("C3"), QStringLiteral("MC")), QStringLiteral("<no row>"));
    EXPECT_EQ(stored(QStringLiteral("E5"), QStringLiteral("BM")), QStringLiteral("E5"));
}

// b2 vanished under the other connection, so the update for row 1 matches no row and apply throws
// rather than counting it done. A1's update, made in the same apply, does not stay in the table
// either.
TEST_P(CachedDataSetTest, RowGoneMeanwhileFailsInsteadOfReportingSuccess)
{
    CachedDataSet ds;
    open(ds);
    ds.setValue(1, QStringLiteral("MC"), QStringLiteral("新名"));
    ds.setValue(0, QStringLiteral("MC"), QStringLiteral("也改"));
    auto other = scratch().openAnother();
    other->exec(QStringLiteral("DELETE FROM T_ITEM WHERE BM = ?"), {QStringLiteral("b2")});
    EXPECT_THROW(ds.apply(db()), DbError);
    EXPECT_EQ(stored(QStringLiteral("A1"), QStringLiteral("MC")), QStringLiteral("苹果"));
    EXPECT_TRUE(ds.hasPendingUpdates());
}

// What another user wrote meanwhile into a column this save changes refuses the save, however small
// the change; a value that only reads differently (binary noise of a sum) does not.
TEST_P(CachedDataSetTest, AChangedColumnMustStillHoldExactlyWhatWasLoaded)
{
    // "before" runs on our connection ahead of loading, so it sets what the dataset loads.
    // "meanwhile" runs on the other connection after loading. "refused" says whether apply must
    // throw the stale-row message.
    struct Case {
        const char *label;
        const char *before; // run before loading
        const char *meanwhile;
        const char *column;
        QVariant ours;
        bool refused;
    } cases[] = {
        {"letter case", "UPDATE T_ITEM SET MC = 'apple'", "UPDATE T_ITEM SET MC = 'APPLE'", "MC", QStringLiteral("梨"),
         true},
        {"a cent", nullptr, "UPDATE T_ITEM SET JE = JE + 0.01", "JE", QStringLiteral("5"), true},
        {"emptied", nullptr, "UPDATE T_ITEM SET SL = NULL", "SL", QStringLiteral("3"), true},
        {"filled", "UPDATE T_ITEM SET RQ = NULL", "UPDATE T_ITEM SET RQ = '2026-05-01 00:00:00'", "RQ",
         QDateTime(QDate(2026, 6, 1), QTime(0, 0)), true},
        {"a second", nullptr, "UPDATE T_ITEM SET RQ = '2026-03-01 08:00:01'", "RQ",
         QDateTime(QDate(2026, 6, 1), QTime(0, 0)), true},
        {"a sum's noise", "UPDATE T_ITEM SET JE = 0.1 + 0.2", nullptr, "JE", QStringLiteral("5"), false},
        {"a date alone", "UPDATE T_ITEM SET RQ = '2026-03-01'", nullptr, "RQ",
         QDateTime(QDate(2026, 6, 1), QTime(0, 0)), false},
    };
    auto other = scratch().openAnother();
    // Cases run in sequence on the same row A1, so each starts from whatever earlier cases left,
    // including values their successful saves wrote.
    for (const Case &c : cases) {
        if (c.before)
            db().exec(QString::fromLatin1(c.before) + QStringLiteral(" WHERE BM = 'A1'"));
        CachedDataSet ds;
        open(ds);
        if (c.meanwhile)
            other->exec(QString::fromLatin1(c.meanwhile) + QStringLiteral(" WHERE BM = 'A1'"));
        const QString column = QString::fromLatin1(c.column);
        // theirs is read after the other connection's change, so a refused save must leave exactly
        // that value.
        const QString theirs = stored(QStringLiteral("A1"), column);
        ds.setValue(0, column, c.ours);
        if (c.refused) {
            try {
                ds.apply(db());
                ADD_FAILURE() << c.label << ": saved over the other change";
            } catch (const DbError &e) {
                EXPECT_EQ(errorText(e), RowWriter::staleRowMessage()) << c.label;
            }
            EXPECT_EQ(stored(QStringLiteral("A1"), column), theirs) << c.label;
            EXPECT_TRUE(ds.hasPendingUpdates()) << c.label;
        } else {
            ds.apply(db());
            EXPECT_FALSE(ds.hasPendingUpdates()) << c.label;
            const QVariant now = db().scalar(QStringLiteral("SELECT %1 FROM T_ITEM WHERE BM = 'A1'").arg(column));
            // A date-time case compares as QDateTime. The only other accepted case is JE, whose
            // noisy 0.1 + 0.2 must be replaced by exactly 5.
            if (c.ours.metaType().id() == QMetaType::QDateTime)
                EXPECT_EQ(toDateTime(now), c.ours.toDateTime()) << c.label;
            else
                EXPECT_EQ(toDecimal(now, 2), Decimal::fromText(c.ours.toString())) << c.label;
        }
    }
}

// CKMC is declared unstored before loading, so it sits among the fields but is left out of writes.
// The transient row inserted at position 0 is not editable and adds nothing to the table. Loaded
// row A1 moves to index 1, which is why the edits target row 1.
TEST_P(CachedDataSetTest, TransientAndUnstoredValuesAreNeverWritten)
{
    CachedDataSet ds;
    DataField extra;
    extra.name = QStringLiteral("CKMC");
    extra.stored = false;
    ds.addField(extra);
    open(ds);
    ds.appendTransientRow({QStringLiteral("全部")}, 0);
    ASSERT_EQ(ds.rowCount(), 4);
    EXPECT_TRUE(ds.isTransient(0));
    EXPECT_FALSE(ds.flags(ds.index(0, 1)) & Qt::ItemIsEditable);
    ds.setValue(1, QStringLiteral("CKMC"), QStringLiteral("一号库"));
    ds.setValue(1, QStringLiteral("SL"), 3);
    ds.apply(db());
    EXPECT_EQ(storedCount(), 3);
    EXPECT_EQ(stored(QStringLiteral("A1"), QStringLiteral("SL")), QStringLiteral("3"));
    ds.deleteRow(0); // the transient row goes without a trace
    EXPECT_FALSE(ds.hasPendingUpdates());
}

INSTANTIATE_ON_BOTH_ENGINES(CachedDataSetTest);

// Sorting, editing through the model and conversions need no database.
class CachedDataSetMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows get BM b, A, c, a with JE 10, 2.5, null, 2.5. The equal JE of A and a and the
        // null for c drive the sort expectations.
        ds.addField({.name = QStringLiteral("BM")});
        ds.addField({.name = QStringLiteral("JE"), .kind = FieldKind::Number, .displayFormat = QStringLiteral("0.00")});
        ds.addField({.name = QStringLiteral("SH"), .kind = FieldKind::Flag});
        const struct {
            const char *bm;
            const char *je;
        } rows[] = {{"b", "10"}, {"A", "2.5"}, {"c", nullptr}, {"a", "2.5"}};
        for (const auto &r : rows) {
            const int row = ds.appendRow();
            ds.setValue(row, 0, QString::fromLatin1(r.bm));
            ds.setValue(row, 1, r.je ? QVariant(QString::fromLatin1(r.je)) : QVariant());
        }
    }
    // Concatenates every row's BM in order, so a whole ordering reads as one string such as
    // "cAab".
    QString codes() const
    {
        QString s;
        for (int r = 0; r < ds.rowCount(); ++r)
            s += ds.text(r, QStringLiteral("BM"));
        return s;
    }
    CachedDataSet ds;
};

// Ascending on JE puts the null first (c), then the two 2.5 rows with A before a, then b at 10.
// Descending keeps A before a, so ties stay stable instead of reversing, and the null goes last.
// Sorting on BM ignores case, so A and a tie and keep their previous order.
TEST_F(CachedDataSetMemoryTest, SortIsStableCaseInsensitiveWithNullsFirst)
{
    ds.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(codes(), QStringLiteral("cAab"));
    ds.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(codes(), QStringLiteral("bAac"));
    ds.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(codes(), QStringLiteral("Aabc"));
}

// setData parses text into a Decimal, and data() shows it through the field's 0.00 format. Text
// that isn't a number is refused and leaves the old value. A checked flag is stored as T. Once the
// field is read-only setData refuses, and sum adds the non-null JE values: 1234.5 + 2.5 + 2.5 =
// 1239.5, skipping c.
TEST_F(CachedDataSetMemoryTest, ModelEditsConvertAndRefuseBadInput)
{
    const QModelIndex je = ds.index(0, 1);
    EXPECT_TRUE(ds.setData(je, QStringLiteral("1234.5")));
    EXPECT_EQ(ds.data(je).toString(), QStringLiteral("1234.50"));
    EXPECT_FALSE(ds.setData(je, QStringLiteral("12x")));
    EXPECT_EQ(ds.decimal(0, QStringLiteral("JE")), Decimal::fromText(u"1234.5"));

    const QModelIndex flag = ds.index(0, 2);
    EXPECT_TRUE(ds.flags(flag) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(ds.setData(flag, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ds.text(0, QStringLiteral("SH")), QStringLiteral("T"));

    DataField f = ds.field(1);
    f.readOnly = true;
    ds.updateField(1, f);
    EXPECT_FALSE(ds.setData(je, QStringLiteral("1")));
    EXPECT_EQ(ds.sum(1), Decimal::fromText(u"1239.5"));
}

// setTransientRows replaces all four set-up rows under one modelReset with no rowsInserted. Each
// value is converted to its field's kind: text "1.5" becomes a Decimal, true becomes T, and a
// short row is padded with nulls. Text that can't convert throws invalid_argument.
TEST_F(CachedDataSetMemoryTest, ShownRowsReplaceAllRowsInOneResetAndTakeTheFieldsKinds)
{
    int resets = 0, inserts = 0;
    QObject::connect(&ds, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    QObject::connect(&ds, &QAbstractItemModel::rowsInserted, [&inserts] { ++inserts; });
    const QVariantList typed = {QStringLiteral("X"), QVariant::fromValue(Decimal::fromText(u"7.25")), QVariant()};
    ds.setTransientRows({typed, {QStringLiteral("Y"), QStringLiteral("1.5"), true}, {QStringLiteral("Z")}});

    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserts, 0);
    ASSERT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(codes(), QStringLiteral("XYZ"));
    EXPECT_TRUE(ds.isTransient(0) && ds.isTransient(2));
    EXPECT_EQ(ds.decimal(0, QStringLiteral("JE")), Decimal::fromText(u"7.25"));
    EXPECT_EQ(ds.value(1, QStringLiteral("JE")).metaType(), QMetaType::fromType<Decimal>()) << "text becomes a number";
    EXPECT_EQ(ds.text(1, QStringLiteral("SH")), QStringLiteral("T"));
    EXPECT_FALSE(ds.value(2, QStringLiteral("JE")).isValid()) << "a short row is filled with nulls";
    EXPECT_FALSE(ds.hasPendingUpdates());
    EXPECT_THROW(ds.setTransientRows({{QStringLiteral("W"), QStringLiteral("12x")}}), std::invalid_argument);
}

// The handler gets the row being typed into and returns the value to store, or nullopt to refuse.
// A refused entry leaves row 3's old text "a".
TEST_F(CachedDataSetMemoryTest, RowTextHandlersKnowTheRowTypedInto)
{
    QList<int> askedRows;
    ds.setRowTextHandler(0, [&](int row, const QString &text) -> std::optional<QVariant> {
        askedRows << row;
        if (text == QStringLiteral("taken"))
            return std::nullopt;
        return text + QString::number(row);
    });
    EXPECT_TRUE(ds.setData(ds.index(2, 0), QStringLiteral("x")));
    EXPECT_FALSE(ds.setData(ds.index(3, 0), QStringLiteral("taken")));
    EXPECT_EQ(askedRows, (QList<int>{2, 3}));
    EXPECT_EQ(ds.text(2, QStringLiteral("BM")), QStringLiteral("x2"));
    EXPECT_EQ(ds.text(3, QStringLiteral("BM")), QStringLiteral("a"));
}

TEST(DisplayFormat, DecimalsFollowTheZerosAfterThePoint)
{
    const struct {
        const char *format, *value, *shown;
    } cases[] = {{"0.00", "2.345", "2.35"},
                 {"0.000", "1.5", "1.500"},
                 {"0", "-2.5", "-3"},
                 {"", "2.50", "2.5"},
                 {"#,##0.00", "7", "7.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(formatDecimal(Decimal::fromText(QString::fromLatin1(c.value)), QString::fromLatin1(c.format)),
                  QString::fromLatin1(c.shown))
            << c.format << " " << c.value;
}

} // namespace

// Shown rows are held compactly (see CompactRows): the grid must see them as it sees rows of their own.
TEST(CompactShownRows, LookThroughTheModelAsRowsOfTheirOwnAndSortAndEditAlike)
{
    // Both datasets get the same six fields, one of each kind and a second number field. That lets
    // the compact path and the own-row path be compared cell by cell.
    const auto define = [](CachedDataSet &ds) {
        ds.addField({.name = QStringLiteral("BM")});
        ds.addField({.name = QStringLiteral("JE"), .kind = FieldKind::Number, .displayFormat = QStringLiteral("0.00")});
        ds.addField({.name = QStringLiteral("RQ"), .kind = FieldKind::DateTime});
        ds.addField({.name = QStringLiteral("XH"), .kind = FieldKind::Integer});
        ds.addField({.name = QStringLiteral("SH"), .kind = FieldKind::Flag});
        ds.addField({.name = QStringLiteral("SL"), .kind = FieldKind::Number});
    };
    // Values arrive as text, Decimal, QDate, int and null, so every conversion path is taken. Rows
    // with five values are padded with a null for SL.
    const QList<QVariantList> rows = {
        {QStringLiteral("b"), QStringLiteral("-12.345"), QStringLiteral("2024-03-05 10:20:30"), 3, QStringLiteral("T"),
         QVariant::fromValue(Decimal::fromText(u"0.000001"))},
        {QStringLiteral("A"), QVariant(), QDate(2024, 3, 5), QVariant(), QStringLiteral("F"), 7},
        {QStringLiteral("b"), QStringLiteral("2.5"), QVariant(), -4, QVariant(), QStringLiteral("-99999999.9999")},
        {QString(), QStringLiteral("0"), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), 0, QStringLiteral("T")},
        {QStringLiteral("A"), QStringLiteral("2.5"), QStringLiteral("2024-03-05"), 3, QStringLiteral("F"),
         QStringLiteral("1")},
        // A text like the row before's, then one only its letter case tells apart.
        {QStringLiteral("A"), QStringLiteral("1"), QVariant(), 1, QStringLiteral("F")},
        {QStringLiteral("a"), QStringLiteral("1"), QVariant(), 1, QStringLiteral("f")},
    };
    // compact takes all rows in one setTransientRows call, while own takes them one
    // appendTransientRow at a time.
    CachedDataSet compact, own;
    define(compact);
    define(own);
    compact.setTransientRows(rows);
    for (const QVariantList &row : rows)
        own.appendTransientRow(row);

    // Compares value, type, each role and flags of every cell plus the sums of both number fields,
    // so any difference in conversion or formatting fails.
    const auto sameAsOwn = [&](const char *step) {
        ASSERT_EQ(compact.rowCount(), own.rowCount()) << step;
        for (int r = 0; r < own.rowCount(); ++r) {
            EXPECT_EQ(compact.isTransient(r), own.isTransient(r)) << step;
            for (int f = 0; f < own.fieldCount(); ++f) {
                EXPECT_TRUE(FieldValues::same(compact.value(r, f), own.value(r, f))) << step << " " << r << ":" << f;
                EXPECT_EQ(compact.value(r, f).metaType(), own.value(r, f).metaType()) << step << " " << r << ":" << f;
                for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::CheckStateRole)})
                    EXPECT_EQ(compact.data(compact.index(r, f), role), own.data(own.index(r, f), role))
                        << step << " " << r << ":" << f << " role " << role;
                EXPECT_EQ(compact.flags(compact.index(r, f)), own.flags(own.index(r, f))) << step;
            }
        }
        for (int f : {1, 5})
            EXPECT_EQ(compact.sum(f), own.sum(f)) << step;
    };
    sameAsOwn("shown");
    // Each field is sorted both ways in turn, each sort starting from the order the last one left,
    // so stable ties must match as well.
    for (int f = 0; f < own.fieldCount(); ++f) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            compact.sort(f, order);
            own.sort(f, order);
            sameAsOwn("sorted");
        }
    }
    // Code may still change a shown row (a report's last touches): the rows then become rows of their own.
    compact.setValue(1, QStringLiteral("JE"), QStringLiteral("8.125"));
    own.setValue(1, QStringLiteral("JE"), QStringLiteral("8.125"));
    compact.appendTransientRow({QStringLiteral("合  计")}, 0);
    own.appendTransientRow({QStringLiteral("合  计")}, 0);
    // Index 3 now counts the total row inserted at 0, so this removes what was row 2 before.
    compact.deleteRow(3);
    own.deleteRow(3);
    sameAsOwn("edited");
    // Edits to shown rows never become pending writes.
    EXPECT_FALSE(compact.hasPendingUpdates());
}

// Thousands of codes and names, each met again later and some told apart only by letter case or
// a trailing blank: every row must give back its own text after the texts' table has grown.
TEST(CompactShownRows, GiveEachOfManyTextsBackAsSet)
{
    CompactRows rows({FieldKind::Text, FieldKind::Text});
    QList<QStringList> expected;
    for (int r = 0; r < 30000; ++r) {
        // 7919 and 12000 share no factor, so n runs through 0 to 11999 in scattered order, each
        // value coming back two or three times over 30000 rows. n % 3 chooses a lower-case
        // variant, a variant with a trailing blank, or no second text.
        const int n = (r * 7919) % 12000;
        QStringList row = {QStringLiteral("SP%1").arg(n, 6, 10, QLatin1Char('0')),
                           n % 3 == 0   ? QStringLiteral("sp%1").arg(n)
                           : n % 3 == 1 ? QStringLiteral("SP%1 ").arg(n)
                                        : QString()};
        rows.addRow();
        rows.setText(0, row[0]);
        // A null second text is never set, so the check below requires that column to stay null
        // rather than turn empty.
        if (!row[1].isNull())
            rows.setText(1, row[1]);
        expected.append(row);
    }
    ASSERT_EQ(rows.count(), expected.size());
    for (int r = 0; r < rows.count(); ++r) {
        ASSERT_EQ(rows.value(r, 0).toString(), expected[r][0]) << r;
        ASSERT_EQ(rows.value(r, 1).isNull(), expected[r][1].isNull()) << r;
        ASSERT_EQ(rows.value(r, 1).toString(), expected[r][1]) << r;
    }
}
