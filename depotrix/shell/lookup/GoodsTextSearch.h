#pragma once

#include "common/SqlCondition.h"
#include "common/SqlDialect.h"

#include <QString>
#include <QStringList>

// Contains-searches over the goods texts, narrowed by the goods text index (see GoodsTextIndex)
// where it can serve the term. `plain` is the search itself (a LIKE test of `columns`); it stays in
// the condition, so the index only decides how few rows are tested, never which rows match.
SqlCondition narrowedByGoodsTextIndex(const SqlDialect &dialect, const SqlCondition &plain, const QStringList &columns,
                                      const QString &text, const QString &alias = {});

// "`column` of BM_SP contains `text`" (any row with a value when `text` is empty), narrowed the same way.
SqlCondition goodsColumnContains(const SqlDialect &dialect, const QString &column, const QString &text);

// Whether the engine's trigram index can narrow a search for `text`. SQLite's FTS5 trigram table
// finds nothing for a term of fewer than three characters, Chinese or Latin alike; pg_trgm in a
// database with LC_CTYPE 'C' takes its trigrams from runs of ASCII letters and digits only, so a
// term without three of them in a row would read the whole index. Such terms are scanned.
bool goodsTextIndexServes(Engine engine, const QString &text);
