#pragma once

struct OperatorRights;

// Whether 台帐 in another report may open the goods ledger: the administrator, an operator whose menu
// rights grant the ledger's item, and one with no menu rights at all. Whoever may not is not told;
// the command just does nothing.
bool mayOpenLedgerFromReport(const OperatorRights &state);
