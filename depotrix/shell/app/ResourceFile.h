#pragma once

#include "common/MessageSink.h"

#include <QString>

// A message box through the sink; the default button is the first of `buttons`.
MsgButton ShowMsg(MessageSink &messages, const QString &text, const QString &caption,
                  MsgIcon icon = MsgIcon::Information, int buttons = MsgOk);
// The text followed by "原因：" and the reason.
MsgButton ShowErrorMsg(MessageSink &messages, const QString &text, const QString &reason, const QString &caption,
                       MsgIcon icon = MsgIcon::Warning, int buttons = MsgOk);

// Writes one of the program's resources (":/..." path) to a file, replacing it as a whole; false on
// any error.
bool writeResourceToFile(const QString &resourcePath, const QString &fileName);
