#pragma once

#include "depotrix/shell/excel/SheetReader.h"

#include <QByteArray>

// The formats behind readSheet(); each throws SheetError, and SheetCancelled when `progress` says stop.
SheetData readXlsxSheet(const QByteArray &package, const SheetLimits &limits, Progress *progress = nullptr);
SheetData readXlsSheet(const QString &fileName, const SheetLimits &limits);
// Comma-separated text, UTF-8 (with or without a byte-order mark) or else GBK.
SheetData readCsvSheet(const QByteArray &bytes, const SheetLimits &limits, Progress *progress = nullptr);
