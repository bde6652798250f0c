#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// What a grid offers for export: its fields in display order and its rows.
enum class ExportFieldKind { Text, Date, DateTime, Time, Float, Integer };

struct ExportField {
    QString label;
    ExportFieldKind kind = ExportFieldKind::Text;
    bool showsTimeOfDay = false; // a date-time field shows its time of day, not only the date
    bool visible = true;
};

class ExportSource {
public:
    virtual ~ExportSource() = default;
    virtual QList<ExportField> fields() const = 0;
    virtual int rowCount() const = 0;
    // Numbers as Decimal, int or double; dates as QDate/QDateTime or their stored texts; null for empty.
    virtual QVariant value(int row, int field) const = 0;
};

struct ExcelTitle {
    QString text;
    QString fontName = QStringLiteral("黑体");
    double fontSize = 18;
};

// The most characters (UTF-16 units, as Excel counts) one cell holds.
constexpr int kExcelCellCharacters = 32767;

// A cell whose text was cut to what Excel holds.
struct CutCell {
    int record;    // counted from 1
    QString field; // its caption
    QString cell;  // its address on the sheet, "C5"
};

// Writes the visible fields into a new workbook: row 1 the title merged and centred over them, row 2
// their captions, then one row per record with a number format by field kind, bordered, with column
// widths fitted to the content. A text longer than a cell holds is cut to fit; the cells cut are
// returned. Throws std::runtime_error with the reason when the file cannot be written.
QList<CutCell> writeExcelWorkbook(const QString &fileName, const ExportSource &source, const ExcelTitle &title);

// What the user is told after an export that cut cells.
QString cutCellsNotice(const QList<CutCell> &cells);

// Where the save dialog of an export opens: the import/export folder of the settings ([Public]
// InOutPath) when it names an existing folder, else the user's documents folder (else home).
QString exportStartFolder(const QString &inOutPath);
