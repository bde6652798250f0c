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
    if (!value.isValid() || value.isNull())
        return value;
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QDate:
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
        return Decimal::fromInt64(value.toLongLong());
    default:
        return Decimal::fromText(value.toString()).rounded(places);
    }
}

QDateTime toDateTime(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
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
