// The stored names of the catalogue's tables and columns and the special-right keys as constants,
// written at build time from catalogue/tables.txt and the special rights a new account set gets
// (catalogue/ShareDATA/GG_QX.csv):
//     tbl::BM_SP        a table of the catalogue
//     col::SPBM         a column some created table has (one constant however many tables share it)
//     rightkey::SEE_CB  the key (GG_QX.ZJF) of a special right
// Code names a stored table, column or right key through them, so a misspelt name fails to compile. SQL statement
// texts keep the names as text, and columns no table creates (aliases and computed columns of a query)
// stay text too.
#pragma once

#include <depotrix_catalogue_names.h>
