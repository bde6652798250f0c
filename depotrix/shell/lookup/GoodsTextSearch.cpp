/*
 * Builds SQL conditions for contains-searches on goods texts and lets the goods text index cut
 * down the rows first. On SQLite this is an FTS5 MATCH on BM_SP_TEXT; on the other engine it is an
 * ILIKE over the joined index texts. The index test is ANDed in front of the plain LIKE test, and
 * its parameter comes before the plain test's parameters, in placeholder order.
 */
#include "depotrix/shell/lookup/GoodsTextSearch.h"

#include "depotrix/shell/catalogue/GoodsTextIndex.h"

namespace {

constexpr qsizetype kTrigram = 3;

bool isAsciiAlnum(uint c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An FTS5 query for `text` as one phrase within `columns`: inside double quotes every character is
// literal to the query syntax (quotes are doubled), and the trigram tokenizer turns the phrase into
// its trigrams in a row, which is a substring test.
QString ftsPhrase(const QStringList &columns, const QString &text)
{
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    // Example: columns MC and TM with the text ab"c give {MC TM} : "ab""c".
    return u'{' + columns.join(u' ') + QStringLiteral("} : \"") + quoted + u'"';
}

} // namespace

bool goodsTextIndexServes(Engine engine, const QString &text)
{
    // Characters are counted as code points, so a character outside the Basic Multilingual Plane
    // counts once.
    const QList<uint> characters = text.toUcs4();
    if (engine == Engine::SQLite)
        return characters.size() >= kTrigram;
    qsizetype run = 0;
    for (const uint c : characters) {
        // Example: in "ab-12c" the "-" breaks the run, which then reaches three at "12c", so the
        // term is served; "a1中b2" never reaches three.
        run = isAsciiAlnum(c) ? run + 1 : 0;
        if (run >= kTrigram)
            return true;
    }
    return false;
}

SqlCondition goodsColumnContains(const SqlDialect &dialect, const QString &column, const QString &text)
{
    const SqlCondition plain{dialect.likeExpression(dialect.quoteIdentifier(column)),
                             {SqlDialect::containsPattern(text)}};
    return narrowedByGoodsTextIndex(dialect, plain, {column}, text);
}

SqlCondition narrowedByGoodsTextIndex(const SqlDialect &dialect, const SqlCondition &plain, const QStringList &columns,
                                      const QString &text, const QString &alias)
{
    if (plain.isEmpty() || !GoodsTextIndex::holds(columns) || !goodsTextIndexServes(dialect.engine(), text))
        return plain;
    SqlCondition narrowed;
    if (dialect.engine() == Engine::SQLite) {
        // With an alias the rowid is qualified, so the condition still names the goods table
        // inside a join.
        const QString rowid = alias.isEmpty() ? QStringLiteral("rowid")
                                              : dialect.quoteIdentifier(alias) + QStringLiteral(".rowid");
        narrowed.sql = rowid + QStringLiteral(" IN (SELECT rowid FROM BM_SP_TEXT WHERE BM_SP_TEXT MATCH ?)");
        narrowed.params << ftsPhrase(columns, text);
    } else {
        narrowed.sql = u'(' + GoodsTextIndex::joinedTexts(dialect, alias) + QStringLiteral(") ILIKE ? ESCAPE '\\'");
        narrowed.params << SqlDialect::containsPattern(text);
    }
    narrowed.sql += QStringLiteral(" AND (") + plain.sql + u')';
    narrowed.params += plain.params;
    return narrowed;
}
