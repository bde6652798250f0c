#pragma once

#include "common/Decimal.h"

#include <QString>

#include <optional>

// The console's calculator: numbers, + - * /, signs and parentheses, worked out exactly (quotients to
// six decimals) and never sent to a database. Nothing comes back for any other text, for a division
// by zero or for a value too large.
std::optional<Decimal> evaluateExpression(const QString &text);
