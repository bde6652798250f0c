#pragma once

#include "common/Decimal.h"
#include "depotrix/shell/data/DataField.h"

#include <QDate>
#include <QSqlRecord>
#include <QTime>
#include <QVariant>

#include <optional>

class CompactRows;

// The values of one row as a reader handed them over (see readBesideBuilding), each decoded by the
// kind its column holds, straight from the form the engine hands it over in (dates from the stored
// text digit by digit, exact numbers from their text), never through a guessing conversion.
class ReadRow {
public:
    ReadRow(const QVariant *values, int count, const QSqlRecord *result = nullptr)
        : m_values(values), m_count(count), m_result(result)
    {
    }

    int count() const { return m_count; }
    // The names and kinds of the result's columns (empty when the reader gave none).
    QSqlRecord result() const { return m_result ? *m_result : QSqlRecord(); }
    bool isNull(int column) const { return m_values[column].isNull(); }
    const QVariant &value(int column) const { return m_values[column]; }
    // Null gives "".
    QString text(int column) const;
    // An exact number rounded to `places`; nothing for null.
    std::optional<Decimal> decimal(int column, int places = Decimal::kScaleDigits) const;
    // A date-time's date and time of day; false for null (or a value that is no date).
    bool dateTime(int column, QDate &date, QTime &time) const;

private:
    const QVariant *m_values;
    int m_count;
    const QSqlRecord *m_result;
};

// Copies the value of `column` into `field` of the last row of `rows`, decoded as a field of `kind`
// holds it; a date-time as its day, as the big lists show them. A null stays null.
void copyShownValue(const ReadRow &row, int column, FieldKind kind, CompactRows &rows, int field);
