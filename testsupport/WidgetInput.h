#pragma once

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

// Keys and cell entries as a user makes them, for the window tests.
namespace testsupport {

// Presses and releases `key` (with `text` for a character) on `target`.
inline void press(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

// Clicks `target` at `at` (its middle when not given) with the left button, as the mouse does.
inline void click(QWidget *target, QPoint at = {})
{
    if (at.isNull())
        at = target->rect().center();
    QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// Types `text` into a line edit, character by character, and presses Enter. A shown window is made
// the active one first, so the keys pass the application's filters (Enter-as-Tab) as the keyboard's do.
inline void typeAndEnter(QLineEdit *edit, const QString &text)
{
    if (edit->window()->isVisible())
        QApplication::setActiveWindow(edit->window());
    edit->setFocus();
    QApplication::processEvents();
    for (const QChar c : text)
        press(edit, 0, QString(c));
    press(edit, Qt::Key_Return);
}

// Commits `text` typed into the cell at `index` of `view` through the view's editor door.
inline void typeIntoCell(QTableView *view, const QModelIndex &index, const QString &text)
{
    QLineEdit editor;
    editor.setText(text);
    view->itemDelegate()->setModelData(&editor, view->model(), index);
}

} // namespace testsupport
