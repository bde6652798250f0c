#pragma once

#include <QFlags>
#include <Qt>

class QWidget;

// What a control of a form is to the form-wide key and locking rules.
enum class ControlRole {
    KeepsEnter = 0x1,        // uses Enter itself; Enter does not move on from it
    LockedWhenAudited = 0x2, // disabled while the form's document is audited (read-only)
};
Q_DECLARE_FLAGS(ControlRoles, ControlRole)
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlRoles)

void setControlRoles(QWidget *control, ControlRoles roles);
ControlRoles controlRoles(const QWidget *control);

// Enter moves the focus to the next control, as Tab would, on every form that asks for it. Enter is
// left to grids (and editors inside them) and to controls that keep their Enter. One
// application-wide filter serves all forms; a form opts in once.
void enableEnterAsTab(QWidget *form);
// While set, the form swallows every typed character (a form that must not take input meanwhile).
void setSwallowAllKeys(QWidget *form, bool swallow);

// Presses and releases `key` with `modifiers` on `target` (grids step back a cell with Shift+Tab).
void sendKeyChord(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Enables or disables the editors and buttons of a form that are locked when audited.
void setEditorsEnabled(QWidget *form, bool enabled);
