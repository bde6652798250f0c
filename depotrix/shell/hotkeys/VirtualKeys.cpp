/*
 * Converts between Qt key presses and the stored virtual-key codes in both directions, and turns
 * Qt modifiers into the Alt/Ctrl/Shift mask. Digits, letters and F-keys are converted by
 * arithmetic on their ranges; every other key goes through one table, searched in order. The
 * keypad flag travels with the key, not the mask, so a number-pad key differs from its main-block
 * twin by code alone. Several Qt keys may share a code, but each code maps back to one key.
 */
#include "depotrix/shell/hotkeys/VirtualKeys.h"

#include <array>

namespace {

struct Pair {
    int qtKey;
    int virtualKey;
    // Marks number-pad entries: a keypad press prefers them, and mapping back from their code adds
    // Qt::KeypadModifier.
    bool keypad;
};

// Keys other than letters, digits and F-keys. The first entry of a code is the key it maps back to.
constexpr std::array kTable{
    Pair{Qt::Key_Backspace, 0x08, false},
    Pair{Qt::Key_Tab, 0x09, false},
    Pair{Qt::Key_Backtab, 0x09, false},
    Pair{Qt::Key_Return, 0x0D, false},
    Pair{Qt::Key_Enter, 0x0D, true},
    Pair{Qt::Key_Shift, 0x10, false},
    Pair{Qt::Key_Control, 0x11, false},
    Pair{Qt::Key_Alt, 0x12, false},
    Pair{Qt::Key_Pause, 0x13, false},
    Pair{Qt::Key_CapsLock, 0x14, false},
    Pair{Qt::Key_Escape, 0x1B, false},
    Pair{Qt::Key_Space, 0x20, false},
    Pair{Qt::Key_PageUp, 0x21, false},
    Pair{Qt::Key_PageDown, 0x22, false},
    Pair{Qt::Key_End, 0x23, false},
    Pair{Qt::Key_Home, 0x24, false},
    Pair{Qt::Key_Left, 0x25, false},
    Pair{Qt::Key_Up, 0x26, false},
    Pair{Qt::Key_Right, 0x27, false},
    Pair{Qt::Key_Down, 0x28, false},
    Pair{Qt::Key_Print, 0x2C, false},
    Pair{Qt::Key_Insert, 0x2D, false},
    Pair{Qt::Key_Delete, 0x2E, false},
    Pair{Qt::Key_Asterisk, 0x6A, true},
    Pair{Qt::Key_Plus, 0x6B, true},
    Pair{Qt::Key_Minus, 0x6D, true},
    Pair{Qt::Key_Period, 0x6E, true},
    Pair{Qt::Key_Slash, 0x6F, true},
    Pair{Qt::Key_NumLock, 0x90, false},
    Pair{Qt::Key_ScrollLock, 0x91, false},
    // Punctuation keys of the main block, unshifted first, then what Shift makes of them.
    Pair{Qt::Key_Semicolon, 0xBA, false},
    Pair{Qt::Key_Colon, 0xBA, false},
    Pair{Qt::Key_Equal, 0xBB, false},
    Pair{Qt::Key_Plus, 0xBB, false},
    Pair{Qt::Key_Comma, 0xBC, false},
    Pair{Qt::Key_Less, 0xBC, false},
    Pair{Qt::Key_Minus, 0xBD, false},
    Pair{Qt::Key_Underscore, 0xBD, false},
    Pair{Qt::Key_Period, 0xBE, false},
    Pair{Qt::Key_Greater, 0xBE, false},
    Pair{Qt::Key_Slash, 0xBF, false},
    Pair{Qt::Key_Question, 0xBF, false},
    Pair{Qt::Key_QuoteLeft, 0xC0, false},
    Pair{Qt::Key_AsciiTilde, 0xC0, false},
    Pair{Qt::Key_BracketLeft, 0xDB, false},
    Pair{Qt::Key_BraceLeft, 0xDB, false},
    Pair{Qt::Key_Backslash, 0xDC, false},
    Pair{Qt::Key_Bar, 0xDC, false},
    Pair{Qt::Key_BracketRight, 0xDD, false},
    Pair{Qt::Key_BraceRight, 0xDD, false},
    Pair{Qt::Key_Apostrophe, 0xDE, false},
    Pair{Qt::Key_QuoteDbl, 0xDE, false},
    // Shift with a digit of the main block reports the symbol; the key is still the digit.
    Pair{Qt::Key_ParenRight, 0x30, false},
    Pair{Qt::Key_Exclam, 0x31, false},
    Pair{Qt::Key_At, 0x32, false},
    Pair{Qt::Key_NumberSign, 0x33, false},
    Pair{Qt::Key_Dollar, 0x34, false},
    Pair{Qt::Key_Percent, 0x35, false},
    Pair{Qt::Key_AsciiCircum, 0x36, false},
    Pair{Qt::Key_Ampersand, 0x37, false},
    Pair{Qt::Key_Asterisk, 0x38, false},
    Pair{Qt::Key_ParenLeft, 0x39, false},
};

} // namespace

