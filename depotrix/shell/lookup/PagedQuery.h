#pragma once

#include "common/SqlCondition.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

class CachedDataSet;
class Database;
class SqlDialect;

// One table read a page at a time in key order. Table, key and column names are checked as plain
// identifiers before they reach the SQL; the condition carries its values bound.
struct PagedQuery {
    QString table;
    QString key;                           // unique, so pages never overlap
    QString columns = QStringLiteral("*"); // "*" or a comma-separated list of column names
    SqlCondition where;
};

// The page a form last loaded: the list it belongs to (its count statement) and its first and last
// key. A step to the next or prior page of the same list continues from these keys, with the counts
// of that list, instead of counting the whole list and skipping every row before the page again.
struct LoadedPage {
    SqlStatement list;
    int pageSize = 0;
    int page = 0;
    QVariant firstKey;
    QVariant lastKey;
};

// Held by each paged form. pageSize 0 reads everything at once.
struct PageState {
    int pageSize = 0;
    int page = 1;
    int pageCount = 0;
    int recordCount = 0;
    LoadedPage loaded{}; // only loadPage fills it; empty, every page is counted and offset
};

struct PagedRows {
    SqlStatement statement; // what was run, for a dataset that loads it itself
    QSqlQuery rows;         // executed, positioned before the first row
};

// Counts the rows of a paged list again (a save added or removed some); the page and its rows stay.
void recountPages(Database &db, const PagedQuery &query, PageState &state);

// The statement for one page (no database access).
SqlStatement pagedStatement(const SqlDialect &dialect, const PagedQuery &query, int pageSize, int page);

// Runs the page `state.page` and fills the counts. With rows and a page size, the counts come from
// one count query; with no row both are 0; unpaged, they stay as they were. A page past the end
// (rows deleted since the page number was chosen) moves to the last page instead of showing none.
PagedRows openPagedQuery(Database &db, const PagedQuery &query, PageState &state);
// The same, loading the page into a form's dataset. A step to the page next to the one loaded before
// (same list and page size) reads from that page's keys and keeps its counts; any other page, and a
// step that finds no row left, counts again.
void loadPage(Database &db, CachedDataSet &dataSet, const PagedQuery &query, PageState &state);
