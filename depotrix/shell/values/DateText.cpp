/*
 * Detects typed dates whose year, month and day fit the date-box pattern but name no calendar day,
 * and words the warning for them.
 */
#include "depotrix/shell/values/DateText.h"

#include <QDate>
#include <QRegularExpression>

std::optional<QString> impossibleDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{1,3})-(\\d{1,3})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern admits only digits in each capture, so these conversions always succeed.
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    // A section of three digits is a two-digit number being typed over ("030" is 30); more is no date.
    if (month > 99 || day > 99 || QDate(year, month, day).isValid())
        return std::nullopt;
    // Zero-pads each part: "2026-2-030" gives month 2 and day 30 and comes back as "2026-02-30".
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QString impossibleDateMessage(const QString &date)
{
    return QStringLiteral("日期[%1]不存在，请重新输入！").arg(date);
}
