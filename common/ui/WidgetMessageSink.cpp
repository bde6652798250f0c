/*
 * Shows a Message as a modal QMessageBox, mapping its buttons both ways through one table of
 * pairs. setBusy counts nested calls so that one BusyCursor lives while the count is above zero.
 */
#include "common/ui/WidgetMessageSink.h"

#include <QMessageBox>

namespace {

struct ButtonPair {
    MsgButton ours;
    QMessageBox::StandardButton qt;
};

// This table turns message.buttons into Qt buttons, picks the default and maps the pressed button
// back, so a button missing here is never shown and never returned.
constexpr ButtonPair kButtons[] = {
    {MsgOk, QMessageBox::Ok},       {MsgCancel, QMessageBox::Cancel}, {MsgYes, QMessageBox::Yes},
    {MsgNo, QMessageBox::No},       {MsgRetry, QMessageBox::Retry},   {MsgIgnore, QMessageBox::Ignore},
    {MsgAbort, QMessageBox::Abort},
};

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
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
    // With no button requested the box still gets Ok, so it can be closed.
    box.setStandardButtons(buttons ? buttons : QMessageBox::Ok);
    for (const ButtonPair &pair : kButtons)
        if (pair.ours == message.defaultButton)
            box.setDefaultButton(pair.qt);
    const int result = box.exec();
    for (const ButtonPair &pair : kButtons)
        if (pair.qt == result)
            return pair.ours;
    // A result that matches no pair reads as No when No was offered, else as Cancel.
    return (message.buttons & MsgNo) ? MsgNo : MsgCancel;
}

void WidgetMessageSink::setBusy(bool busy)
{
    // Example: setBusy(true) twice, then setBusy(false) once, keeps the cursor. A second false
    // brings the count to 0 and drops it, and a further false at 0 is ignored.
    if (busy && m_busyDepth++ == 0)
        m_busy = std::make_unique<BusyCursor>();
    else if (!busy && m_busyDepth > 0 && --m_busyDepth == 0)
        m_busy.reset();
}
