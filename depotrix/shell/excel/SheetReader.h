#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

class Progress;

// The first sheet of a workbook as a table: captions from row 1, values from row 2 on.
struct SheetData {
    // Captions of row 1, one per column up to the last one used anywhere; a blank caption is named
    // after its position, "F1", "F2", ...
    QStringList columns;
    // One list per non-empty row below the captions, as wide as `columns`. A cell holds a QString
    // (text, and numbers in plain notation: 6901234567890, 2.5), a bool, a QDateTime (a number
    // formatted as a date or time), or null when empty.
    QList<QVariantList> rows;
    // The sheet row of each of `rows`, counted from 1 as the sheet shows them (the captions are row 1;
    // blank rows left out still count), to name a row in a message.
    QList<int> sheetRows;

    // The column named `name`, ignoring case; -1 when there is none.
    int columnIndex(const QString &name) const;
};

// Workbooks come from users: every size read is capped, here and nowhere else, so that a small file
// packed with a huge sheet is refused before it takes the memory it asks for.
struct SheetLimits {
    qint64 maxFileBytes = 64LL * 1024 * 1024;
    qint64 maxPartBytes = 256LL * 1024 * 1024; // one unpacked part of an .xlsx
    int maxRows = 200000;
    int maxColumns = 1024;
    // Cells of the table once every row is as wide as the widest, blank ones included.
    qint64 maxCells = 5000000;
    // All texts of the file together, as held in memory (two bytes a character): the cells', and an
    // .xlsx's shared strings besides.
    qint64 maxTextBytes = 128LL * 1024 * 1024;
};

// A workbook that cannot be read: missing, damaged, too large, or of a kind not read.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString &reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

// The user stopped the reading; nothing of the file is kept.
class SheetCancelled : public SheetError {
public:
    SheetCancelled() : SheetError(QStringLiteral("已取消")) {}
};

// Reads the sheet named "Sheet1" (any case) when the workbook has one, else its first sheet. An
// ".xls" file (Excel 97-2003) is read through FreeXL, a ".csv" file as comma-separated text (UTF-8,
// else GBK), anything else as an .xlsx package. The file is read whole and closed before this
// returns. Reports how far it is to `progress` (may be null). Throws SheetError, SheetCancelled when
// the user stops it.
SheetData readSheet(const QString &fileName, const SheetLimits &limits = {}, Progress *progress = nullptr);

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

// Cells as a reader finds them, counted against the limits as they come. Blank cells take no room
// until the sheet's width is known; assemble() then widens the rows that hold a value.
class CellCollector {
public:
    explicit CellCollector(const SheetLimits &limits) : m_limits(limits) {}
    // `row` and `column` count from 0; a null value is left out. Throws SheetError beyond a limit.
    void set(int row, int column, const QVariant &value);
    // Counts text held outside the cells (an .xlsx's shared strings) against the text limit.
    void spendText(qint64 bytes);
    qint64 textRoom() const { return m_limits.maxTextBytes - m_textBytes; }
    // Row 1 gives the captions ("F<n>" for a blank one), the rows below with a value the data.
    SheetData assemble() const;

private:
    struct Cell {
        int column;
        QVariant value;
    };
    const SheetLimits &m_limits;
    QList<QList<Cell>> m_rows;
    qint64 m_cells = 0;
    qint64 m_textBytes = 0;
    int m_width = 0;
};
} // namespace sheetcells
