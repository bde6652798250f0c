#pragma once

#include "common/MessageSink.h"
#include "depotrix/shell/session/AccountSetSettings.h"

// Every printed document shows the company's full name, address and phone. True (after telling the
// user where to fill them in) when one of them is missing; the short name is not required.
bool checkCompanyInfo(const AccountSetSettings &state, MessageSink &messages);
