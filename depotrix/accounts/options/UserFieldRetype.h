#pragma once

#include <QStringList>

class Database;

// The detail tables whose user-defined fields follow GG_ZD, in the order they are retyped.
QStringList userFieldTables();

// Gives the user-defined fields DEF1..DEF5 of the detail tables the type, width and decimals saved in
// GG_ZD, keeping their values, and records the new types in the catalogue copy GG_TB_MX. A GG_ZD row
// naming any other column is refused before anything is touched. Runs in one transaction: a value
// that the new type would change (a text that is no number, a number with too many whole digits or
// decimals) or any failing statement throws DbError, naming the field and the value, and leaves
// every table as it was. A table that lacks a field, or is missing, is passed over.
void retypeUserFields(Database &db);
