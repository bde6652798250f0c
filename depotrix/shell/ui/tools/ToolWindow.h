#pragma once

class QWidget;

// Closes the window a tool form is shown in: inside the main window that is the child window around
// it (which takes its tab away with it), on its own the form itself.
void closeToolWindow(QWidget *form);
// Esc closes the form's window, as in every tool window.
void closeOnEscape(QWidget *form);
