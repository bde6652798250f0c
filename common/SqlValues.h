#pragma once

#include "common/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// How values cross into and out of the databases, the same way on both engines: dates as the text
// "yyyy-MM-dd HH:mm:ss", exact numbers as text, flags as integers.

QString dateTimeText(const QDateTime &value);
QString dateText(const QDate &value); // "yyyy-MM-dd"
// What a statement parameter must carry for `value`: Decimal, QDateTime and QDate become their
// texts, bool becomes 0/1; anything else is unchanged.
QVariant toBindValue(const QVariant &value);

// Reads a stored number exactly (PostgreSQL hands numeric over as text, SQLite REAL as a double)
// and rounds it to `places`.
Decimal toDecimal(const QVariant &value, int places = Decimal::kScaleDigits);
// Reads a stored date-time (a text on SQLite, a timestamp on PostgreSQL); invalid when empty.
QDateTime toDateTime(const QVariant &value);
// The date and time of a text in the stored form "yyyy-MM-dd HH:mm:ss" (a 'T' for the blank, and
// anything after the seconds, are allowed) or a date alone "yyyy-MM-dd", read digit by digit; false,
// with nothing set, for any other text or an impossible date or time.
bool parseStoredDateTime(QStringView text, QDate &date, QTime &time);
