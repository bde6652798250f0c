#pragma once

#include <QIcon>

// Depotrix's own picture for its windows, the task bar and the message boxes: a stacked crate on a
// blue tile, drawn at the sizes desktops ask for. Without it X shows the toolkit's logo.
QIcon programIcon();

// Gives every window of the program that icon.
void applyProgramIcon();
