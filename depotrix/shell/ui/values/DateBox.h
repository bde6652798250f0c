#pragma once

#include <QDate>
#include <QDateEdit>

class MessageSink;

// Every date box of the program: year-month-day with a calendar to drop down. A day the calendar
// lacks (2026-02-30) is kept as typed until the box is left or Enter is pressed, then refused with a
// message: the box goes back to the date it held before, never to another day made of the digits.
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

    MessageSink &m_messages;
    QDate m_before; // the date before the user typed into the box
};
