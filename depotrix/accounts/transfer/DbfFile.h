#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <stdexcept>

// dBASE III table files (.dbf) with GBK text, as older Chinese programs exchange them: field names of
// at most 10 characters, character fields of at most 254 bytes; longer texts in memo fields, whose
// texts stand in the memo file (.dbt) beside the table. dBASE IV files are read too, memos included.
struct DbfField {
    QString name;
    char type = 'C'; // C character, M memo, N number, D date, L logical (F is read like N)
    int length = 1;
    int decimals = 0;
};

struct DbfTable {
    QList<DbfField> fields;
    // C, M: QString; N: a number text or Decimal; D: QDate or QDateTime (the date is kept); L: bool.
    // Read back: C as QString with trailing blanks cut, M as the memo's text, N as its number text, D
    // as a QDateTime at midnight, L as bool; a blank field is null.
    QList<QVariantList> rows;
};

class DbfError : public std::runtime_error {
public:
    explicit DbfError(const QString &reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

struct DbfFiles {
    QByteArray table; // the .dbf
    QByteArray memo;  // the .dbt; empty when the table has no memo field
};

// Throws DbfError for a value that does not fit its field (never cut silently).
DbfFiles encodeDbf(const DbfTable &table);

struct DbfLimits {
    int maxRows = 1000000;
    // The values read, blank ones included, and what they take in memory (see HeldRows).
    qint64 maxCells = 5000000;
    qint64 maxHeldBytes = 512LL * 1024 * 1024;
    // The memo texts read, together: many rows may name one long memo.
    qint64 maxMemoBytes = 256LL * 1024 * 1024;
};

// `memo`: the .dbt beside the table, read when the table says it has one. Throws DbfError for a file
// that is no dBASE table or is cut short, a memo that is missing or points outside its file, a memo
// field of a kind of file whose memos are not read, or more than the limits.
DbfTable decodeDbf(const QByteArray &bytes, const QByteArray &memo, const DbfLimits &limits);
