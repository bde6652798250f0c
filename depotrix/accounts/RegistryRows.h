#pragma once

#include "common/AccountSetRegistry.h"
#include "common/Database.h"

class CachedDataSet;

// Rules the registry dialog keeps on GG_ZT of data/zt.db.
namespace RegistryRows {

// Check-box columns shown beside the stored ones and never written: the engine as two exclusive
// flags (DBType 0 / 1) and the default flag (column "Default").
inline const QString kSqliteFlag = QStringLiteral("DB_SQLITE");
inline const QString kServerFlag = QStringLiteral("DB_PG");
inline const QString kDefaultFlag = QStringLiteral("IS_DEFAULT");

// Reads every registry row in XH order into `rows`, written back to GG_ZT by XH and MC. The first
// load defines the shown fields; the stored values behind the flags and the database page stay hidden.
void load(Database &registry, CachedDataSet &rows);
// One loaded row as a registry entry, with the edits not yet written; an empty entry outside the rows.
AccountSet rowAt(const CachedDataSet &rows, int row);

// XH becomes 1..n in the present XH order (after a row was deleted).
void renumber(Database &registry);
// The account set named `name` becomes the only default: every row with another name loses it.
void makeOnlyDefault(Database &registry, const QString &name);

} // namespace RegistryRows
