#pragma once

#include <Qt>

class QWidget;

// Enter moves the focus to the next control, as Tab would, on every form that asks for it. Enter is
// left to grids (and editors inside them) and to controls whose "tag" property is 8, which use it
// themselves. One application-wide filter serves all forms; a form opts in once.
void enableEnterAsTab(QWidget *form);
// While set, the form swallows every typed character (a form that must not take input meanwhile).
void setSwallowAllKeys(QWidget *form, bool swallow);

// Presses and releases `key` with `modifiers` on `target` (grids step back a cell with Shift+Tab).
void sendKeyChord(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Enables or disables the editors and buttons of a form whose "tag" property is above 5: the controls
// a read-only (audited) document locks.
void setEditorsEnabled(QWidget *form, bool enabled);
