/*
 * Converts values into the kind each field keeps, compares them and turns them into text.
 * converted dispatches on the field's kind to the helpers for integers, numbers and date-times,
 * which take the drivers' own types as they are and parse text otherwise, throwing
 * std::invalid_argument on text they cannot read. text and displayText then show what converted
 * produced, the latter after the field's display format.
 */
#include "depotrix/shell/data/FieldValues.h"

#include "common/SqlValues.h"
#include "common/StoredFlag.h"

#include <QDateTime>

#include <stdexcept>

namespace FieldValues {

namespace {

QVariant integerValue(const QVariant &value)
{
    // What the drivers hand over for an integer column, taken as it is.
    if (value.metaType().id() == QMetaType::LongLong)
        return value;
    if (value.metaType().id() == QMetaType::Int)
        return qlonglong(*static_cast<const int *>(value.constData()));
    if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return QVariant();
    bool ok = false;
    // Plain integer text such as " -7 " is tried first; "1.5" fails here and falls through.
    const qlonglong n = value.toString().trimmed().toLongLong(&ok);
    if (ok)
        return n;
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return qlonglong(value.value<Decimal>().rounded(0).truncated());
    // Text is kept out of QVariant's own conversion so that text which is not a plain integer,
    // such as "1.5", reaches Decimal::parse below.
    if (value.canConvert<qlonglong>() && value.metaType().id() != QMetaType::QString)
        return value.toLongLong();
    const auto d = Decimal::parse(value.toString());
    if (!d)
        throw std::invalid_argument("不是有效的整数：" + value.toString().toStdString());
    // "1.5" parses as a Decimal and is rounded to a whole number; text that is no number at all
    // throws.
    return qlonglong(d->rounded(0).truncated());
}

QVariant numberValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value;
    if (value.metaType().id() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        const auto d = Decimal::parse(t);
        if (!d)
            throw std::invalid_argument("不是有效的数值：" + t.toStdString());
        return QVariant::fromValue(*d);
    }
    return QVariant::fromValue(toDecimal(value));
}

QVariant dateTimeValue(const QVariant &value)
{
    // An invalid QDateTime is not passed through; it goes to toDateTime and throws if that is
    // invalid too.
    if (value.metaType().id() == QMetaType::QDateTime && static_cast<const QDateTime *>(value.constData())->isValid())
        return value;
    if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return QVariant();
    const QDateTime dt = toDateTime(value);
    if (!dt.isValid())
        throw std::invalid_argument("不是有效的日期：" + value.toString().toStdString());
    return dt;
}

} // namespace

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

bool same(const QVariant &a, const QVariant &b)
{
    const bool nullA = isNull(a);
    const bool nullB = isNull(b);
    if (nullA || nullB)
        return nullA == nullB;
    // Two Decimals compare through Decimal's own equality; any other pair falls to QVariant's
    // comparison.
    if (a.metaType() == QMetaType::fromType<Decimal>() && b.metaType() == QMetaType::fromType<Decimal>())
        return a.value<Decimal>() == b.value<Decimal>();
    return a == b;
}

QVariant converted(const DataField &field, const QVariant &value)
{
    if (isNull(value))
        return QVariant();
    switch (field.kind) {
    case FieldKind::Text:
        // A text stays the very text read (shared, not copied).
        if (value.metaType().id() == QMetaType::QString)
            return value;
        return value.toString();
    case FieldKind::Flag:
        // A bool becomes its "T"/"F" text through flagText; any other value keeps its text as it
        // is, unchecked.
        if (value.metaType().id() == QMetaType::Bool)
            return flagText(value.toBool());
        return value.toString();
    case FieldKind::Integer:
        return integerValue(value);
    case FieldKind::Number:
        return numberValue(value);
    case FieldKind::DateTime:
        return dateTimeValue(value);
    case FieldKind::Blob:
        return value.toByteArray();
    }
    // Reached only for a kind outside the enum; the value goes back unconverted.
    return value;
}

QString text(const QVariant &value)
{
    if (isNull(value))
        return {};
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    if (value.metaType().id() == QMetaType::QDateTime)
        return dateTimeText(value.toDateTime());
    return value.toString();
}

QString displayText(const DataField &field, const QVariant &value)
{
    if (isNull(value))
        return {};
    switch (field.kind) {
    case FieldKind::Number:
        return formatDecimal(value.value<Decimal>(), field.displayFormat);
    case FieldKind::DateTime: {
        const QDateTime dt = value.toDateTime();
        if (!field.displayFormat.isEmpty())
            return dt.toString(field.displayFormat);
        // Without a format, a date-time at exactly midnight shows as a date only, so a value
        // stored with time 00:00 shows no time.
        return dt.time() == QTime(0, 0) ? dateText(dt.date()) : dateTimeText(dt);
    }
    case FieldKind::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return value.toString();
    }
}

} // namespace FieldValues

int decimalsOfFormat(const QString &format)
{
    const qsizetype point = format.indexOf(u'.');
    if (point < 0)
        return 0;
    int count = 0;
    // Counts the 0 or # placeholders right after the point: "0.00#" gives 3, "#,##0" gives 0; the
    // count is then capped at Decimal::kScaleDigits.
    for (qsizetype i = point + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i)
        ++count;
    return qMin(count, Decimal::kScaleDigits);
}

QString formatDecimal(const Decimal &value, const QString &format)
{
    if (format.isEmpty())
        return value.toString();
    // The decimal count fixes how many places are shown: "0.00" shows 1.5 with two places.
    return value.toString(decimalsOfFormat(format));
}
