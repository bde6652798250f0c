#pragma once

#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/Progress.h"

// Builds the tables and initial rows of a new account set from the catalogue. Each step reports its
// own failures through `messages` and asks whether to go on with the next table.
namespace AccountSetBuilder {

// Goods, partners and their categories: the demonstration data a formal account set starts without.
bool isDemoOnlyTable(const QString &table);

// Drops and creates every table in use, in catalogue order, then the fixed indexes and, when cmMax > 0,
// the size columns (both allowed to fail). A table that cannot be created asks "...继续吗？"; No
// ends with false. What was created stays. `progress` (may be null) follows the tables; a cancel there
// ends with false and creates nothing.
bool createTables(Database &db, const TableCatalogue &catalogue, int cmMax, MessageSink &messages,
                  Progress *progress = nullptr);

// Appends the initial rows of `dataFolder` to every table in use except the catalogue copies (a
// formal account set also skips the demo-only tables), then copies the catalogue into GG_TB_ZB/GG_TB_MX.
// The shipped report templates are not among the rows: the account set's setup stores them afterwards.
// A table that fails asks whether to go on; No ends with false before the copy, and so does a cancel
// in `progress` (may be null), which follows the tables.
bool inputData(Database &db, const TableCatalogue &catalogue, bool demo, const QString &dataFolder,
               MessageSink &messages, Progress *progress = nullptr);

// Replaces GG_TB_ZB/GG_TB_MX with the catalogue.
void copyCatalogue(Database &db, const TableCatalogue &catalogue);

} // namespace AccountSetBuilder
