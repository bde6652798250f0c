#include "depotrix/shell/ui/values/ToolMnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolBar>

#include <functional>

namespace {

const char *const kToolMnemonics = "depotrixToolMnemonics";

// What runs the tool-bar button of the nearest opted-in form or dialog around `receiver` whose marked
// letter is `key`'s; empty when none claims it. The search ends at the receiver's window: a dialog opened
// over a form is a window of its own, and its keys are its own even where the form behind it has the
// letter.
std::function<void()> toolFor(QObject *receiver, const QKeyEvent *key)
{
    if (key->modifiers() != Qt::AltModifier)
        return {};
    const QKeySequence pressed(key->keyCombination());
    auto *start = qobject_cast<QWidget *>(receiver);
    // A click on a tool button (which takes no focus) leaves the focus on the form's frame in the main
    // window, above the form: the keys are still the form's.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(start); frame && frame->widget())
        start = frame->widget();
    for (auto *widget = start; widget; widget = widget->parentWidget()) {
        if (!widget->property(kToolMnemonics).toBool() && !qobject_cast<QDialog *>(widget)) {
            if (widget->isWindow())
                return {};
            continue;
        }
        for (QToolBar *bar : widget->findChildren<QToolBar *>()) {
            for (QAction *action : bar->actions())
                if (action->isVisible() && QKeySequence::mnemonic(action->text()) == pressed)
                    return [action] {
                        if (action->isEnabled())
                            action->trigger();
                    };
            for (QAbstractButton *button : bar->findChildren<QAbstractButton *>())
                if (button->isVisible() && QKeySequence::mnemonic(button->text()) == pressed)
                    return [button] {
                        if (button->isEnabled())
                            button->click();
                    };
        }
        return {};
    }
    return {};
}

class ToolMnemonicsFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const std::function<void()> run = toolFor(watched, static_cast<QKeyEvent *>(event));
        if (!run)
            return false;
        // Taking the override keeps the ambiguous shortcuts out; the key press that follows runs the tool.
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        else
            run();
        return true;
    }
};

} // namespace

void enableToolMnemonics(QWidget *form)
{
    static QPointer<ToolMnemonicsFilter> filter;
    if (!filter) {
        filter = new ToolMnemonicsFilter(qApp);
        qApp->installEventFilter(filter);
    }
    form->setProperty(kToolMnemonics, true);
}
