/*
 * Names the report periods and turns a name plus the server date into the first and last day it
 * covers. Weeks start on Monday, and each month splits into ten-day parts at the 10th and the
 * 20th.
 */
#include "depotrix/shell/values/Periods.h"

QString dateToYyyymmdd(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QStringList periodNames()
{
    return {QStringLiteral("时段选择"), QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("前天"),
            QStringLiteral("本周"),     QStringLiteral("上周"), QStringLiteral("本月"), QStringLiteral("上月"),
            QStringLiteral("上旬"),     QStringLiteral("中旬"), QStringLiteral("下旬"), QStringLiteral("近七天"),
            QStringLiteral("近一个月"), QStringLiteral("今年"), QStringLiteral("去年")};
}

std::optional<DateRange> periodRange(const QString &name, const QDate &today)
{
    const QDate d = today;
    const int weekday = d.dayOfWeek(); // Monday 1 .. Sunday 7
    const QDate monthStart(d.year(), d.month(), 1);
    const QDate monthEnd(d.year(), d.month(), d.daysInMonth());
    if (name == u"今天")
        return DateRange{d, d};
    if (name == u"昨天")
        return DateRange{d.addDays(-1), d.addDays(-1)};
    if (name == u"前天")
        return DateRange{d.addDays(-2), d.addDays(-2)};
    if (name == u"本周")
        return DateRange{d.addDays(1 - weekday), d};
    if (name == u"上周")
        return DateRange{d.addDays(1 - weekday - 7), d.addDays(-weekday)};
    if (name == u"本月")
        return DateRange{monthStart, d};
    if (name == u"上月") {
        // One day back from the first of the month is the previous month's last day, also across a
        // change of year.
        const QDate previousEnd = monthStart.addDays(-1);
        return DateRange{QDate(previousEnd.year(), previousEnd.month(), 1), previousEnd};
    }
    if (name == u"上旬")
        return DateRange{monthStart, QDate(d.year(), d.month(), 10)};
    if (name == u"中旬")
        return DateRange{QDate(d.year(), d.month(), 11), QDate(d.year(), d.month(), 20)};
    if (name == u"下旬")
        return DateRange{QDate(d.year(), d.month(), 21), monthEnd};
    if (name == u"近七天")
        return DateRange{d.addDays(-7), d};
    if (name == u"近一个月")
        return DateRange{d.addDays(-30), d};
    if (name == u"今年")
        return DateRange{QDate(d.year(), 1, 1), d};
    if (name == u"去年")
        return DateRange{QDate(d.year() - 1, 1, 1), QDate(d.year() - 1, 12, 31)};
    return std::nullopt;
}
