#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// What a report hands to the goods ledger it opens for its current row (台帐).
struct LedgerOpening {
    QString goods;
    QString warehouse;             // "%" keeps the ledger's own choice
    std::optional<QDate> from, to; // the caller's period, when it has one
};

// Shows the ledger window (after its menu right) and computes it for the row; set by the
// registrations, empty in a report opened on its own.
using LedgerOpener = std::function<void(const LedgerOpening &)>;
