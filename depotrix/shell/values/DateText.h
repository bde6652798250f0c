#pragma once

#include <QString>

#include <optional>

// A date typed into a date box as year-month-day ("2026-02-30"; a box being typed into may hold a
// section one digit longer, "2026-02-030"): when its numbers name no day of the calendar (a 30th of
// February, a 29th of February outside a leap year, a 13th month), the date as the user meant to type
// it, "2026-02-30"; nothing for a real date or a text that is not yet three numbers.
std::optional<QString> impossibleDate(const QString &text);
// What the user is told for such a date.
QString impossibleDateMessage(const QString &date);
