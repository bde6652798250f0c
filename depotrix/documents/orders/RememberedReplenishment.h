#pragma once

#include <QString>

#include <functional>

class IniFile;

// The replenishment list the stock-out form and the stock reports open stays the same from one
// opening to the next: its number is read from Default.ini [CKD] ID_BHD before the dialog shows, and
// whatever number its box holds when it closes is written back, whether or not a list of that number
// was opened. `show` runs the dialog on a number and returns the number its box held at the end.
void showRememberedReplenishment(IniFile &settings, const std::function<QString(const QString &number)> &show);
