/*
 * Turns the forms' audit and cancel into postDocument calls that differ only in their
 * PostingAction, each built from the kind's tables and effect, the logged-in operator's options,
 * the sink and the extension.
 */
#include "depotrix/documents/posting/PostingAuditor.h"

#include "depotrix/documents/posting/DocumentPosting.h"

namespace {

AuditOutcome outcomeOf(const PostingOutcome &posting)
{
    // Only whether the document was posted and its short line pass on to the form.
    return {posting.posted, posting.shortLine};
}

} // namespace

AuditOutcome PostingAuditor::audit(Database &db, const KindTraits &traits, const QString &number,
                                   const LoginState &state)
{
    return outcomeOf(postDocument(db, postingTarget(traits), PostingAction::Audit, number,
                                  PostingOptions::fromLogin(state), m_messages, m_extension));
}

AuditOutcome PostingAuditor::cancelAudit(Database &db, const KindTraits &traits, const QString &number,
                                         const LoginState &state)
{
    return outcomeOf(postDocument(db, postingTarget(traits), PostingAction::Cancel, number,
                                  PostingOptions::fromLogin(state), m_messages, m_extension));
}
