#pragma once

class QWidget;

// Alt + the marked letter of a tool-bar button ("保存[&S]") runs it while the focus is inside the form.
// Several open forms share these letters, and the main menu uses some of them too: a plain shortcut
// would be ambiguous and run nothing, so the focused form's button is preferred and the key reaches
// the menu only when no button of the form claims it. One application-wide filter serves all forms;
// a form opts in once, and buttons added to its tool bars later count as well. Every dialog counts as
// opted in. A key belongs to the window that has the focus: in a dialog opened over a form, the form's
// letters do nothing.
void enableToolMnemonics(QWidget *form);
