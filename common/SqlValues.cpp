/*
 * Converts values at the boundary with the database, so that both engines see the same forms.
 * Outgoing values are turned into bindable texts and integers. Stored numbers are read back as
 * Decimal. Stored date-times arrive as text, date or timestamp, and are read back as QDateTime,
 * with a hand-written parser for the usual stored text ahead of Qt's format parsers.
 */
#include "common/SqlValues.h"

QString dateTimeText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString dateText(const QDate &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd"));
}

QVariant toBindValue(const QVariant &value)
{
    // Invalid and null values are returned unchanged.
    if (!value.isValid() || value.isNull())
        return value;
    // Decimal is a user type whose id is not among the switch cases, so it is checked first.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QDate:
        // A date alone gets midnight appended, so it matches the full stored form.
        return dateText(value.toDate()) + QStringLiteral(" 00:00:00");
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

Decimal toDecimal(const QVariant &value, int places)
{
    // Grids and reports hold their numbers as Decimal: read those first and directly (a null one
    // holds zero).
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return static_cast<const Decimal *>(value.constData())->rounded(places);
    if (!value.isValid() || value.isNull())
        return Decimal();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(value.toDouble()).rounded(places);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integers carry no fraction, so they are taken whole without rounding.
        return Decimal::fromInt64(value.toLongLong());
    default:
        // Anything else, such as numeric handed over as text, is parsed from its text.
        return Decimal::fromText(value.toString()).rounded(places);
    }
}

namespace {

// The number of `count` digits at `from`, or -1 when one of them is no digit.
int digitsAt(QStringView text, qsizetype from, int count)
{
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

} // namespace

bool parseStoredDateTime(QStringView text, QDate &date, QTime &time)
{
    text = text.trimmed();
    // Callers of digitsAt rely on these length checks so that every index read lies inside the
    // text.
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    const QDate day(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    // A non-digit year gives -1, which QDate still accepts as a valid year, so it is rejected
    // separately; a bad month or day already makes the date invalid.
    if (!day.isValid() || digitsAt(text, 0, 4) < 0)
        return false;
    // Exactly ten characters is a date alone, read as midnight.
    if (text.size() == 10) {
        date = day;
        time = QTime(0, 0);
        return true;
    }
    // Only the first 19 characters are read, so fractions or zones after the seconds are ignored.
    if (text.size() < 19 || (text[10] != u' ' && text[10] != u'T') || text[13] != u':' || text[16] != u':')
        return false;
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    // QTime::isValid rejects values such as hour 24 or minute 60.
    if (hour < 0 || minute < 0 || second < 0 || !QTime::isValid(hour, minute, second))
        return false;
    date = day;
    time = QTime(hour, minute, second);
    return true;
}

QDateTime toDateTime(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // A PostgreSQL timestamp already arrives as a QDateTime and is returned as it is.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // The stored form first, by hand: the format parsers below cost many times more.
    QDate date;
    QTime time;
    if (parseStoredDateTime(text, date, time))
        return QDateTime(date, time);
    // The fallbacks read at most the first 19 characters, then the first 10 as a date. If all
    // fail, an invalid QDateTime is returned.
    QDateTime parsed = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text.left(19), Qt::ISODate);
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid())
            parsed = date.startOfDay();
    }
    return parsed;
}
