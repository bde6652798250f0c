#pragma once

#include "depotrix/shell/data/DataField.h"
#include "depotrix/shell/data/RowStore.h"

#include <Qt>
#include <QVector>

// The order a client-side sort puts the rows in by one field: stable, nulls first when ascending,
// numbers and date-times by value, texts without regard to letter case as the databases order codes.
// Element i is the row that comes i-th.
QVector<int> sortedRowOrder(const RowStore &rows, int field, FieldKind kind, Qt::SortOrder order);
