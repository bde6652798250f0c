#pragma once

#include "depotrix/documents/session/DocumentPorts.h"

class MessageSink;

// The document forms' audit and cancel: postDocument on the kind's tables, with the logged-in
// operator's options. It tells the user of the outcome itself.
class PostingAuditor : public DocumentAuditor {
public:
    explicit PostingAuditor(MessageSink &messages) : m_messages(messages) {}

    AuditOutcome audit(Database &db, const KindTraits &traits, const QString &number, const LoginState &state) override;
    AuditOutcome cancelAudit(Database &db, const KindTraits &traits, const QString &number,
                               const LoginState &state) override;

private:
    MessageSink &m_messages;
};
