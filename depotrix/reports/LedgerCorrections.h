#pragma once

#include "common/Decimal.h"

#include <QString>

class Database;
class GoodsLedger;
class MessageSink;
struct LoginState;

// The two writes a goods ledger offers to an operator with the special right "KCTZ", on the ledger's
// last computation. Each is one transaction; a failure rolls everything back and is reported.
class LedgerCorrections {
public:
    LedgerCorrections(Database &db, const LoginState &state, MessageSink &messages, GoodsLedger &ledger);

    // 更新库存: writes the ledger's closing quantity, amount and average cost into the stock row of
    // the computed warehouse, goods and batch (appended when missing). Refused for all warehouses,
    // for a warehouse with sub-warehouses (their stock would be counted twice), for goods costed by
    // batch without a batch, and unless the range ends today or later (the balance would be a
    // historical one). Asks first. Then, in the write's transaction: refused for a range that ends
    // before the closing date (ClosedYear.h) or before an audited document of the stock row, and when
    // the ledger computed again no longer closes at the balance shown. True when written.
    bool updateStock();

    // 重摊成本, in the steps the form takes: whether the shown row's document can be re-priced (the
    // right and the kind; says why not), the price offered, then the re-pricing with the typed text.
    // Returns the shown row of the document after the ledger is computed again, -1 when nothing was
    // written.
    bool canReapportion(int shownRow);
    Decimal defaultPrice(int shownRow) const;
    int reapportionCost(int shownRow, const QString &priceText);

private:
    void warn(const QString &text);

    Database &m_db;
    const LoginState &m_state;
    MessageSink &m_messages;
    GoodsLedger &m_ledger;
};
