#pragma once

#include "common/Decimal.h"

#include <QString>
#include <QVariant>

#include <optional>

class MessageSink;

// Number texts as users type them: digits with an optional sign, one '.' and an exponent, read the
// same on every computer (a ',' is never a decimal point); Decimal reads them.

// Not empty and a number.
bool isNumber(const QString &text);
// The exact value of a number text; nothing when it is not one or too large to hold.
std::optional<Decimal> parseNumber(const QString &text);
// The bar-code box reads "12.5" as a price: a number with a '.' of at most 12 characters.
bool isDecimalText(const QString &text);
// ... and "+3" as a quantity: '+' followed by a number of at most 12 characters.
bool isPlusNumberText(const QString &text);
// The integer value; 0 for an empty or invalid text.
int toIntOrZero(const QString &text);
// `value` with exactly `decimals` decimals; empty for 0 unless `force`.
QString formatNumber(int decimals, bool force, Decimal value);

// What typing `text` into a decimal field of scale `scale` (12 significant digits) comes to.
enum class NumericTextCheck { Empty, Valid, NotNumber, IntegerPartTooLong, FractionTooLong };
NumericTextCheck checkNumericTextFor(const QString &text, int scale);
// The message for a refused text; `caption` is the field's label.
QString numericTextMessage(NumericTextCheck check, const QString &caption, const QString &text);

// Validates a typed text for a field; true means refused (the user was told). An empty text is valid.
bool checkNumericText(const QString &text, int scale, const QString &caption, MessageSink &messages);
// What the field is to store: a null value for an empty text, else the exact number; nothing when
// the text is refused (the user was told, the field keeps its value).
std::optional<QVariant> setNumericText(const QString &text, int scale, const QString &caption, MessageSink &messages);
