#pragma once

#include <QString>

#include <optional>

// EAN-13 bar codes as printed on goods labels, drawn by our own code.

// The check digit of the first twelve digits.
int ean13CheckDigit(QStringView twelveDigits);

// The thirteen digits of a code given with twelve digits (the check digit is added) or thirteen (the
// check digit must be right); nothing for anything else.
std::optional<QString> ean13Digits(const QString &code);

// The light margins a scanner needs on either side of the 95 modules, in modules.
inline constexpr int kEan13LeftQuietModules = 11;
inline constexpr int kEan13RightQuietModules = 7;

// The 95 modules of the code, '1' for a bar and '0' for a space, guards included.
std::optional<QString> ean13Modules(const QString &code);
