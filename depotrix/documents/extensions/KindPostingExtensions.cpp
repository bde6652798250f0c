#include "depotrix/documents/extensions/KindPostingExtensions.h"

#include "depotrix/documents/orders/OrderAuditor.h"
#include "depotrix/documents/posting/PostingAuditor.h"
#include "depotrix/documents/stockin/StockInAudit.h"

PostingExtension postingExtensionOf(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::StockIn:
        return postStockInAdditions;
    default:
        return {};
    }
}

std::unique_ptr<DocumentAuditor> documentAuditorOf(DocumentKind kind, MessageSink &messages)
{
    if (kind == DocumentKind::PurchaseOrder || kind == DocumentKind::PurchaseRequest)
        return std::make_unique<OrderAuditor>(messages);
    return std::make_unique<PostingAuditor>(messages, postingExtensionOf(kind));
}
