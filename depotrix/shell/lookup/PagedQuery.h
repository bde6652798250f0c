#pragma once

#include "common/SqlCondition.h"

#include <QSqlQuery>
#include <QString>

class CachedDataSet;
class Database;
class SqlDialect;

// One table read a page at a time in key order. Table, key and column names are checked as plain
// identifiers before they reach the SQL; the condition carries its values bound.
struct PagedQuery {
    QString table;
    QString key;                          // unique, so pages never overlap
    QString columns = QStringLiteral("*");  // "*" or a comma-separated list of column names
    SqlCondition where;
};

// Held by each paged form. pageSize 0 reads everything at once.
struct PageState {
    int pageSize = 0;
    int page = 1;
    int pageCount = 0;
    int recordCount = 0;
};

struct PagedRows {
    SqlStatement statement;  // what was run, for a dataset that loads it itself
    QSqlQuery rows;          // executed, positioned before the first row
};

// The statement for one page (no database access).
SqlStatement pagedStatement(const SqlDialect &dialect, const PagedQuery &query, int pageSize, int page);

// Runs the page `state.page` and fills the counts. With rows and a page size, the counts come from
// one count query; with no row both are 0; unpaged, they stay as they were. A page past the end
// (rows deleted since the page number was chosen) moves to the last page instead of showing none.
PagedRows openPagedQuery(Database &db, const PagedQuery &query, PageState &state);
// The same, loading the page into a form's dataset.
void loadPage(Database &db, CachedDataSet &dataSet, const PagedQuery &query, PageState &state);
