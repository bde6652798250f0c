#pragma once

#include "depotrix/documents/session/LineEntryRules.h"

#include <memory>

class Database;
class DocumentSession;
class MessageSink;
struct AccountSetSettings;

// The line rules of the session's kind, which the session owns from the start, with or without a
// window: null where the shared rules are all (the stock-in, the opening stock, the orders). Their
// batch questions go to the session's UI port. The rules of the split and the assembly work on the
// session they are built for.
std::unique_ptr<LineEntryRules> lineEntryRulesOf(DocumentSession &session, Database &db,
                                                 const AccountSetSettings &settings, MessageSink &messages);
