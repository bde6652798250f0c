#pragma once

#include "depotrix/shell/catalogue/TableCatalogue.h"

// The catalogue kept in the registry data/zt.db as TB_ZB/TB_MX, from which account sets are built.
namespace RegistryCatalogue {

// Creates TB_ZB/TB_MX when missing and makes their rows equal to the catalogue shipped with this
// program (a newer program brings its newer catalogue). Throws DbError.
void install(Database &registry);
// The registry's catalogue.
TableCatalogue load(Database &registry);

} // namespace RegistryCatalogue
