#pragma once

#include <QString>

class Database;

// A stocktake's warehouse for the benchmarks: the real tables of a new account set, one warehouse
// "01", one handler and 10,000 goods holding 20,000 stock rows there. Two goods in five are costed at
// the moving average (one row each), the others by batch: two in five hold three batches, one in five
// two. Written in one transaction with multi-row prepared inserts.
namespace StocktakeAccountSet {

constexpr int kGoods = 10'000;

void fill(Database &db);

// How many stock rows the warehouse holds.
int stockRows();
QString warehouse();
QString handler();

} // namespace StocktakeAccountSet
