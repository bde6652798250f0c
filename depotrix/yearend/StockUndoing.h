#pragma once

#include "common/Decimal.h"

#include <QDate>
#include <QMap>
#include <QString>

class Database;

// A stock row's key (KC_KCDTB: CKBM, SPBM, PH), compared as the stock table compares codes: without
// regard to letter case.
struct StockPlace {
    QString warehouse;
    QString goods;
    QString batch;

    bool operator<(const StockPlace &other) const;
    bool isIn(const QString &warehouseCode) const;
};

struct StockChange {
    Decimal quantity;
    Decimal amount;
};

// What cancelling every audited document dated on `day` or later would change in each stock row: the
// exact reverse of what their audits posted. Today's stock plus these changes is the stock as it stood
// at the end of the day before. Opening-stock documents count like every other kind: one dated in the
// new year posted its stock then, and the new year's figures add it on top of the carried opening.
QMap<StockPlace, StockChange> stockChangesUndoing(Database &db, const QDate &day);
