#pragma once

#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/posting/PostingExtension.h"
#include "depotrix/documents/session/DocumentPorts.h"

#include <memory>

class MessageSink;

// What a kind's audit writes besides the stock rows; empty when it only posts stock.
PostingExtension postingExtensionOf(DocumentKind kind);

// The auditor of a kind's form: the posting with the kind's extension, or the kind's own where its
// cancel has a refusal of its own (purchase orders and requests).
std::unique_ptr<DocumentAuditor> documentAuditorOf(DocumentKind kind, MessageSink &messages);
