/*
 * Turns each difference between SQLite and PostgreSQL into SQL text, chosen by the one engine
 * fixed at construction. Most methods return a fragment the caller splices into its own statement,
 * with values left as '?' markers to bind. Every table and column name in insertIfMissing passes
 * through quoteIdentifier. The LIKE helpers escape user text with the same '\' that likeExpression
 * declares as ESCAPE. On SQLite, date-times are read as "yyyy-MM-dd HH:mm:ss" text and numbers as
 * REAL, which shapes the day, month, comparison and rounding fragments.
 */
#include "common/SqlDialect.h"

#include "common/DbError.h"

#include <QRegularExpression>

QString SqlDialect::nowExpression() const
{
    // Both forms are local time to the second; the SQLite one yields the same text form that
    // stored date-times use.
    return m_engine == Engine::SQLite ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')")
                                      : QStringLiteral("LOCALTIMESTAMP(0)");
}

QString SqlDialect::dayText(const QString &column) const
{
    // On SQLite the stored text begins with the date, so its first 10 characters are the day and
    // its first 7 the month.
    return m_engine == Engine::SQLite ? QStringLiteral("substr(%1, 1, 10)").arg(column)
                                      : QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(column);
}

QString SqlDialect::yearMonthText(const QString &column) const
{
    return m_engine == Engine::SQLite ? QStringLiteral("substr(%1, 1, 7)").arg(column)
                                      : QStringLiteral("to_char(%1, 'YYYY-MM')").arg(column);
}

QString SqlDialect::dateTimeText(const QString &column) const
{
    // SQLite already holds the text form, so the column is returned as it is.
    return m_engine == Engine::SQLite ? column : QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(column);
}

QString SqlDialect::limitClause(int rows, int offset) const
{
    // Negative row counts become 0, and OFFSET appears only when positive: (50, 100) gives " LIMIT
    // 50 OFFSET 100", while (50, 0) gives " LIMIT 50".
    QString clause = QStringLiteral(" LIMIT %1").arg(qMax(0, rows));
    if (offset > 0)
        clause += QStringLiteral(" OFFSET %1").arg(offset);
    return clause;
}

