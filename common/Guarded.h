#pragma once

#include "common/DbError.h"
#include "common/MessageSink.h"

#include <exception>
#include <type_traits>

// Runs one user action so that nothing it throws crosses the event loop: any exception is reported
// as "<operation>失败！原因：<message>" under `caption`. True when the action ran through; an action
// that returns bool ends with its own answer (false when it stopped early and said why itself).
template <typename Action>
bool guarded(MessageSink &messages, const QString &operation, Action &&action,
             const QString &caption = QStringLiteral("提示"))
{
    try {
        if constexpr (std::is_same_v<std::invoke_result_t<Action &>, bool>) {
            return action();
        } else {
            action();
            return true;
        }
    } catch (const std::exception &e) {
        messages.failure(operation, errorText(e), caption);
    } catch (...) {
        messages.failure(operation, QStringLiteral("未知错误"), caption);
    }
    return false;
}
