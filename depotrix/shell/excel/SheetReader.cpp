/*
 * Reads a spreadsheet file into SheetData: captions from the first row, then the remaining rows,
 * all widened to one width. readSheet checks the file and dispatches by suffix to the format
 * readers, and those feed cells into a CellCollector, which enforces the row, column, cell and
 * text limits while collecting and again when assembling. The sheetcells helpers turn Excel
 * numbers and date serials into the values the rows hold.
 */
#include "depotrix/shell/excel/SheetReader.h"

#include "depotrix/shell/excel/SheetFormats.h"

#include "common/Decimal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

// Case-insensitive, first match wins; -1 when no caption matches.
int SheetData::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

SheetData readSheet(const QString &fileName, const SheetLimits &limits, Progress *progress)
{
    QFileInfo info(fileName);
    if (!info.isFile())
        throw SheetError(QStringLiteral("文件[%1]不存在").arg(fileName));
    // The size limit is shown in whole megabytes, rounded down.
    if (info.size() > limits.maxFileBytes)
        throw SheetError(QStringLiteral("文件大小超过%1MB").arg(limits.maxFileBytes / (1024 * 1024)));
    // .xls is opened by file name; every other suffix is read whole into memory and the file is
    // closed when `file` goes out of scope.
    if (info.suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        return readXlsSheet(fileName, limits);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(file.errorString());
    if (info.suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)
        return readCsvSheet(file.readAll(), limits, progress);
    // Any suffix other than xls or csv is treated as an xlsx package.
    return readXlsxSheet(file.readAll(), limits, progress);
}

namespace sheetcells {

QString numberText(double value)
{
    // Infinities and NaN take Qt's own number text.
    if (!std::isfinite(value))
        return QString::number(value);
    // Decimal keeps the 15 significant digits Excel itself keeps, in plain notation.
    if (std::fabs(value) < 1e30) {
        const Decimal d = Decimal::fromDouble(value);
        // A tiny nonzero value that Decimal turns into zero falls through to 15 significant digits
        // in 'g' notation instead of showing as 0.
        if (!d.isZero() || value == 0)
            return d.toString();
    }
    return QString::number(value, 'g', 15);
}

QVariant serialDateTime(double serial, bool date1904)
{
    // A serial that cannot be a date is kept as its number text rather than dropped.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) // beyond 9999-12-31
        return sheetcells::numberText(serial);
    QDateTime epoch(date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30), QTime(0, 0));
    // Excel counts a 29 February 1900 that never was; serials before it start a day later.
    if (!date1904 && serial < 61)
        epoch = epoch.addDays(1);
    // The fraction of a day is rounded to the nearest second: 0.5 gives 12:00:00.
    return epoch.addSecs(std::llround(serial * 86400.0));
}

SheetData assemble(QList<QVariantList> cells, const SheetLimits &limits)
{
    // Passing cells through the collector applies the same limits and duplicate handling to
    // readers that build whole rows.
    CellCollector collector(limits);
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells.at(r).size(); ++c)
            collector.set(r, c, cells.at(r).at(c));
    return collector.assemble();
}

void CellCollector::set(int row, int column, const QVariant &value)
{
    // Null cells are not stored and do not count against any limit.
    if (value.isNull())
        return;
    // Raw row index cut off early so a huge sheet fails before its rows are stored; assemble()
    // checks the count of kept rows exactly.
    if (row > m_limits.maxRows + 1)
        throw SheetError(QStringLiteral("行数超过%1").arg(m_limits.maxRows));
    if (column >= m_limits.maxColumns)
        throw SheetError(QStringLiteral("列数超过%1").arg(m_limits.maxColumns));
    // Counts every stored value, including a cell given twice.
    if (++m_cells > m_limits.maxCells)
        throw SheetError(QStringLiteral("单元格数超过%1").arg(m_limits.maxCells));
    // String text is charged at two bytes per UTF-16 unit.
    if (value.metaType().id() == QMetaType::QString)
        spendText(value.toString().size() * qint64(sizeof(QChar)));
    if (m_rows.size() <= row)
        m_rows.resize(row + 1);
    QList<Cell> &cells = m_rows[row];
    // Readers go left to right; a cell given twice keeps its last value.
    if (!cells.isEmpty() && cells.last().column >= column) {
        const auto same = std::find_if(cells.begin(), cells.end(),
                                       [column](const Cell &c) { return c.column == column; });
        if (same != cells.end()) {
            same->value = value;
            return;
        }
        // A new column left of the last one is inserted in order, so each row stays sorted by
        // column.
        cells.insert(
            std::lower_bound(cells.begin(), cells.end(), column, [](const Cell &c, int col) { return c.column < col; }),
            Cell{column, value});
    } else {
        cells.append({column, value});
    }
    m_width = std::max(m_width, column + 1);
}

void CellCollector::spendText(qint64 bytes)
{
    m_textBytes += bytes;
    if (m_textBytes > m_limits.maxTextBytes)
        throw SheetError(QStringLiteral("文字内容超过%1MB").arg(m_limits.maxTextBytes / (1024 * 1024)));
}

SheetData CellCollector::assemble() const
{
    SheetData sheet;
    // An empty sheet yields no columns, which openSource reports as having no data.
    if (m_rows.isEmpty())
        return sheet;
    QVariantList header(m_width);
    for (const Cell &cell : m_rows.first())
        header[cell.column] = cell.value;
    for (int c = 0; c < m_width; ++c) {
        const QString caption = header.at(c).toString().trimmed();
        // Blank captions get generated names from the 1-based position: an empty third caption
        // becomes "F3".
        sheet.columns << (caption.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : caption);
    }
    const auto holdsValue = [](const Cell &cell) {
        // Only empty strings count as empty; any number, date or other non-string value keeps its
        // row.
        return !(cell.value.metaType().id() == QMetaType::QString && cell.value.toString().isEmpty());
    };
    QList<int> kept;
    for (int r = 1; r < m_rows.size(); ++r)
        if (std::any_of(m_rows.at(r).cbegin(), m_rows.at(r).cend(), holdsValue))
            kept << r;
    if (kept.size() > m_limits.maxRows)
        throw SheetError(QStringLiteral("行数超过%1").arg(m_limits.maxRows));
    // Widened, the rows take this much room whatever the file's own size.
    if (qint64(kept.size()) * m_width > m_limits.maxCells)
        throw SheetError(QStringLiteral("单元格数超过%1").arg(m_limits.maxCells));
    sheet.rows.reserve(kept.size());
    for (int r : kept) {
        QVariantList row(m_width);
        for (const Cell &cell : m_rows.at(r))
            row[cell.column] = cell.value;
        sheet.rows << row;
        // The 1-based sheet row of each kept row, so messages name rows as in the file even when
        // blank rows were dropped.
        sheet.sheetRows << r + 1;
    }
    return sheet;
}

} // namespace sheetcells
