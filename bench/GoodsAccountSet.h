#pragma once

#include <QString>

class Database;

// A goods list for the picker benchmarks: the real tables of a new account set, then `goods` goods
// items in one category, named from a few hundred Chinese brand and product words so that their
// pinyin initials repeat the way a real list's do, each with a bar code. The goods text index is
// built once after the rows are in, as an upgrade of an existing account set builds it.
namespace GoodsAccountSet {

void fill(Database &db, int goods);

// The terms searched, the same on both engines.
QString initialsTerm();      // three letters
QString shortInitialsTerm(); // two letters: below the trigram index
QString nameTerm();          // three Chinese characters

} // namespace GoodsAccountSet
