#pragma once

#include <QString>

class Database;

// The account set of the period report benchmarks: 20,000 goods, 20 warehouses (four parents "01"
// to "04", each with four leaves "0101" to "0404") and `lines` audited document lines of all seven
// stock-moving kinds over 2023 and 2024, about 20 lines per document in leaf warehouses. Opening stock
// is entered in 2023 only, so a 2024 range reads both years (opening stock before D1 from 1899 on).
// Written in one transaction with multi-row prepared inserts, then analysed.
namespace PeriodAccountSet {

constexpr int kGoods = 20'000;

// DEPOTRIX_BENCH_LINES, or 1,000,000.
int lineCount();

void fill(Database &db, int lines);

// The leaf warehouse of the leaf cases.
QString leafWarehouse();

} // namespace PeriodAccountSet
