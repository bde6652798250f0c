#include "depotrix/shell/ui/values/DateBox.h"

#include "testsupport/RecordingMessageSink.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A date box beside another control, typed into as the keyboard does.
class DateBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        box = new DateBox(QDate(2026, 12, 15), messages, &window);
        next = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
        QApplication::processEvents();
    }
    void typeDate(const char *text)
    {
        box->setCurrentSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(box, QString::fromLatin1(text));
    }

    RecordingMessageSink messages;
    QWidget window;
    DateBox *box = nullptr;
    QLineEdit *next = nullptr;
};

TEST_F(DateBoxTest, ADayTheCalendarLacksIsRefusedWithAMessageNotRolledOver)
{
    for (const bool byEnter : {true, false}) {
        SCOPED_TRACE(byEnter ? "Enter" : "leaving the box");
        messages.messages.clear();
        box->setFocus();
        typeDate("2026-02-30");
        if (byEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            next->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(box->date(), QDate(2026, 12, 15)) << box->text().toStdString();
        EXPECT_EQ(box->text(), QStringLiteral("2026-12-15"));
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.lastText(), QStringLiteral("日期[2026-02-30]不存在，请重新输入！"));
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
}

} // namespace
