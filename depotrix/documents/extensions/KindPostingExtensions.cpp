/*
 * Chooses what an audit does for each kind. postingExtensionOf gives the stock-in's extra
 * postings, and an empty extension for other kinds. documentAuditorOf wraps that extension,
 * together with a form's check, in a PostingAuditor; purchase orders and requests get an
 * OrderAuditor instead.
 */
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

std::unique_ptr<DocumentAuditor> documentAuditorOf(DocumentKind kind, MessageSink &messages, PostingExtension formCheck)
{
    // For orders and requests, any form check passed in is not used.
    if (kind == DocumentKind::PurchaseOrder || kind == DocumentKind::PurchaseRequest)
        return std::make_unique<OrderAuditor>(messages);
    PostingExtension kindExtension = postingExtensionOf(kind);
    if (!formCheck)
        return std::make_unique<PostingAuditor>(messages, std::move(kindExtension));
    // Both run in one callable with the same database, action, number and options: the kind's
    // extension first when there is one, then the form's check.
    return std::make_unique<PostingAuditor>(
        messages, [kindExtension = std::move(kindExtension), formCheck = std::move(formCheck)](
                      Database &db, PostingAction action, const QString &id, const PostingOptions &options) {
            if (kindExtension)
                kindExtension(db, action, id, options);
            formCheck(db, action, id, options);
        });
}
