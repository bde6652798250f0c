#pragma once

#include "common/SqlCondition.h"
#include "common/SqlDialect.h"
#include "depotrix/shell/session/OperatorRights.h"

#include <QDate>
#include <QString>

// The filters every report shares, as SQL fragments with their values bound. Each fragment starts
// with " and " (or is empty), so a report appends it to a where clause it has opened.

// The warehouse choice on `field` (a column of the query, "Z.CKBM"): a chosen code k matches k and
// its sub-warehouses (codes beginning with k), without a rights test; "%" (全部) limits the rows to
// the operator's warehouse rights (nothing for the administrator, no rows without any right).
SqlCondition warehouseFilter(const SqlDialect &dialect, const OperatorRights &state, const QString &warehouseKey,
                             const QString &field);

// The opposite of a chosen warehouse k on `field`: neither k nor one of its sub-warehouses (an empty
// field is neither). "%" adds nothing.
SqlCondition outsideWarehouseFilter(const SqlDialect &dialect, const QString &warehouseKey, const QString &field);

// The category choice on the goods code `goodsField`: the goods of category c and its sub-categories;
// "%" adds nothing.
SqlCondition categoryFilter(const SqlDialect &dialect, const QString &categoryKey, const QString &goodsField);
// The same on a goods table's own category column (BM_SP.LB).
SqlCondition categoryColumnFilter(const SqlDialect &dialect, const QString &categoryKey, const QString &categoryField);

// Days `from` to `to` on a date column, both included: ">= 'from 00:00:00'" and "<= 'to 23:59:59'".
SqlCondition dayRangeFilter(const QString &field, const QDate &from, const QDate &to);
// The calendar year: ">= 'Y-01-01 00:00:00'" and "< '(Y+1)-01-01 00:00:00'".
SqlCondition yearFilter(const QString &field, int year);

// Appends a fragment's text and values to a statement.
void appendFragment(SqlStatement &statement, const SqlCondition &fragment);
