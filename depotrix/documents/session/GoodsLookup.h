#pragma once

#include "common/Decimal.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

class Database;

// An enabled goods item as a document line takes it over (BM_SP).
struct GoodsRow {
    QString code;                      // BM
    QString barcode;                   // TM
    QString name;                      // MC
    std::array<QString, 4> attributes; // SX01..SX04
    QString unit;                      // JLDW
    Decimal perPackage;                // MJSL
    Decimal price;                     // DJ
    QString costing;                   // CB_FLAG: "A" by batch, "M" moving average
};

enum class GoodsMatch {
    Code,                  // a code picked from a list: BM only
    CodeBarcodeOrInitials, // typed or scanned: BM, TM, or a part of the pinyin initials JP
};

// Enabled goods matching `text` (trimmed; letter case ignored), in category and code order.
QList<GoodsRow> findGoods(Database &db, const QString &text, GoodsMatch match);

// The goods a line names, enabled or not: by its code, or by its bar code when it has no code.
std::optional<GoodsRow> goodsOfLine(Database &db, const QString &code, const QString &barcode);
