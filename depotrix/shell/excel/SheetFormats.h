#pragma once

#include "depotrix/shell/excel/SheetReader.h"

#include <QByteArray>

// The two workbook formats behind readSheet(); each throws SheetError.
SheetData readXlsxSheet(const QByteArray &package, const SheetLimits &limits);
SheetData readXlsSheet(const QString &fileName, const SheetLimits &limits);
