/*
 * Sorts console text by its leading word into statement, query, expression or nothing. It also
 * scans SQL for a second statement, passing over comments and quoted text so that a ';' inside
 * them does not count.
 */
#include "depotrix/shell/tools/ConsoleInput.h"

#include <QStringList>

ConsoleInputKind classifyConsoleInput(const QString &input)
{
    const QString text = input.trimmed().toLower();
    if (text.isEmpty())
        return ConsoleInputKind::Nothing;
    static const QStringList statementWords = {QStringLiteral("update"), QStringLiteral("delete"),
                                               QStringLiteral("insert"), QStringLiteral("alter"),
                                               QStringLiteral("drop")};
    // Only the prefix is compared, so any text that begins with one of these letter runs counts as
    // a statement.
    for (const QString &word : statementWords)
        if (text.startsWith(word))
            return ConsoleInputKind::Statement;
    if (text.startsWith(QLatin1String("select")))
        return ConsoleInputKind::Query;
    return ConsoleInputKind::Expression;
}

bool holdsSeveralStatements(const QString &sql)
{
    bool afterSeparator = false;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == u'-' && next == u'-') {
            // The loop stops on the newline, which the outer ++i then passes; a comment without a
            // newline runs to the end.
            while (i < n && sql.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && next == u'*') {
            // Comments nest on PostgreSQL; counting them makes no difference on SQLite, where an
            // inner "/*" is plain comment text.
            int depth = 1;
            for (i += 2; i < n && depth > 0; ++i) {
                if (sql.at(i) == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
                    ++depth;
                    ++i;
                } else if (sql.at(i) == u'*' && i + 1 < n && sql.at(i + 1) == u'/') {
                    --depth;
                    ++i;
                }
            }
            // The inner loop leaves i one past the closing '/'. Stepping back lets the outer ++i
            // land there, and an unclosed comment still ends the scan.
            --i;
            continue;
        }
        if (c == u';') {
            afterSeparator = true;
            continue;
        }
        if (c.isSpace())
            continue;
        // This is checked before quotes, so a literal or quoted name that opens a second statement
        // still counts.
        if (afterSeparator)
            return true;
        if (c == u'\'' || c == u'"') {
            // A doubled quote stays inside the literal or name; in PostgreSQL's E'...' literals a
            // backslash escapes the next character as well.
            const bool escapes = c == u'\'' && i > 0 && (sql.at(i - 1) == u'E' || sql.at(i - 1) == u'e');
            for (++i; i < n; ++i) {
                if (escapes && sql.at(i) == u'\\') {
                    ++i;
                } else if (sql.at(i) == c) {
                    // In 'it''s' the doubled quote is skipped and the scan stops on the final
                    // quote, which the outer ++i passes. An unclosed literal runs to the end and
                    // the result is false.
                    if (i + 1 < n && sql.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
            }
        }
    }
    return false;
}
