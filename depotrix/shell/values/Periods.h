#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// Dates as the program writes them into numbers and keys.
QString dateToYyyymmdd(const QDate &date);
// The login's server date, so a session left running past midnight keeps its day.
inline QString todayYyyymmdd(const QDate &serverDate)
{
    return dateToYyyymmdd(serverDate);
}

// The named report periods, in the order the period boxes list them; the first, "时段选择", is the
// prompt and names no period.
QStringList periodNames();

struct DateRange {
    QDate from;
    QDate to;
};
// The days a period name covers on the server date `today`; nothing for the prompt or any other text.
std::optional<DateRange> periodRange(const QString &name, const QDate &today);
