#pragma once

#include <QString>

// The console's .txt files. Files written by older tools are GBK: a file that is not valid UTF-8 is
// read as GBK. Files are written as UTF-8, replacing the old content only once the new is complete.
// Both throw std::runtime_error with the reason.
QString readConsoleFile(const QString &path);
void writeConsoleFile(const QString &path, const QString &text);
