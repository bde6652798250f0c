/*
 * Checks the keyboard and editor helpers of EnterAsTab, and InputQueryDialog. After
 * enableEnterAsTab, Enter moves a form to its next control, except in grids and in controls given
 * ControlRole::KeepsEnter. setSwallowAllKeys drops every key, and setEditorsEnabled touches only
 * editors that carry LockedWhenAudited. Keys are sent with QApplication::sendEvent after the
 * window is shown and activated, so focus moves can be observed through focusWidget. inputText is
 * driven by a zero-delay timer that fills in and closes the modal dialog once it opens.
 */
#include "depotrix/shell/ui/values/EnterAsTab.h"
#include "depotrix/shell/ui/values/InputQueryDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Types as the keyboard does: the press goes to the focus control through the application's filters.
void typeKey(QWidget *target, Qt::Key key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void typeText(QWidget *target, const QString &text)
{
    // The key code is the character's upper-case value, which matches Qt's key codes for digits
    // and Latin letters.
    for (const QChar c : text)
        typeKey(target, Qt::Key(c.toUpper().unicode()), QString(c));
}

void showActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    // Processing events lets the show and the activation take effect before any focus is checked.
    QApplication::processEvents();
}

// A form with a row of edits, a grid between them, and an edit that keeps Enter for itself.
class EnterForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&form);
        first = new QLineEdit(&form);
        second = new QLineEdit(&form);
        grid = new QTableWidget(2, 2, &form);
        keeper = new QLineEdit(&form);
        // The role is set before enableEnterAsTab and is read from the control when Enter arrives
        // there.
        setControlRoles(keeper, ControlRole::KeepsEnter);
        last = new QLineEdit(&form);
        // Creation order gives the default tab chain: first, second, grid, keeper, last.
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second), static_cast<QWidget *>(grid),
                           static_cast<QWidget *>(keeper), static_cast<QWidget *>(last)})
            layout->addWidget(w);
        enableEnterAsTab(&form);
        showActive(form);
    }

    void pressEnter(QWidget *target)
    {
        target->setFocus();
        QApplication::processEvents();
        // If the focus did not land, the key would test another widget; this ASSERT only leaves
        // the helper, and the caller's later checks then fail.
        ASSERT_EQ(QApplication::focusWidget(), target);
        typeKey(target, Qt::Key_Return, QStringLiteral("\r"));
    }

    QWidget form;
    QLineEdit *first = nullptr, *second = nullptr, *keeper = nullptr, *last = nullptr;
    QTableWidget *grid = nullptr;
};

TEST_F(EnterForm, EnterMovesToTheNextControl)
{
    bool returnSeen = false;
    QObject::connect(first, &QLineEdit::returnPressed, [&] { returnSeen = true; });
    pressEnter(first);
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_FALSE(returnSeen) << "the Enter is taken, not passed on";
}

TEST_F(EnterForm, GridsAndControlsThatKeepEnterKeepTheirEnter)
{
    // A grid keeps Enter for itself, so the focus stays on it.
    pressEnter(grid);
    EXPECT_EQ(QApplication::focusWidget(), grid);

    bool returnSeen = false;
    QObject::connect(keeper, &QLineEdit::returnPressed, [&] { returnSeen = true; });
    pressEnter(keeper);
    EXPECT_EQ(QApplication::focusWidget(), keeper);
    EXPECT_TRUE(returnSeen);
}

TEST_F(EnterForm, OtherKeysPassAndSwallowingTakesEveryCharacter)
{
    first->setFocus();
    typeText(first, QStringLiteral("12"));
    EXPECT_EQ(first->text(), QStringLiteral("12"));

    // While swallowing, neither characters nor Enter get through, and the focus does not move.
    setSwallowAllKeys(&form, true);
    typeText(first, QStringLiteral("34"));
    typeKey(first, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(first->text(), QStringLiteral("12"));
    EXPECT_EQ(QApplication::focusWidget(), first);

    setSwallowAllKeys(&form, false);
    typeText(first, QStringLiteral("5"));
    // Once swallowing is off, typing goes on from the text kept before.
    EXPECT_EQ(first->text(), QStringLiteral("125"));
}

TEST(EnterAsTab, FormsThatDidNotAskAreLeftAlone)
{
    QWidget plain;
    auto *layout = new QVBoxLayout(&plain);
    auto *a = new QLineEdit(&plain);
    auto *b = new QLineEdit(&plain);
    layout->addWidget(a);
    layout->addWidget(b);
    showActive(plain);
    a->setFocus();
    // A form that never called enableEnterAsTab keeps the focus on its control after Enter.
    typeKey(a, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), a);
}

