#pragma once

#include "common/Decimal.h"
#include "common/SqlCondition.h"
#include "depotrix/shell/data/DataField.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QTime>

#include <optional>

class CompactRows;
class Database;
class Progress;

// Runs a statement whose rows are read once, front to back, forward-only where the engine's driver
// profits (SqlDialect::readsForwardOnly). Throws DbError.
QSqlQuery forwardQuery(Database &db, const SqlStatement &statement);

// The one way to read a big result (a report's, a long list's): forward-only; readBesideBuilding
// hands its rows to the code that builds the shown rows, and ReadRow decodes their values.
// The rows come one by one on both engines (PostgreSQL's driver then hands over each row as it
// arrives), so a result never sits in memory whole beside the rows made of it; no other statement
// runs on the connection until the last row is read. It tells `progress` (which may be null) how
// many rows it has read, every so often, and stops when the user cancels. Throws DbError.
class ForwardReader {
public:
    ForwardReader(Database &db, const SqlStatement &statement, Progress *progress = nullptr);

    // The next row; false after the last, or once the user cancelled (then cancelled() tells).
    bool next();
    bool cancelled() const { return m_cancelled; }

    int columnCount() const;
    // The value as the driver hands it over: a ReadRow decodes it.
    QVariant value(int column) const { return m_query.value(column); }

private:
    QSqlQuery m_query;
    Progress *m_progress;
    qint64 m_read = 0;
    bool m_cancelled = false;
};

// The values of one row as a reader handed them over (see readBesideBuilding), each decoded by the
// kind its column holds, straight from the form the engine hands it over in (dates from the stored
// text digit by digit, exact numbers from their text), never through a guessing conversion.
class ReadRow {
public:
    ReadRow(const QVariant *values, int count) : m_values(values), m_count(count) {}

    int count() const { return m_count; }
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
};

// Copies the value of `column` into `field` of the last row of `rows`, decoded as a field of `kind`
// holds it; a date-time as its day, as the big lists show them. A null stays null.
void copyShownValue(const ReadRow &row, int column, FieldKind kind, CompactRows &rows, int field);
