#pragma once

#include "common/Decimal.h"

#include <QList>
#include <QString>
#include <QVariantList>

// One row of a counting device's file: a bar code and how many were counted.
struct DeviceCount {
    QString barcode;
    Decimal quantity;
};

// The rows of the device's sheet (titles already taken off), in file order. A row whose first cell is
// empty is skipped; a quantity that is not a number, or is 0, counts as 1, since the device writes
// one row per item scanned when it keeps no count. Equal bar codes stay separate rows. A number too
// large to hold refuses the file: std::runtime_error naming its sheet row (`sheetRows`, one per row;
// without them, rows are counted from 2).
QList<DeviceCount> deviceCounts(const QList<QVariantList> &rows, const QList<int> &sheetRows = {});
