#pragma once

#include "depotrix/documents/fifo/FifoAllocation.h"

#include <optional>

class Database;

// The stock rows of `goods` in `warehouse` with stock above 0, oldest batch first.
QList<BatchStock> batchesInStock(Database &db, const QString &warehouse, const QString &goods);

// The cost CBJJ of one stock row, nothing when the row does not exist.
std::optional<Decimal> batchCost(Database &db, const QString &warehouse, const QString &goods, const QString &batch);

// The goods' own price BM_SP.DJ, the fallback of a cost that stock cannot give (0 for unknown goods).
Decimal goodsPrice(Database &db, const QString &goods);
