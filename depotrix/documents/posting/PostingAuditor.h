#pragma once

#include "depotrix/documents/posting/PostingExtension.h"
#include "depotrix/documents/session/DocumentPorts.h"

class MessageSink;

// The document forms' audit and cancel: postDocument on the kind's tables, with the logged-in
// operator's options and, where the kind writes more than stock, its extension. It tells the user of
// the outcome itself.
class PostingAuditor : public DocumentAuditor {
public:
    explicit PostingAuditor(MessageSink &messages, PostingExtension extension = {})
        : m_messages(messages), m_extension(std::move(extension))
    {
    }

    AuditOutcome audit(Database &db, const KindTraits &traits, const QString &number, const LoginState &state) override;
    AuditOutcome cancelAudit(Database &db, const KindTraits &traits, const QString &number,
                             const LoginState &state) override;

private:
    MessageSink &m_messages;
    PostingExtension m_extension;
};