TEST(EnterAsTab, ShiftTabChordStepsBack)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *a = new QLineEdit(&form);
    auto *b = new QLineEdit(&form);
    layout->addWidget(a);
    layout->addWidget(b);
    showActive(form);
    b->setFocus();
    // Backtab with Shift steps back to the previous control; the events are processed before the
    // check.
    sendKeyChord(b, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), a);
}

TEST(SetEditorsEnabled, OnlyEditorsLockedWhenAudited)
{
    QWidget form;
    auto *locked = new QLineEdit(&form);
    setControlRoles(locked, ControlRole::LockedWhenAudited);
    auto *lockedButton = new QPushButton(&form);
    setControlRoles(lockedButton, ControlRole::LockedWhenAudited | ControlRole::KeepsEnter);
    // KeepsEnter without LockedWhenAudited leaves the edit enabled.
    auto *free = new QLineEdit(&form);
    setControlRoles(free, ControlRole::KeepsEnter);
    auto *plain = new QLineEdit(&form);
    // A plain widget with the lock role is left enabled, because only editors are locked.
    auto *other = new QWidget(&form);
    setControlRoles(other, ControlRole::LockedWhenAudited);

    setEditorsEnabled(&form, false);
    EXPECT_FALSE(locked->isEnabled());
    EXPECT_FALSE(lockedButton->isEnabled());
    EXPECT_TRUE(free->isEnabled());
    EXPECT_TRUE(plain->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    setEditorsEnabled(&form, true);
    EXPECT_TRUE(locked->isEnabled());
    EXPECT_TRUE(lockedButton->isEnabled());
}

TEST(InputQueryDialog, ModesMaskAndRemoveCancel)
{
    InputQueryDialog plain(QStringLiteral("输入"), QStringLiteral("名称："), InputQueryDialog::Plain,
                           QStringLiteral("旧值"));
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("输入"));
    EXPECT_EQ(plain.edit()->text(), QStringLiteral("旧值"));
    EXPECT_EQ(plain.edit()->echoMode(), QLineEdit::Normal);
    // The captions carry & mnemonics, and OK is the default button.
    EXPECT_EQ(plain.okButton()->text(), QStringLiteral("确定[&O]"));
    EXPECT_EQ(plain.cancelButton()->text(), QStringLiteral("取消[&C]"));
    EXPECT_TRUE(plain.okButton()->isDefault());

    InputQueryDialog masked(QStringLiteral("密码"), QStringLiteral("密码："), InputQueryDialog::Masked, QString());
    EXPECT_EQ(masked.edit()->echoMode(), QLineEdit::Password);

    InputQueryDialog mustAnswer(QStringLiteral("输入"), QStringLiteral("名称："), InputQueryDialog::NoCancel,
                                QString());
    mustAnswer.show();
    EXPECT_FALSE(mustAnswer.cancelButton()->isVisible());
    mustAnswer.reject();
    // With NoCancel the cancel button is hidden and reject does not close the dialog.
    EXPECT_TRUE(mustAnswer.isVisible()) << "Esc must not dismiss a dialog without cancel";
}

TEST(InputQueryDialog, InputTextReturnsTheTypedValueOnOk)
{
    QString text = QStringLiteral("旧值");
    // A zero-delay timer fires once inputText's modal loop is running, so the dialog can be found
    // as the active modal widget.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<InputQueryDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->edit()->setText(QStringLiteral("新值"));
        dialog->okButton()->click();
    });
    EXPECT_TRUE(inputText(nullptr, QStringLiteral("输入"), QStringLiteral("名称："), InputQueryDialog::Plain, text));
    EXPECT_EQ(text, QStringLiteral("新值"));

    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<InputQueryDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->edit()->setText(QStringLiteral("不要"));
        dialog->cancelButton()->click();
    });
    EXPECT_FALSE(inputText(nullptr, QStringLiteral("输入"), QStringLiteral("名称："), InputQueryDialog::Plain, text));
    // On cancel, inputText returns false and leaves the text as it was.
    EXPECT_EQ(text, QStringLiteral("新值"));
}

} // namespace
