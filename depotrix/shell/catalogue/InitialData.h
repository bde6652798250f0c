#pragma once

#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "common/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

// The rows a new account set starts with: one UTF-8 CSV file per table ("<table>.csv", a header line
// of column names, then one line per row). An empty field is NULL, except in a text column, where it
// is the empty text; "\N" is NULL everywhere; a blob field holds Base64.
namespace InitialData {

// The initial data compiled into the program.
QString shippedFolder();
// Writes the shipped files that `folder` lacks into it, so that an installation can change them.
void installMissing(const QString &folder);

struct CsvTable {
    QStringList header;
    QList<QStringList> rows;
};
// Reads RFC 4180 text (quoted fields may hold commas, quotes doubled and line breaks). Throws DbError.
CsvTable parseCsv(const QString &text);

// Appends the rows of `folder`/<table>.csv to the table, copying each field into the table's column
// of the same name (fields without a column are left out), in one transaction. Returns false when
// there is no file. Throws DbError.
bool loadTable(Database &db, const CatalogueTable &table, const QString &folder);

} // namespace InitialData
