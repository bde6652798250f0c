/*
 * Holds the statements on BM_QXZ that RightsGroupList uses: loading the grid with BM as the key
 * for writing back, checking whether a stored group has a code, and proposing a new code through
 * nextCode.
 */
#include "depotrix/shell/rights/RightsGroupStore.h"

#include "common/Database.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/lookup/NextCode.h"

namespace {

const QString kTable = tbl::BM_QXZ;

} // namespace

namespace RightsGroupStore {

void load(Database &db, CachedDataSet &groups)
{
    groups.setUpdateTable(kTable, {col::BM});
    groups.load(db, QStringLiteral("SELECT BM, MC, QY_FLAG FROM BM_QXZ ORDER BY BM"));
}

bool codeTaken(Database &db, const QString &code)
{
    // No matching row yields an invalid QVariant, so any found row counts as taken.
    return db.scalar(QStringLiteral("SELECT 1 FROM BM_QXZ WHERE BM = ?"), {code}).isValid();
}

QString proposeCode(Database &db, const QString &lastGridCode)
{
    return nextCode(db, lastGridCode, QString(), QStringLiteral("01"), kTable, CodeGrouping::None);
}

} // namespace RightsGroupStore
