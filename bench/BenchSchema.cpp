/*
 * Creates the shipped catalogue's tables and then loads its initial data through the account-set
 * builder, stopping at the first step that fails; LastMessage keeps what the builder said so it
 * can be thrown as a DbError.
 */
#include "bench/BenchSchema.h"

#include "bench/LastMessage.h"
#include "common/Database.h"
#include "common/DbError.h"
#include "depotrix/shell/catalogue/AccountSetBuilder.h"
#include "depotrix/shell/catalogue/InitialData.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"

void createBenchSchema(Database &db)
{
    LastMessage said;
    const TableCatalogue &catalogue = TableCatalogue::shipped();
    if (!AccountSetBuilder::createTables(db, catalogue, 0, said)
        || !AccountSetBuilder::inputData(db, catalogue, false, InitialData::shippedFolder(), said))
        throw DbError(said.text);
}
