/*
 * Audits purchase orders and requests through the shared posting, and guards their cancel. The
 * cancel posts inside a transaction, then looks for a stock-in linked to the document and leaves
 * the transaction uncommitted when one is found. The posting's messages are held back until the
 * outcome is known.
 */
#include "depotrix/documents/orders/OrderAuditor.h"

#include "depotrix/documents/posting/DocumentPosting.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Database.h"
#include "common/DeferredMessageSink.h"
#include "common/Guarded.h"

#include <QSqlQuery>

AuditOutcome OrderAuditor::audit(Database &db, const KindTraits &traits, const QString &number, const LoginState &state)
{
    const PostingOutcome posted = postDocument(db, postingTarget(traits), PostingAction::Audit, number,
                                               PostingOptions::fromLogin(state), m_messages);
    return {posted.posted, posted.shortLine};
}

std::optional<QString> OrderAuditor::referencingStockIn(Database &db, const KindTraits &traits, const QString &number)
{
    // The link column depends on the kind: requests are looked up by ID_SGD, every other kind by
    // ID_DHD.
    const QString link = traits.kind == DocumentKind::PurchaseRequest ? col::ID_SGD : col::ID_DHD;
    // The column is one of the two above, never typed.
    QSqlQuery query = db.exec(QStringLiteral("SELECT ID FROM RKD_ZB WHERE %1 = ? ORDER BY ID").arg(link), {number});
    // Ordered by ID, so the lowest referencing number is reported; an empty ID counts as none.
    if (query.next() && !query.value(0).toString().isEmpty())
        return query.value(0).toString();
    return std::nullopt;
}

AuditOutcome OrderAuditor::cancelAudit(Database &db, const KindTraits &traits, const QString &number,
                                       const LoginState &state)
{
    // The posting's own messages wait until the outer transaction is over.
    DeferredMessageSink kept;
    std::optional<QString> referencing;
    PostingOutcome posted;
    guarded(m_messages, operationName(PostingAction::Cancel), [&] {
        // Without a commit the transaction is not kept, so a failed posting and a refused cancel
        // both leave the document as it was.
        Transaction transaction(db);
        posted = postDocument(db, postingTarget(traits), PostingAction::Cancel, number,
                              PostingOptions::fromLogin(state), kept);
        if (!posted.posted)
            return;
        referencing = referencingStockIn(db, traits, number);
        if (referencing) {
            // Forced to not posted so the caller sees the refusal, even though the posting itself
            // went through.
            posted.posted = false;
            return; // rolled back: SH and SHR stay as they were
        }
        transaction.commit();
    });
    // On a refusal only the stock-in warning is shown and the posting's kept messages are dropped;
    // otherwise those messages appear now that the transaction is over.
    if (referencing)
        m_messages.warn(QStringLiteral("该单已被入库单(") + *referencing + QStringLiteral(")引用，不能取消审核！"));
    else
        kept.showIn(m_messages);
    return {posted.posted, posted.shortLine};
}
