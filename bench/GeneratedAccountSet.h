#pragma once

#include "depotrix/documents/posting/PostingTarget.h"

#include <QString>

class Database;

// A large account set for the benchmarks: the real tables and initial rows of a new account set, then
// `goods` goods items (every fifth costed by batch, "A"), `warehouses` warehouses and one stock row per
// warehouse and goods item. Written in one transaction with multi-row prepared inserts.
struct AccountSetSize {
    int goods = 100'000;
    int warehouses = 2;
};

namespace GeneratedAccountSet {

void fill(Database &db, const AccountSetSize &size);

// The code of goods item `index` (0-based) and whether it is costed by batch.
QString goodsCode(int index);
bool isBatchGoods(int index);
// The batch every generated stock row of batch goods holds.
QString openingBatch();

// A saved, unaudited document of `lines` lines on distinct goods from `firstGoods` on, in warehouse
// "01". Stock-in lines bring batch goods in under a new batch (new stock rows); stock-out lines take
// 5 of each item's opening stock, from its opening batch.
void addDocument(Database &db, const PostingTarget &target, const QString &id, int firstGoods, int lines);

} // namespace GeneratedAccountSet
