#include "depotrix/shell/ui/values/DateBox.h"

#include "testsupport/RecordingMessageSink.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A date box beside another control, typed into as the keyboard does; `read` is the last date the
// box told its users.
class DateBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        box = new DateBox(QDate(2026, 12, 15), messages, &window);
        next = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(next);
        QObject::connect(box, &QDateEdit::dateChanged, [this](const QDate &date) { read = date; });
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
        QApplication::processEvents();
    }
    void type(const char *text) { QTest::keyClicks(box, QString::fromLatin1(text)); }
    void tabIn()
    {
        next->setFocus();
        QTest::keyClick(next, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), box);
    }
    // Tab inside the box steps through its sections; the forms leave it by Enter or a click.
    void leave()
    {
        next->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // The box holds `date` in every way its users can read it.
    void expectHolds(const QDate &date)
    {
        const QString iso = date.toString(Qt::ISODate);
        EXPECT_EQ(box->date().toString(Qt::ISODate), iso);
        EXPECT_EQ(box->text(), iso);
        EXPECT_EQ(read.toString(Qt::ISODate), iso) << "the date told to the box's users";
    }

    RecordingMessageSink messages;
    QWidget window;
    DateBox *box = nullptr;
    QLineEdit *next = nullptr;
    QDate read;
};

TEST_F(DateBoxTest, ADayTheCalendarLacksIsRefusedWithAMessageNotRolledOverAndTheDateTypedAgainIsKept)
{
    for (const bool byEnter : {true, false}) {
        SCOPED_TRACE(byEnter ? "Enter" : "leaving the box");
        messages.messages.clear();
        box->setDate(QDate(2026, 12, 15));
        box->setFocus();
        box->setCurrentSection(QDateTimeEdit::YearSection);
        type("2026-02-30");
        if (byEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            next->setFocus();
        QApplication::processEvents();
        expectHolds(QDate(2026, 12, 15));
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.lastText(), QStringLiteral("日期[2026-02-30]不存在，请重新输入！"));
        EXPECT_EQ(QApplication::focusWidget(), box);

        // As the message asks: the date typed again, then left.
        type("2025-02-28");
        expectHolds(QDate(2025, 2, 28));
        leave();
        expectHolds(QDate(2025, 2, 28));
        EXPECT_EQ(messages.messages.size(), 1);
    }
}

TEST_F(DateBoxTest, ARealDateTypedInFullIsTheBoxsDateHoweverTheBoxWasEntered)
{
    const std::pair<const char *, std::function<void()>> entries[] = {
        {"by Tab", [this] { tabIn(); }},
        {"all selected", [this] { QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); }},
        {"caret at the start", [this] { QTest::keyClick(box, Qt::Key_Home); }},
    };
    const struct {
        const char *typed;
        QDate date;
    } dates[] = {
        {"2026-02-28", QDate(2026, 2, 28)},  {"2025-03-07", QDate(2025, 3, 7)}, {"2024-02-29", QDate(2024, 2, 29)},
        {"2027-10-31", QDate(2027, 10, 31)}, {"20250307", QDate(2025, 3, 7)},   {"2026-1-5", QDate(2026, 1, 5)},
    };
    for (const auto &[entry, enter] : entries) {
        for (const auto &d : dates) {
            SCOPED_TRACE(std::string(entry) + " " + d.typed);
            box->setDate(QDate(2026, 12, 15));
            enter();
            type(d.typed);
            leave();
            expectHolds(d.date);
        }
    }
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

TEST_F(DateBoxTest, ATypedDateIsKeptAcrossFocusChanges)
{
    tabIn();
    type("2025-03-07");
    QTest::keyClick(box, Qt::Key_Return);
    expectHolds(QDate(2025, 3, 7));
    for (int i = 0; i < 2; ++i) {
        leave();
        tabIn();
    }
    QTest::keyClick(box, Qt::Key_Return);
    leave();
    expectHolds(QDate(2025, 3, 7));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

// A document opened while the caret stays in the box (its toolbar buttons take no focus): a day
// refused afterwards goes back to that document's date, not to the one the box was entered with.
TEST_F(DateBoxTest, ARefusedDayGoesBackToADateSetWhileTheBoxHadTheFocus)
{
    ASSERT_TRUE(box->hasFocus());
    box->setDate(QDate(2026, 11, 1));
    leave();
    tabIn();
    box->setDate(QDate(2026, 10, 20));
    type("2026-02-30");
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    expectHolds(QDate(2026, 10, 20));
    EXPECT_EQ(messages.lastText(), QStringLiteral("日期[2026-02-30]不存在，请重新输入！"));
}

} // namespace
