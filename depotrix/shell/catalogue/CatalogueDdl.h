#pragma once

#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "common/SqlDialect.h"

class Database;

#include <QStringList>

// The statements that build an account set's tables from the catalogue.
namespace CatalogueDdl {

// The column's type on the engine (LX, KD and XSW through the dialect's type map).
QString columnType(const SqlDialect &dialect, const CatalogueColumn &column);
// "create table T (...)": every not-null column joins the primary key "T_INDEX", in column order; a
// table without one has no key clause. `createAs` names the new table when it differs from the
// catalogue's (the registry keeps the catalogue in TB_ZB/TB_MX, built like GG_TB_ZB/GG_TB_MX).
QString createTableSql(const SqlDialect &dialect, const CatalogueTable &table, const QString &createAs = {});
// The fixed secondary indexes; some name tables or columns that may be missing, so each may fail.
QStringList indexStatements();
// Indexes the period reports read the stock documents by: the headers by date (with the audit flag),
// warehouse and, where the header carries goods, goods; the lines by goods (their key starts with ID).
struct IndexDefinition {
    QString name;
    QString table;
    QString columns; // "RQ, SH"
};
QList<IndexDefinition> documentIndexes();
// The goods lists show the enabled goods (QY_FLAG) in code order a page at a time: this index gives
// that order, the rows before a deep page and the count of the list without reading goods rows.
IndexDefinition goodsListIndex();
QString createIndexSql(const IndexDefinition &index);
// An account set made before these indexes (and the goods list index) gets the missing ones when it is opened; each may
// fail (a table an older layout lacks, a login that does not own the tables).
void addMissingDocumentIndexes(Database &db);
// The optional size columns CMFB and C1..C<cmMax> of the size-aware line and stock tables (none when
// cmMax is 0). Tables that an account set lacks make their statements fail.
QStringList sizeColumnStatements(const SqlDialect &dialect, int cmMax);

} // namespace CatalogueDdl
