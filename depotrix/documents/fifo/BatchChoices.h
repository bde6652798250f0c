#pragma once

#include "depotrix/documents/fifo/FifoAllocation.h"

#include <optional>

class CachedDataSet;
class Database;

// The rows of the batch picker: the batches of `goods` in stock in `warehouse`, oldest first, as
// 批号 PH and 数量 KCSL, with the cost CBJJ kept in a hidden field. Rows are never written.
void loadBatchChoices(Database &db, CachedDataSet &rows, const QString &warehouse, const QString &goods);

// The batch on `row` with its cost as stock holds it (even 0); nothing for no row or a row without
// a batch number.
std::optional<BatchStock> batchChoiceAt(const CachedDataSet &rows, int row);
