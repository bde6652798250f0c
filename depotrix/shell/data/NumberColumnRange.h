#pragma once

#include "common/Decimal.h"

#include <QString>

// The numbers a number column holds exactly on both engines. PostgreSQL's numeric(precision, scale)
// holds `precision` digits; SQLite keeps every number as a double, exact to 15 significant digits.
// So a column keeps at most min(precision, 15) digits at its scale: numeric(16,4) up to
// 99999999999.9999, numeric(14,2) up to 999999999999.99. The value is taken as the column stores it,
// rounded half away from zero to the scale.
bool fitsNumberColumn(Decimal value, int precision, int scale);
// Whether a whole number fits an integer column on both engines: PostgreSQL's are 32 bits, SQLite would
// take more.
bool fitsIntegerColumn(Decimal value);
// The same for a number column of the table catalogue; a column it does not know as one always fits.
bool fitsCatalogueColumn(const QString &table, const QString &column, Decimal value);
