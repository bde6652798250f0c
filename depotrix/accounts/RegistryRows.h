#pragma once

#include "common/Database.h"

// Rules the registry dialog keeps on GG_ZT of data/zt.db.
namespace RegistryRows {

// XH becomes 1..n in the present XH order (after a row was deleted).
void renumber(Database &registry);
// The account set named `name` becomes the only default: every row with another name loses it.
void makeOnlyDefault(Database &registry, const QString &name);

} // namespace RegistryRows
