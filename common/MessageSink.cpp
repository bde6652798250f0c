#include "MessageSink.h"

#include <QMessageBox>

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
    return show({text, caption, MsgIcon::Question, MsgYes | MsgNo, MsgNo}) == MsgYes;
}

namespace {

struct ButtonPair {
    MsgButton ours;
    QMessageBox::StandardButton qt;
};

constexpr ButtonPair kButtons[] = {
    {MsgOk, QMessageBox::Ok},       {MsgCancel, QMessageBox::Cancel}, {MsgYes, QMessageBox::Yes},
    {MsgNo, QMessageBox::No},       {MsgRetry, QMessageBox::Retry},   {MsgIgnore, QMessageBox::Ignore},
    {MsgAbort, QMessageBox::Abort},
};

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MsgButton WidgetMessageSink::show(const Message &message)
{
    // Texts keep the old "\r" line breaks, which a label would not break on.
    QString text = message.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QMessageBox box(qtIcon(message.icon), message.caption, text, QMessageBox::NoButton, m_parent);
    // Texts from files, the network or the database are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    QMessageBox::StandardButtons buttons;
    for (const ButtonPair &pair : kButtons)
        if (message.buttons & pair.ours)
            buttons |= pair.qt;
    box.setStandardButtons(buttons ? buttons : QMessageBox::Ok);
    for (const ButtonPair &pair : kButtons)
        if (pair.ours == message.defaultButton)
            box.setDefaultButton(pair.qt);
    const int result = box.exec();
    for (const ButtonPair &pair : kButtons)
        if (pair.qt == result)
            return pair.ours;
    return (message.buttons & MsgNo) ? MsgNo : MsgCancel;
}
