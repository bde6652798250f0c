#pragma once

#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/excel/SheetReader.h"

#include <QList>
#include <QString>
#include <QVariant>

class Database;

// The file kinds of the table export and import, in the order the dialog offers them.
enum class TableFileKind { Dbf = 0, Excel = 1, Sqlite = 2 };

// The rows of one table on their way between the account set and a file. Values: QString, qlonglong,
// Decimal, QDateTime, QByteArray, bool, or null.
struct TableRows {
    QStringList columns;
    QList<QVariantList> rows;
};

// folder/T.dbf, folder/T.xlsx or folder/T.db, whether or not the folder ends with a separator.
QString tableFileName(const QString &folder, const QString &table, TableFileKind kind);

// Plain passwords never leave the account set nor enter it from a file.
bool isPasswordColumn(const QString &table, const QString &column);
// Whether importing the table is the administrator's alone. Others with the right to import bring
// in business data only: the basic, business, stock and opening tables of the shipped catalogue, but
// not the employees and rights groups, which hold passwords, rights and login names. Every other
// table (settings, print formats, field definitions, import mappings, numbering, the log, the
// catalogue copy) shapes what every operator sees or does, and a table unknown to the catalogue is
// no one's to import: decided by what is allowed, so a table added later is the administrator's.
bool onlyAdministratorImports(const QString &table);

// The dBASE field name of a column of the table: at most 10 characters and unique within the table,
// the same for the export and the import.
QString dbfFieldName(const CatalogueTable &table, const QString &column);

// dBASE and Excel files mark their empty texts (a blank cell reads as NULL) in this extra last
// column: one character a column of the file, "E" where the cell holds an empty text.
QString emptyTextColumn();
bool isTextColumn(const CatalogueColumn &column);

// Writers: the file is built beside the target and renamed over it when complete, so a failure keeps
// the old file. `columns` describe the values of `rows` (catalogue types). dBASE and Excel cannot
// hold binary data: a blob column that holds any is refused, an empty one left out. dBASE writes
// long texts as memos into T.dbt beside T.dbf. A text longer than an Excel cell holds is refused
// with its row and column before anything is written. Throw std::runtime_error.
void writeTableFile(const QString &fileName, TableFileKind kind, const CatalogueTable &columns, const TableRows &rows);

// Table files come from users: what reading one may take is bounded.
struct TableFileLimits {
    qint64 maxFileBytes = 512LL * 1024 * 1024; // the file, and a dBASE memo file besides
    int maxRows = 1000000;
    qint64 maxCells = SheetLimits{}.maxCells;  // values read, blank ones included, as a sheet holds
    qint64 maxValueBytes = 64LL * 1024 * 1024; // one stored value of a Dat file
    qint64 maxReadBytes = 512LL * 1024 * 1024; // all values read, as held in memory (HeldRows)
    int maxReadMs = 60000;                     // reading a Dat file's table
};

// Readers: an Excel file may also be an .xls. Files are read whole within the limits, and nothing in
// them is run: of a Dat file only the stored values of the table's catalogue columns are read, and a
// table with computed or hidden columns, a view or a virtual table is refused. Throw
// std::runtime_error with the reason.
TableRows readTableFile(const QString &fileName, TableFileKind kind, const QString &table,
                        const TableFileLimits &limits = {});
