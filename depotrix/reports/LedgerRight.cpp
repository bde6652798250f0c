/*
 * Grants the ledger from other reports to administrators, to operators whose menu rights are
 * empty, and to those whose rights contain KC_TZ.
 */
#include "depotrix/reports/LedgerRight.h"

#include "depotrix/shell/rights/RightsString.h"
#include "depotrix/shell/session/OperatorRights.h"

bool mayOpenLedgerFromReport(const OperatorRights &state)
{
    const RightsSet rights(state.menuRights);
    return state.isAdministrator() || rights.isEmpty() || rights.contains(QStringLiteral("KC_TZ"));
}
