#pragma once

#include <QDate>
#include <QDateEdit>

class MessageSink;

// Every date box of the program: year-month-day with a calendar to drop down. A day the calendar
// lacks (2026-02-30) is kept as typed until the box is left or Enter is pressed, then refused with a
// message: the box goes back to the date it held before, never to another day made of the digits.
// A date typed in full, "2026-02-28", lands digit for digit in its sections however the box was
// entered.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    DateBox(const QDate &date, MessageSink &messages, QWidget *parent = nullptr);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refuseImpossibleDate();
    void selectSectionTypedInto();

    MessageSink &m_messages;
    QDate m_before;          // the date before the user typed into the box
    bool m_typing = false;   // a key is being handled: date changes now are the user's typing
    bool m_advanced = false; // the last digit filled its section and moved on to the next one
};
