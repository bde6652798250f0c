/*
 * Each helper builds a Message and passes it to the virtual show(); info, warn and failure offer
 * OK only.
 */
#include "common/MessageSink.h"

void MessageSink::info(const QString &text, const QString &caption)
{
    show({text, caption, MsgIcon::Information, MsgOk, MsgOk});
}

void MessageSink::warn(const QString &text, const QString &caption)
{
    show({text, caption, MsgIcon::Warning, MsgOk, MsgOk});
}

void MessageSink::failure(const QString &operation, const QString &reason, const QString &caption)
{
    show({operation + QStringLiteral("失败！原因：") + reason, caption, MsgIcon::Warning, MsgOk, MsgOk});
}

bool MessageSink::confirm(const QString &text, const QString &caption)
{
    // No is preselected, so a sink that answers with the default declines.
    return show({text, caption, MsgIcon::Question, MsgYes | MsgNo, MsgNo}) == MsgYes;
}
