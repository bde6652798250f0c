#pragma once

#include "depotrix/shell/lookup/PagedQuery.h"
#include "depotrix/shell/lookup/SearchFilter.h"

#include "common/SqlCondition.h"

#include <QString>

class Database;
class SqlDialect;

// The stock of every listed goods item (alias S) in one warehouse or in all of them, as the
// goods-with-stock picker shows it. In a warehouse where stock may not go negative only goods with
// positive stock rows there are listed, their SL summing those rows; otherwise every enabled goods
// item of the category is listed with its signed sum, empty without a stock row.
struct GoodsStockScope {
    // "@@DHD@@" for every warehouse.
    static const QString kAllWarehouses;

    QString warehouse;
    bool allowsNegativeStock = false;
    QString category;             // tree node data; "%" lists every category
    SearchFilter filter;          // its alias must be "S"
    SqlCondition warehouseRights; // " and CKBM in (...)" for the stock rows the operator may see
};

// SELECT `select` FROM BM_SP S ... WHERE <scope> `extra` [ORDER BY S.BM], every value bound.
SqlStatement goodsStockStatement(const SqlDialect &dialect, const GoodsStockScope &scope, const QString &select,
                                 const SqlCondition &extra = {}, bool ordered = true);

// One page of goods with stock (every goods when state.pageSize is 0). A later page starts after
// the largest code of the pages before, so each page is one indexed range; the counts come from one
// count query. Returns the statement that reads the page.
SqlStatement goodsStockPage(Database &db, const GoodsStockScope &scope, PageState &state);
