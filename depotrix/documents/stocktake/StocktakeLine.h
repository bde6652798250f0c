#pragma once

#include "common/Decimal.h"

#include <QString>

#include <array>
#include <optional>

// One line of a stocktake (PDD_MX) as the generation makes it, before it goes into the form's lines.
struct StocktakeLine {
    QString goods;                     // SPBM
    QString barcode;                   // SPTM
    QString name;                      // SPMC
    std::array<QString, 4> attributes; // SX01..SX04
    QString unit;                      // JLDW
    QString costing;                   // CB
    QString location;                  // HWBH
    QString batch;                     // PH
    std::optional<Decimal> book;       // ZMSL, empty for goods counted without any stock row
    Decimal counted;                   // SPSL
    std::optional<Decimal> difference; // SL, empty until counted
    Decimal price;                     // DJ
    std::optional<Decimal> amount;     // JE, empty until counted
    std::optional<Decimal> value;      // KCJE
    bool selected = false;             // FLAG "T"
};
