#include "depotrix/shell/app/ResourceFile.h"

#include "common/AtomicFile.h"

#include <QFile>

namespace {

MsgButton firstButton(int buttons)
{
    for (int bit = MsgOk; bit <= MsgAbort; bit <<= 1)
        if (buttons & bit)
            return MsgButton(bit);
    return MsgOk;
}

} // namespace

MsgButton ShowMsg(MessageSink &messages, const QString &text, const QString &caption, MsgIcon icon, int buttons)
{
    return messages.show({text, caption, icon, buttons, firstButton(buttons)});
}

MsgButton ShowErrorMsg(MessageSink &messages, const QString &text, const QString &reason, const QString &caption,
                       MsgIcon icon, int buttons)
{
    return ShowMsg(messages, text + QStringLiteral("原因：") + reason, caption, icon, buttons);
}

bool writeResourceToFile(const QString &resourcePath, const QString &fileName)
{
    try {
        QFile resource(resourcePath);
        if (!resource.open(QIODevice::ReadOnly))
            return false;
        writeFileAtomically(fileName, resource.readAll());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
