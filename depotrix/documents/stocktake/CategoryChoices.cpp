/*
 * Loads the active goods categories (BM_SPLB) in code order, then hands them to indentTreeNames
 * with "ALL".
 */
#include "depotrix/documents/stocktake/CategoryChoices.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/values/ListRows.h"

void loadCategoryChoices(Database &db, CachedDataSet &categories)
{
    categories.load(db, QStringLiteral("SELECT BM, MC, CC FROM BM_SPLB WHERE QY_FLAG = 'T' ORDER BY BM"));
    indentTreeNames(categories, QStringLiteral("ALL"));
}
