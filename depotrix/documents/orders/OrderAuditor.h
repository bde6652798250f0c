#pragma once

#include "depotrix/documents/session/DocumentPorts.h"

#include <QString>

#include <optional>

class MessageSink;

// The audit of purchase orders and requests: it only flips SH and SHR. Its cancel is refused while a
// stock-in, audited or not, was taken from the document (RKD_ZB.ID_DHD for an order, ID_SGD for a
// request), and that is asked inside the cancel's own transaction, so the answer and the flip belong
// together.
class OrderAuditor : public DocumentAuditor {
public:
    explicit OrderAuditor(MessageSink &messages) : m_messages(messages) {}

    AuditOutcome audit(Database &db, const KindTraits &traits, const QString &number, const LoginState &state) override;
    AuditOutcome cancelAudit(Database &db, const KindTraits &traits, const QString &number,
                             const LoginState &state) override;

    // The number of a stock-in taken from the order (request) `number`, if there is one.
    static std::optional<QString> referencingStockIn(Database &db, const KindTraits &traits, const QString &number);

private:
    MessageSink &m_messages;
};
