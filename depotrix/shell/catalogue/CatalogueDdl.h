#pragma once

#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "common/SqlDialect.h"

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
// The optional size columns CMFB and C1..C<cmMax> of the size-aware line and stock tables (none when
// cmMax is 0). Tables that an account set lacks make their statements fail.
QStringList sizeColumnStatements(const SqlDialect &dialect, int cmMax);

} // namespace CatalogueDdl
