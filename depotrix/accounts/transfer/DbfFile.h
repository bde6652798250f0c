#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <stdexcept>

// dBASE III table files (.dbf) with GBK text, as older Chinese programs exchange them: no memo file,
// field names of at most 10 characters, character fields of at most 254 bytes.
struct DbfField {
    QString name;
    char type = 'C';   // C character, N number, D date, L logical (F is read like N)
    int length = 1;
    int decimals = 0;
};

struct DbfTable {
    QList<DbfField> fields;
    // C: QString; N: a number text or Decimal; D: QDate or QDateTime (the date is kept); L: bool.
    // Read back: C as QString with trailing blanks cut, N as its number text, D as a QDateTime at
    // midnight, L as bool; a blank field is null.
    QList<QVariantList> rows;
};

class DbfError : public std::runtime_error {
public:
    explicit DbfError(const QString &reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

// Throws DbfError for a value that does not fit its field (never cut silently).
QByteArray encodeDbf(const DbfTable &table);
// Throws DbfError for a file that is no dBASE table or is cut short, or that has more rows than `maxRows`.
DbfTable decodeDbf(const QByteArray &bytes, int maxRows);
