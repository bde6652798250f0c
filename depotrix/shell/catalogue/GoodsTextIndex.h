#pragma once

#include <QString>
#include <QStringList>

class Database;
class SqlDialect;

// The index that serves "contains" searches over the goods texts. A B-tree cannot answer
// `LIKE '%x%'`, so each engine gets a trigram index: on PostgreSQL a pg_trgm GIN index over the
// texts joined into one expression, on SQLite an FTS5 trigram table with BM_SP as its external
// content, kept in step by triggers. Both only narrow the rows: the search still tests the plain
// LIKE on each row, so its results are those of a scan.
namespace GoodsTextIndex {

inline const QString kName = QStringLiteral("BM_SP_TEXT"); // the index (PostgreSQL) or the FTS5 table (SQLite)

// The goods columns the index holds, which are every column a goods search field names.
const QStringList &columns();
bool holds(const QStringList &searched);

// PostgreSQL: the indexed expression, its columns prefixed with `alias` when given. A query must
// repeat it exactly for the planner to use the index.
QString joinedTexts(const SqlDialect &dialect, const QString &alias = {});

// Creates what is missing: on PostgreSQL the pg_trgm extension (when the login may) and the index;
// on SQLite the FTS5 table, filled from BM_SP, and its triggers. A table BM_SP made anew (which
// dropped the old triggers) gets a fresh FTS5 table. Creating the index may fail (no BM_SP yet, no
// right to create the extension); the searches then scan, with the same results.
void ensure(Database &db);
// SQLite: fills the FTS5 table again from BM_SP. Its rows are tied to BM_SP's row numbers, which
// VACUUM (compaction, and the copy a backup makes) may renumber; PostgreSQL needs nothing.
void rebuild(Database &db);
// True when the engine's index is in place.
bool exists(Database &db);

} // namespace GoodsTextIndex
