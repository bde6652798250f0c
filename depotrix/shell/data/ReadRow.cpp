/*
 * Decodes the values of one read row by the kind they hold: as text, as an exact decimal or as a
 * date-time. Each takes a direct path when the driver handed over a QString and a general
 * conversion otherwise. copyShownValue uses these to put one value into a CompactRows field,
 * chosen by the field's kind.
 */
#include "depotrix/shell/data/ReadRow.h"

#include "depotrix/shell/data/CompactRows.h"

#include "common/SqlValues.h"

#include <QDateTime>

QString ReadRow::text(int column) const
{
    // column must lie in 0 .. count()-1, and nothing here checks it.
    const QVariant &held = m_values[column];
    // A held QString is returned straight from the variant's storage, skipping the conversion that
    // toString goes through.
    if (held.metaType().id() == QMetaType::QString)
        return *static_cast<const QString *>(held.constData());
    return held.toString();
}

std::optional<Decimal> ReadRow::decimal(int column, int places) const
{
    const QVariant &held = m_values[column];
    if (held.isNull())
        return std::nullopt;
    // Exact numbers come over as their text (QSql::HighPrecision), whole ones as integers.
    if (held.metaType().id() == QMetaType::QString)
        return Decimal::fromText(*static_cast<const QString *>(held.constData())).rounded(places);
    // Any other form, such as an integer or a double, is converted by toDecimal, which rounds to
    // the same places.
    return toDecimal(held, places);
}

bool ReadRow::dateTime(int column, QDate &date, QTime &time) const
{
    const QVariant &held = m_values[column];
    if (held.isNull())
        return false;
    // SQLite hands over the stored text; another form goes the long way.
    if (held.metaType().id() == QMetaType::QString
        && parseStoredDateTime(*static_cast<const QString *>(held.constData()), date, time))
        return true;
    // Used when the text is not in the stored form or the value is not text; an invalid result
    // counts as no date.
    const QDateTime value = toDateTime(held);
    if (!value.isValid())
        return false;
    date = value.date();
    time = value.time();
    return true;
}

void copyShownValue(const ReadRow &row, int column, FieldKind kind, CompactRows &rows, int field)
{
    if (kind == FieldKind::DateTime) {
        QDate date;
        QTime time;
        // Only the day is kept and the time of day is dropped; a null or undecodable value leaves
        // the field unset.
        if (row.dateTime(column, date, time))
            rows.setDateTime(field, date);
    } else if (kind == FieldKind::Number || kind == FieldKind::Integer) {
        // Number and Integer fields both go through decimal with its default places.
        if (const std::optional<Decimal> number = row.decimal(column))
            rows.setDecimal(field, *number);
    } else {
        // Every other kind, Flag and Blob included, is copied as text.
        rows.setText(field, row.text(column));
    }
}
