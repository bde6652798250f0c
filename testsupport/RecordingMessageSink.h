#pragma once

#include "common/MessageSink.h"

#include <QList>

// Records every message instead of showing it, and answers with queued replies (or the message's
// default button, else OK).
class RecordingMessageSink : public MessageSink {
public:
    MsgButton show(const Message &message) override
    {
        messages.append(message);
        if (!replies.isEmpty())
            return replies.takeFirst();
        if (message.defaultButton != MsgNone)
            return message.defaultButton;
        return (message.buttons & MsgOk) ? MsgOk : MsgCancel;
    }

    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }

    // Long work marked busy: how often it began, and how deep it is now (0 once all of it ended).
    void setBusy(bool busy) override
    {
        busyDepth += busy ? 1 : -1;
        if (busy)
            ++busyTimes;
    }

    QList<Message> messages;
    QList<MsgButton> replies;
    int busyTimes = 0;
    int busyDepth = 0;
};
