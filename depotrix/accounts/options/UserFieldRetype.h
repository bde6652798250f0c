#pragma once

#include <QStringList>

class Database;

// The detail tables whose user-defined fields follow GG_ZD, in the order they are retyped.
QStringList userFieldTables();

// Gives the user-defined fields of the detail tables the type, width and decimals saved in GG_ZD,
// keeping their values, and records the new types in the catalogue copy GG_TB_MX. Runs in one
// transaction: a value that the new type cannot hold (a text that is no number, a number too wide)
// or any failing statement throws DbError and leaves every table as it was. A table that lacks a
// field, or is missing, is passed over.
void retypeUserFields(Database &db);
