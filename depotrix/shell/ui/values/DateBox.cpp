#include "depotrix/shell/ui/values/DateBox.h"

#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "depotrix/shell/values/DateText.h"

#include <QKeyEvent>
#include <QTimer>

DateBox::DateBox(const QDate &date, MessageSink &messages, QWidget *parent)
    : QDateEdit(date, parent), m_messages(messages), m_before(date)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // A date set while the user is elsewhere (a document opened, a day picked in the calendar) is the
    // one to go back to.
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate &changed) {
        if (!hasFocus())
            m_before = changed;
    });
}

QValidator::State DateBox::validate(QString &input, int &pos) const
{
    const QValidator::State state = QDateEdit::validate(input, pos);
    // The editor would drop the digit that makes the day impossible and leave another day standing
    // (2026-02-03 for 2026-02-30); kept, the digit is refused as a whole when the box is left.
    if (state == QValidator::Invalid && impossibleDate(input))
        return QValidator::Intermediate;
    return state;
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    m_before = date();
    QDateEdit::focusInEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    refuseImpossibleDate();
    QDateEdit::focusOutEvent(event);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        refuseImpossibleDate();
    QDateEdit::keyPressEvent(event);
}

void DateBox::refuseImpossibleDate()
{
    const std::optional<QString> typed = impossibleDate(text());
    if (!typed)
        return;
    setDate(m_before);
    // Told once the focus has settled: a message box opened while the focus moves would take it along.
    QTimer::singleShot(0, this, [this, message = impossibleDateMessage(*typed)] {
        m_messages.warn(message, kNoticeCaption);
        setFocus(Qt::OtherFocusReason);
        setSelectedSection(QDateTimeEdit::DaySection);
    });
}
