#include "depotrix/shell/ui/values/DateBox.h"

#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "depotrix/shell/values/DateText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

const QChar kSeparator = QLatin1Char('-');

bool isDigit(const QKeyEvent *event)
{
    return event->text().size() == 1 && event->text().front().isDigit();
}

bool isSeparator(const QKeyEvent *event)
{
    return event->text() == QString(kSeparator);
}

} // namespace

DateBox::DateBox(const QDate &date, MessageSink &messages, QWidget *parent)
    : QDateEdit(date, parent), m_messages(messages), m_before(date)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // Any date not typed (a document opened while the caret stays in the box, a day picked in the
    // calendar) is the one to go back to.
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate &changed) {
        if (!m_typing)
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
    m_advanced = false;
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
    // "2026-02-28": the year's fourth digit already moved on to the month, so the "-" typed after it
    // must not move on once more and put the month into the day.
    if (isSeparator(event) && m_advanced) {
        m_advanced = false;
        event->accept();
        return;
    }
    const bool digit = isDigit(event);
    if (digit)
        selectSectionTypedInto();
    const Section before = currentSection();
    m_typing = true;
    QDateEdit::keyPressEvent(event);
    m_typing = false;
    m_advanced = digit && currentSection() != before;
}

// A full section takes no digit at its start, and a selection over several sections takes none at
// all: the digits would be dropped and the date left as it was. The digit replaces the section.
void DateBox::selectSectionTypedInto()
{
    const QLineEdit *edit = lineEdit();
    const QString text = edit->text();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const bool atSectionStart = start == 0 || text.at(start - 1) == kSeparator;
    const bool overSections = edit->selectedText().contains(kSeparator);
    if (!overSections && (edit->hasSelectedText() || !atSectionStart))
        return;
    const int index = int(text.left(start).count(kSeparator));
    if (index < sectionCount())
        setSelectedSection(sectionAt(index));
}

void DateBox::refuseImpossibleDate()
{
    const std::optional<QString> typed = impossibleDate(text());
    if (!typed)
        return;
    setDate(m_before);
    // Told once the focus has settled: a message box opened while the focus moves would take it along.
    // The date is then typed again from its year, as when the box is entered.
    QTimer::singleShot(0, this, [this, message = impossibleDateMessage(*typed)] {
        m_messages.warn(message, kNoticeCaption);
        setFocus(Qt::OtherFocusReason);
        setSelectedSection(QDateTimeEdit::YearSection);
    });
}
