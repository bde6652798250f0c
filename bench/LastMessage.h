#pragma once

#include "common/MessageSink.h"

// Keeps the last thing the code under measurement said, to explain a failure.
class LastMessage : public MessageSink {
public:
    MsgButton show(const Message &message) override
    {
        text = message.text;
        return MsgOk;
    }
    QString text;
};
