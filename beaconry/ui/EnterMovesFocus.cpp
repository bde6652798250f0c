/*
 * Turns Enter and Return in a dialog's line edits, spin boxes and check boxes into a Tab press, so
 * focus moves to the next field instead of pressing the default button; one filter object, owned
 * by the dialog, serves every such child.
 */
#include "beaconry/ui/EnterMovesFocus.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

void EnterMovesFocus::install(QWidget *dialog)
{
    auto *filter = new EnterMovesFocus(dialog);
    // Only children that exist when install runs get the filter.
    for (QWidget *child : dialog->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(child) || qobject_cast<QAbstractSpinBox *>(child)
            || qobject_cast<QCheckBox *>(child))
            child->installEventFilter(filter);
}

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // The made-up Tab goes to the same widget, so Qt's usual focus chain picks the next
            // field, and returning true keeps Enter from reaching the dialog.
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
