#pragma once

#include "common/Decimal.h"

#include <QString>

class MessageSink;

// A stored number may hold 12 significant digits. The test is made on the value's shortest text, as
// the program always made it: more than 10 characters without a decimal point, or more than 12 with
// one (a minus sign counts), is out of range.
bool fitsStoredRange(Decimal value);

// Rounds half away from zero to `places` decimals. Out of range the result is 0 and, with a caption,
// the user is told "[caption]的值[text]超出允许范围！"; without a caption the 0 comes silently.
Decimal roundToDecimals(int places, const QString &caption, Decimal value, MessageSink &messages);
Decimal roundToDecimals(int places, Decimal value);

// Amounts: 2 decimals, and the message is always shown.
Decimal roundAmount(const QString &caption, Decimal value, MessageSink &messages);
