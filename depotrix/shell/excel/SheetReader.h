#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

// The first sheet of a workbook as a table: captions from row 1, values from row 2 on.
struct SheetData {
    // Captions of row 1, one per column up to the last one used anywhere; a blank caption is named
    // after its position, "F1", "F2", ...
    QStringList columns;
    // One list per non-empty row below the captions, as wide as `columns`. A cell holds a QString
    // (text, and numbers in plain notation: 6901234567890, 2.5), a bool, a QDateTime (a number
    // formatted as a date or time), or null when empty.
    QList<QVariantList> rows;

    // The column named `name`, ignoring case; -1 when there is none.
    int columnIndex(const QString &name) const;
};

// Workbooks come from users: every size read is capped.
struct SheetLimits {
    qint64 maxFileBytes = 64LL * 1024 * 1024;
    qint64 maxPartBytes = 256LL * 1024 * 1024;  // one unpacked part of an .xlsx
    int maxRows = 200000;
    int maxColumns = 1024;
};

// A workbook that cannot be read: missing, damaged, too large, or of a kind not read.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString &reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

// Reads the sheet named "Sheet1" (any case) when the workbook has one, else its first sheet. An
// ".xls" file (Excel 97-2003) is read through FreeXL, a ".csv" file as comma-separated text (UTF-8,
// else GBK), anything else as an .xlsx package. The file is read whole and closed before this
// returns. Throws SheetError.
SheetData readSheet(const QString &fileName, const SheetLimits &limits = {});

// Helpers the readers share.
namespace sheetcells {
// A stored number in the plain notation a user typed: integral values without ".0", at most 15
// significant digits.
QString numberText(double value);
// Days since the workbook's epoch (with Excel's 1900 leap-year slip) as a local date-time,
// rounded to the second.
QVariant serialDateTime(double serial, bool date1904);
// "F<n>" for a blank caption; drops empty rows; checks the limits.
SheetData assemble(QList<QVariantList> cells, const SheetLimits &limits);
} // namespace sheetcells
