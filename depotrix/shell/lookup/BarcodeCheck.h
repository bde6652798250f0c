#pragma once

#include <QString>

class CachedDataSet;
class Database;
class IniFile;
class MessageSink;

// The bar-code library: an SQLite file with a table CodeBar (bar code in TM, further goods columns
// named as in BM_SP), named by Default.ini [Public] CodeBarStorage. A bare file name lies in the data
// folder of the program folder; a name without extension gets ".db". Empty when the setting is empty.
QString barcodeLibraryPath(const IniFile &settings, const QString &programFolder);

// Checks a bar code typed into row `row` of a goods dataset of `table` (BM_SP). Returns true when the
// caller must not store the typed bar code itself: either the user withdrew it after being told another
// goods item uses it, or the library knew it and its row (bar code, name, unit, attributes, price)
// has been copied into the goods row. The library never changes the goods code, category or flags.
// A missing or unreadable library counts as one that does not know the bar code.
bool checkBarcode(Database &db, CachedDataSet &goods, int row, const QString &table, const QString &barcode,
                  MessageSink &messages, const QString &libraryPath);
