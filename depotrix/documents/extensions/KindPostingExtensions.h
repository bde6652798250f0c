#pragma once

#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/posting/PostingExtension.h"
#include "depotrix/documents/session/DocumentPorts.h"

#include <memory>

class MessageSink;

// What a kind's audit writes besides the stock rows; empty when it only posts stock.
PostingExtension postingExtensionOf(DocumentKind kind);

// The auditor of a kind's form: the posting with the kind's extension and then the form's own check
// (a stocktake's book quantities), or the kind's own where its cancel has a refusal of its own
// (purchase orders and requests, which post no stock and have no such check).
std::unique_ptr<DocumentAuditor> documentAuditorOf(DocumentKind kind, MessageSink &messages,
                                                   PostingExtension formCheck = {});
