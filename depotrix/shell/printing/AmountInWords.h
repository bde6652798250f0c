#pragma once

#include "common/Decimal.h"

#include <QString>

// A money amount in Chinese capital numerals as printed on documents ("壹仟零壹元整", "零伍分",
// "负捌元整"). The amount is taken to the cent, half away from zero.
QString amountInWords(Decimal amount);
