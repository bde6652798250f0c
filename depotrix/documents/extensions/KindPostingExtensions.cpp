#include "depotrix/documents/extensions/KindPostingExtensions.h"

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
