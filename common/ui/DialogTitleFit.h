#pragma once

#include <QString>

// Qt sizes a dialog by its contents, and the window frame cuts a longer title off ("帐套切换(断网重连)"
// over two boxes and two buttons). From this call on, every dialog and message box of the program opens at
// least as wide as its title needs; one application-wide filter serves them all.
void fitDialogsToTheirTitles();

// The width that shows `title` in a window's title bar: the text, the window icon and the frame's
// buttons.
int widthForTitle(const QString &title);
