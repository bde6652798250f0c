#pragma once

#include "common/DbError.h"
#include "common/MessageSink.h"

#include <exception>

// Runs one user action so that nothing it throws crosses the event loop: any exception is reported
// as "<operation>失败！原因：<message>". True when the action ran through.
template <typename Action>
bool guarded(MessageSink &messages, const QString &operation, Action &&action)
{
    try {
        action();
        return true;
    } catch (const std::exception &e) {
        messages.failure(operation, errorText(e));
    } catch (...) {
        messages.failure(operation, QStringLiteral("未知错误"));
    }
    return false;
}
