#include "depotrix/reports/LedgerRight.h"

#include "depotrix/shell/rights/RightsString.h"
#include "depotrix/shell/session/LoginState.h"

bool mayOpenLedgerFromReport(const LoginState &state)
{
    const RightsSet rights(state.menuRights);
    return state.isAdministrator() || rights.isEmpty() || rights.contains(QStringLiteral("KC_TZ"));
}
