#pragma once

#include "common/Database.h"

namespace testsupport {

// Gives an empty database every table of a new account set, with the shipped initial rows (demo =
// also the demonstration goods, partners and categories) and the catalogue copy: on SQLite copied from
// the one this test program built first, on PostgreSQL built. Throws on failure.
void createAccountSetSchema(Database &db, bool demo = false);

} // namespace testsupport
