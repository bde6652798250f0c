#pragma once

#include "common/MessageSink.h"

#include <QList>

#include <utility>

// Keeps the messages a transaction produces while it holds row locks, so that no modal box waits for
// the user in the middle of it; the caller shows them once the transaction is over.
//
//     DeferredMessageSink warnings;
//     { Transaction tx(db); ...roundToDecimals(..., warnings)...; tx.commit(); }
//     warnings.showIn(messages);
//
// Every question is answered with its default button (else OK), as an unattended run would be.
class DeferredMessageSink : public MessageSink {
public:
    MsgButton show(const Message &message) override
    {
        m_messages.append(message);
        if (message.defaultButton != MsgNone)
            return message.defaultButton;
        return (message.buttons & MsgOk) ? MsgOk : MsgCancel;
    }

    const QList<Message> &messages() const { return m_messages; }
    // Shows the kept messages in their order and forgets them.
    void showIn(MessageSink &target)
    {
        const QList<Message> kept = std::exchange(m_messages, {});
        for (const Message &message : kept)
            target.show(message);
    }

private:
    QList<Message> m_messages;
};