QString SqlDialect::columnType(ColumnKind kind, int width, int decimals) const
{
    const bool lite = m_engine == Engine::SQLite;
    switch (kind) {
    case ColumnKind::Text:
        // A width below 1 is raised to 1.
        return lite ? QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(qMax(1, width)) : QStringLiteral("citext");
    case ColumnKind::Memo:
        return lite ? QStringLiteral("TEXT COLLATE NOCASE") : QStringLiteral("citext");
    case ColumnKind::Integer:
    case ColumnKind::Boolean:
        return QStringLiteral("INTEGER");
    case ColumnKind::Number:
        // A width of 0 or less falls back to 18 digits, so (Number, 0, 4) gives "numeric(18,4)" on
        // PostgreSQL.
        return lite ? QStringLiteral("REAL")
                    : QStringLiteral("numeric(%1,%2)").arg(width > 0 ? width : 18).arg(qMax(0, decimals));
    case ColumnKind::DateTime:
        return lite ? QStringLiteral("TEXT") : QStringLiteral("timestamp(0)");
    case ColumnKind::Blob:
        return lite ? QStringLiteral("BLOB") : QStringLiteral("bytea");
    case ColumnKind::AutoIncrement:
        return lite ? QStringLiteral("INTEGER") : QStringLiteral("serial");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString SqlDialect::holdsValue(const QString &column, ColumnKind kind) const
{
    const bool lite = m_engine == Engine::SQLite;
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo:
        // The columns themselves compare without regard to case; a change of case is a change too.
        return lite ? column + QStringLiteral(" = ? COLLATE BINARY")
                    : QStringLiteral("CAST(%1 AS text) = ?").arg(column);
    case ColumnKind::Number:
        // The stored REAL is rounded to six places and compared with the bound text read as REAL,
        // so a decimal that was read back rounded compares equal to itself.
        return lite ? QStringLiteral("round(%1, 6) = CAST(? AS REAL)").arg(column) : column + QStringLiteral(" = ?");
    case ColumnKind::DateTime:
        // An older row may hold a date alone; it reads as that day's midnight.
        return lite ? QStringLiteral("datetime(%1) = ?").arg(column) : column + QStringLiteral(" = ?");
    case ColumnKind::Integer:
    case ColumnKind::Boolean:
    case ColumnKind::Blob:
    case ColumnKind::AutoIncrement:
        break;
    }
    return column + QStringLiteral(" = ?");
}

QString SqlDialect::storedNumber(const QString &expression, int places) const
{
    // With places 2, "x + ?" becomes "round(x + ?, 2)".
    return m_engine == Engine::SQLite ? QStringLiteral("round(%1, %2)").arg(expression).arg(places) : expression;
}

QString SqlDialect::summand(const QString &column, int scale) const
{
    // Each scale digit multiplies by 10: with scale 4 the factor is 10000, and 1.2345 is summed as
    // 12345.
    if (!sumsInScaledUnits())
        return column;
    qint64 units = 1;
    for (int i = 0; i < scale; ++i)
        units *= 10;
    return QStringLiteral("(%1 * %2)::int8").arg(column).arg(units);
}

QString SqlDialect::lockForUpdate() const
{
    return m_engine == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
}

QString SqlDialect::lockAgainstDelete() const
{
    return m_engine == Engine::PostgreSQL ? QStringLiteral(" FOR KEY SHARE") : QString();
}

QString SqlDialect::likeExpression(const QString &column) const
{
    // SQLite's LIKE already ignores ASCII case; on PostgreSQL citext columns do, and ILIKE covers
    // expressions that are not citext.
    return m_engine == Engine::SQLite ? column + QStringLiteral(" LIKE ? ESCAPE '\\'")
                                      : column + QStringLiteral(" ILIKE ? ESCAPE '\\'");
}

QString SqlDialect::insertIfMissing(const QString &table, const QStringList &columns,
                                    const QStringList &keyColumns) const
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << quoteIdentifier(column);
    QStringList keys;
    for (const QString &column : keyColumns)
        keys << quoteIdentifier(column);
    // One '?' per column, so columns {A, B} with key {A} give VALUES (?, ?) ON CONFLICT ("A"),
    // which PostgreSQL quotes as "a".
    const QStringList marks(columns.size(), QStringLiteral("?"));
    // Both engines read the same clause (SQLite since 3.24); it stays here so every such insert says
    // it one way.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO NOTHING")
        .arg(quoteIdentifier(table), quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
             keys.join(QStringLiteral(", ")));
}

bool SqlDialect::isPlainIdentifier(const QString &name)
{
    // Anchored on the whole text: '$' alone would also match before a final line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]{0,62}")));
    // The pattern allows a letter or underscore followed by up to 62 more characters, so 1 to 63
    // in all.
    return pattern.match(name).hasMatch();
}

QString SqlDialect::quoteIdentifier(const QString &name) const
{
    // Any name outside that pattern throws before it reaches SQL text.
    if (!isPlainIdentifier(name))
        throw DbError(QStringLiteral("无效的名称：%1").arg(name));
    // PostgreSQL folds unquoted names to lower case; quoting the lower-case form keeps quoted and
    // unquoted references to one column the same.
    return u'"' + (m_engine == Engine::PostgreSQL ? name.toLower() : name) + u'"';
}

QString SqlDialect::escapeLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    // Each '%', '_' and '\' gains a leading '\', so "5%_a" becomes "5\%\_a".
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

QString SqlDialect::containsPattern(const QString &text)
{
    // "5%" becomes "%5\%%", which matches any text containing "5%".
    return u'%' + escapeLike(text) + u'%';
}

QString SqlDialect::startsWithPattern(const QString &text)
{
    return escapeLike(text) + u'%';
}
