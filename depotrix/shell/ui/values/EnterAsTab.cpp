/*
 * Makes Enter move the focus to the next control inside opted-in forms. One application-wide event
 * filter is installed on the first enableEnterAsTab(). A form opts in through a dynamic property,
 * and control role flags are kept in another property. A form can also be set to swallow every key
 * that carries text. sendKeyChord() posts key presses, and setEditorsEnabled() switches editors by
 * role.
 */
#include "depotrix/shell/ui/values/EnterAsTab.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

constexpr char kEnterAsTab[] = "depotrixEnterAsTab";
constexpr char kSwallowKeys[] = "depotrixSwallowKeys";
constexpr char kControlRoles[] = "depotrixControlRoles";

// The form that opted in and holds `widget`, or none.
QWidget *formOf(QWidget *widget)
{
    // The nearest opted-in ancestor wins, counting the widget itself, so an inner form's settings
    // rule over an outer one's.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->property(kEnterAsTab).toBool())
            return w;
    }
    return nullptr;
}

bool insideGrid(QWidget *widget, const QWidget *form)
{
    // Only views between the widget and its form count.
    for (QWidget *w = widget; w && w != form; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(w))
            return true;
    }
    return false;
}

void focusNextControl(QWidget *current)
{
    const QWidget *window = current->window();
    // Goes once round the focus chain for a visible, enabled, tab-focusable widget in the same
    // window with no focus proxy. If none is found, the focus stays.
    for (QWidget *w = current->nextInFocusChain(); w && w != current; w = w->nextInFocusChain()) {
        if (w->window() == window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

class EnterAsTabFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        QWidget *focus = QApplication::focusWidget();
        // Composite controls hand the key on to their inner parts; act once, on the focus control.
        if (!focus || watched != focus)
            return false;
        QWidget *form = formOf(focus);
        if (!form)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Swallowing is checked before Enter: keys with text are eaten, Enter included, while keys
        // without text, such as arrows, pass.
        if (form->property(kSwallowKeys).toBool())
            return !key->text().isEmpty();
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Views and controls marked KeepsEnter handle Enter themselves.
        if (insideGrid(focus, form) || controlRoles(focus).testFlag(ControlRole::KeepsEnter))
            return false;
        focusNextControl(focus);
        return true;
    }
};

} // namespace

void setControlRoles(QWidget *control, ControlRoles roles)
{
    // Kept as an int property; an unset property reads back as 0, no roles.
    control->setProperty(kControlRoles, int(roles.toInt()));
}

ControlRoles controlRoles(const QWidget *control)
{
    return ControlRoles::fromInt(control->property(kControlRoles).toInt());
}

void enableEnterAsTab(QWidget *form)
{
    // A single filter per application, remade if it has been destroyed.
    static QPointer<EnterAsTabFilter> filter;
    if (!filter) {
        filter = new EnterAsTabFilter(qApp);
        qApp->installEventFilter(filter);
    }
    form->setProperty(kEnterAsTab, true);
}

void setSwallowAllKeys(QWidget *form, bool swallow)
{
    form->setProperty(kSwallowKeys, swallow);
}

void sendKeyChord(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Both events are queued, press before release, and are delivered later by the event loop, not
    // during this call.
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

void setEditorsEnabled(QWidget *form, bool enabled)
{
    const QList<QWidget *> children = form->findChildren<QWidget *>();
    for (QWidget *w : children) {
        // Only widgets marked LockedWhenAudited are switched, and of those only the listed editor
        // and button kinds.
        if (!controlRoles(w).testFlag(ControlRole::LockedWhenAudited))
            continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QTextEdit *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QPushButton *>(w) || qobject_cast<QDateTimeEdit *>(w))
            w->setEnabled(enabled);
    }
}
