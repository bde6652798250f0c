/*
 * Keeps the registry's TB_ZB/TB_MX in step with the shipped catalogue. install creates each table,
 * shaped like GG_TB_ZB/GG_TB_MX in that catalogue, when it is missing. It then rewrites the rows
 * only when what the registry holds differs, all in one transaction.
 */
#include "depotrix/shell/catalogue/RegistryCatalogue.h"

#include "depotrix/shell/catalogue/CatalogueDdl.h"
#include "depotrix/shell/catalogue/StoredNames.h"

namespace RegistryCatalogue {

namespace {

const QString kTables = QStringLiteral("TB_ZB");
const QString kColumns = QStringLiteral("TB_MX");

void createLike(Database &registry, const TableCatalogue &catalogue, const QString &model, const QString &name)
{
    // An existing table is kept as it is, even when its columns differ from the shipped model.
    if (registry.tableExists(name))
        return;
    const CatalogueTable *table = catalogue.table(model);
    if (!table)
        throw DbError(QStringLiteral("数据表目录中缺少%1").arg(model));
    registry.exec(CatalogueDdl::createTableSql(registry.dialect(), *table, name));
}

} // namespace

void install(Database &registry)
{
    const TableCatalogue &shipped = TableCatalogue::shipped();
    Transaction transaction(registry);
    createLike(registry, shipped, tbl::GG_TB_ZB, kTables);
    createLike(registry, shipped, tbl::GG_TB_MX, kColumns);
    if (!(load(registry) == shipped))
        shipped.write(registry, kTables, kColumns);
    transaction.commit();
}

TableCatalogue load(Database &registry)
{
    return TableCatalogue::read(registry, kTables, kColumns);
}

} // namespace RegistryCatalogue
