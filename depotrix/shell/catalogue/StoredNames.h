// The stored names of the catalogue's tables and columns as constants, written at build time from
// catalogue/tables.txt:
//     tbl::BM_SP     a table of the catalogue
//     col::SPBM      a column some created table has (one constant however many tables share it)
// Code names a stored table or column through them, so a misspelt name fails to compile. SQL statement
// texts keep the names as text, and columns no table creates (aliases and computed columns of a query)
// stay text too.
#pragma once

#include <depotrix_catalogue_names.h>
