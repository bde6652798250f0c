#pragma once

#include "depotrix/documents/KindTraits.h"

#include <QString>

// The tables and the stock effect of one document kind, as the kind table gives them.
struct PostingTarget {
    QString headerTable; // e.g. RKD_ZB
    QString lineTable;   // e.g. RKD_MX
    StockEffect effect = StockEffect::None;
};

// The posting target of a kind: its tables and audit effect. Cancelling applies the opposite signs
// to the same rows in the same order.
PostingTarget postingTarget(const KindTraits &traits);

// Whether the target names the header and line tables of one document kind of the catalogue; posting
// builds its statements only from such names.
bool isDocumentTarget(const PostingTarget &target);