// Key_Plus gives 0x6B from the number pad and 0xBB from the main block; Key_Asterisk gives 0x6A
// from the pad but 0x38 (the 8 key) otherwise; a key in no entry gives 0.
int virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Qt's digit and letter keys already carry the same values as the codes (Key_0 is 0x30, Key_A
    // is 0x41), so they pass through; number-pad digits move to 0x60 onwards, so keypad 7 gives
    // 0x67.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? 0x60 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    // F1 to F24 are consecutive in both numberings: F5 gives 0x70 + 4 = 0x74, F24 gives 0x87.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    // A keypad entry wins for a keypad press; otherwise the main-block entry.
    for (const Pair &p : kTable)
        if (p.qtKey == qtKey && p.keypad == keypad)
            return p.virtualKey;
    // Reached when no entry has the press's keypad flag: Key_Enter arriving without the flag finds
    // only its keypad entry here and still gives 0x0D.
    for (const Pair &p : kTable)
        if (p.qtKey == qtKey)
            return p.virtualKey;
    return 0;
}

QKeyCombination qtKeyFromVirtualKey(int virtualKey)
{
    // The digit range is tested before the table, so the Shift-symbol entries for 0x30 to 0x39 are
    // never returned: 0x35 gives Key_5, not Key_Percent.
    if ((virtualKey >= 0x30 && virtualKey <= 0x39) || (virtualKey >= 0x41 && virtualKey <= 0x5A))
        return QKeyCombination(Qt::Key(virtualKey));
    if (virtualKey >= 0x60 && virtualKey <= 0x69)
        return QKeyCombination(Qt::KeypadModifier, Qt::Key(Qt::Key_0 + (virtualKey - 0x60)));
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        return QKeyCombination(Qt::Key(Qt::Key_F1 + (virtualKey - 0x70)));
    // The first entry with the code wins: 0x09 gives Key_Tab rather than Key_Backtab, and 0xBB
    // gives Key_Equal rather than Key_Plus.
    for (const Pair &p : kTable)
        if (p.virtualKey == virtualKey)
            return QKeyCombination(p.keypad ? Qt::KeypadModifier : Qt::NoModifier, Qt::Key(p.qtKey));
    return QKeyCombination(Qt::Key_unknown);
}

// Ctrl+Shift gives 2 + 4 = 6; Alt+Ctrl+Shift gives 7, the largest mask.
int hotKeyMask(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    if (modifiers.testFlag(Qt::AltModifier))
        mask += 1;
    if (modifiers.testFlag(Qt::ControlModifier))
        mask += 2;
    if (modifiers.testFlag(Qt::ShiftModifier))
        mask += 4;
    return mask;
}
