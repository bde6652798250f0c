#pragma once

#include <QKeyCombination>
#include <Qt>

// Hot keys are stored as Windows virtual-key codes, so the account set's definitions keep their
// meaning; this table is the one place where they meet Qt's keys.

// The virtual-key code of a key press; number-pad keys are told apart by Qt::KeypadModifier.
// 0 when the key has no code here.
int virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The Qt key of a virtual-key code, with Qt::KeypadModifier for the number pad; Qt::Key_unknown
// when the code is not in the table.
QKeyCombination qtKeyFromVirtualKey(int virtualKey);

// The modifier mask of the stored definitions: Alt 1 + Ctrl 2 + Shift 4 (the keypad flag and any
// other modifier do not count).
int hotKeyMask(Qt::KeyboardModifiers modifiers);
