#pragma once

#include <QString>
#include <QStringList>

enum class Engine { SQLite, PostgreSQL };

// Column kinds of the table catalogue, mapped to each engine's types.
enum class ColumnKind { Text, Memo, Integer, Number, DateTime, Blob, Boolean, AutoIncrement };

// What really differs between SQLite and PostgreSQL, decided once.
class SqlDialect {
public:
    explicit SqlDialect(Engine engine) : m_engine(engine) {}
    Engine engine() const { return m_engine; }

    // The database's local "now" as a timestamp expression.
    QString nowExpression() const;
    // The day ("yyyy-MM-dd") and the month ("yyyy-MM") of a date column as text, for grouping.
    QString dayText(const QString &column) const;
    QString yearMonthText(const QString &column) const;
    // A date-time column as the text "yyyy-MM-dd HH:mm:ss" SQLite keeps it in, for a result of many
    // rows: that text is read digit by digit, where PostgreSQL's driver makes each timestamp a local
    // QDateTime through a format parser and the time zone, several times the cost of the row.
    QString dateTimeText(const QString &column) const;
    // " LIMIT n" (both engines read the same text; kept here so every paged query says it one way).
    QString limitClause(int rows, int offset = 0) const;
    // Column type for CREATE TABLE. Text columns compare without regard to letter case on both engines.
    QString columnType(ColumnKind kind, int width = 0, int decimals = 0) const;
    // "the column still holds the bound value", exactly and for a value that is not null (a null one
    // is "IS NULL"): text with its letter case, a number as the exact decimal that was read (SQLite
    // keeps REAL, read back rounded to six places), a date-time to the second. `column` is quoted.
    QString holdsValue(const QString &column, ColumnKind kind) const;
    // `expression` as it is to be stored in a number column of `places` decimals. SQLite keeps the
    // column as binary floating point: rounding there stores what a bound exact number would, so
    // repeated increments leave no drift behind; PostgreSQL's numeric column rounds by itself.
    QString storedNumber(const QString &expression, int places) const;
    // Sums of a number column in whole units of its scale ("(KCSL * 10000)::int8"): PostgreSQL adds
    // whole numbers far faster than numerics, exactly, as the column holds no finer digits; a sum of
    // them reads back as a count of units. SQLite sums the column as stored.
    bool sumsInScaledUnits() const { return m_engine == Engine::PostgreSQL; }
    QString summand(const QString &column, int scale) const;
    // What a SELECT appends to lock the rows it reads until the commit, for an update to come
    // (" FOR UPDATE") or against a delete (" FOR KEY SHARE"). Empty on SQLite, whose write
    // transaction (BEGIN IMMEDIATE) holds the whole file already.
    QString lockForUpdate() const;
    QString lockAgainstDelete() const;
    // Whether a query read once, front to back, is best set forward-only. SQLite's driver then keeps
    // only the current row instead of a copy of every row read so far; PostgreSQL's would hand such a
    // query over row by row, each row a result of its own, which costs far more than one result.
    bool readsForwardOnly() const { return m_engine == Engine::SQLite; }
    // Whether date-times come back as text (SQLite stores them as "yyyy-MM-dd HH:mm:ss"), so a column
    // of a result can only be told a date-time by its values.
    bool keepsDateTimesAsText() const { return m_engine == Engine::SQLite; }
    // Case-insensitive LIKE with '\' as the escape character, e.g. "BM LIKE ? ESCAPE '\'".
    QString likeExpression(const QString &column) const;
    // "INSERT INTO table (columns) VALUES (?, ...)" that does nothing when a row with the same key
    // already exists, also one another session has just inserted: two sessions may both create a
    // row they need without either failing on a duplicate key. The key columns must be the table's
    // primary key or a unique index. Identifiers are checked; throws DbError for others.
    QString insertIfMissing(const QString &table, const QStringList &columns, const QStringList &keyColumns) const;

    // "name" quoted, after checking it is a plain identifier; throws DbError otherwise.
    QString quoteIdentifier(const QString &name) const;
    static bool isPlainIdentifier(const QString &name);
    // User text made literal inside a LIKE pattern ('%', '_' and '\' escaped).
    static QString escapeLike(const QString &text);
    // '%text%' with the text escaped.
    static QString containsPattern(const QString &text);
    static QString startsWithPattern(const QString &text);

private:
    Engine m_engine;
};
