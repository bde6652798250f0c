/*
 * Writes an ExportSource into an .xlsx workbook through libxlsxwriter, and builds the notices and
 * start folder around that export. writeExcelWorkbook asks the source for its fields once, keeps
 * only the visible ones as sheet columns, and writes them column by column: the caption, then
 * every record through writeCell. Each column gets its own bordered format from numberFormat and a
 * width from cellText and displayWidth. Cells whose text was cut are collected as CutCell entries,
 * sorted by record, and can be turned into a user message by cutCellsNotice.
 */
#include "depotrix/shell/excel/ExcelExport.h"

#include "common/Decimal.h"
#include "common/MessageSink.h"
#include "common/SqlValues.h"

#include <QDir>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

// Excel number format codes for a field's cells; text and any kind not listed fall through to "@",
// the text format.
const char *numberFormat(const ExportField &field)
{
    switch (field.kind) {
    case ExportFieldKind::Date:
        return "yyyy-mm-dd";
    case ExportFieldKind::DateTime:
        return field.showsTimeOfDay ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd";
    case ExportFieldKind::Time:
        return "hh:mm:ss";
    case ExportFieldKind::Float:
        return "0.00";
    case ExportFieldKind::Integer:
        // "_ " pads the integer by the width of a space, so integers show without decimals and
        // stand slightly off the right border.
        return "0_ ";
    case ExportFieldKind::Text:
        break;
    }
    return "@";
}

// Column width in Excel's character units: CJK characters take two.
int displayWidth(const QString &text)
{
    int width = 0;
    // Counts UTF-16 units, so a character outside the BMP adds the weight of each of its two
    // units.
    for (const QChar c : text)
        width += c.unicode() >= 0x2E80 ? 2 : 1;
    return width;
}

// Only used to size columns: the text a value would roughly show as, so the width matches the
// format the cell is written with (two decimals for Float, the date with or without the time).
QString cellText(const ExportField &field, const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (field.kind) {
    case ExportFieldKind::Float:
        return toDecimal(value, 2).toString(2);
    case ExportFieldKind::Integer:
        return QString::number(value.toLongLong());
    case ExportFieldKind::Date:
        return toDateTime(value).toString(QStringLiteral("yyyy-MM-dd"));
    case ExportFieldKind::DateTime:
        return toDateTime(value).toString(field.showsTimeOfDay ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                               : QStringLiteral("yyyy-MM-dd"));
    case ExportFieldKind::Time:
        return value.toString();
    case ExportFieldKind::Text:
        break;
    }
    return value.toString();
}

void check(lxw_error error, const char *what)
{
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string(what) + ": " + lxw_strerror(error));
}

struct WorkbookCloser {
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

// Writes the value; true when its text had to be cut to fit the cell.
bool writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const ExportField &field, const QVariant &value,
               lxw_format *format)
{
    // Null values and empty strings become formatted blank cells, so the border still shows on
    // empty cells.
    if (value.isNull() || (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())) {
        check(worksheet_write_blank(sheet, row, col, format), "写入单元格");
        return false;
    }
    switch (field.kind) {
    case ExportFieldKind::Float:
        check(worksheet_write_number(sheet, row, col, toDecimal(value).toDouble(), format), "写入单元格");
        return false;
    case ExportFieldKind::Integer:
        check(worksheet_write_number(sheet, row, col, double(value.toLongLong()), format), "写入单元格");
        return false;
    case ExportFieldKind::Date:
    case ExportFieldKind::DateTime:
    case ExportFieldKind::Time: {
        lxw_datetime stamp{};
        // Only the time parts are filled and the date parts stay zero, so the cell holds a pure
        // time of day.
        if (field.kind == ExportFieldKind::Time) {
            const QTime time = value.metaType().id() == QMetaType::QTime
                                   ? value.toTime()
                                   : QTime::fromString(value.toString(), QStringLiteral("HH:mm:ss"));
            stamp = {0, 0, 0, time.hour(), time.minute(), double(time.second())};
        } else {
            const QDateTime dt = toDateTime(value);
            // A date that cannot be read leaves the switch and is written as plain text below
            // rather than as a date.
            if (!dt.isValid())
                break;
            stamp = {dt.date().year(), dt.date().month(),  dt.date().day(),
                     dt.time().hour(), dt.time().minute(), double(dt.time().second())};
        }
        check(worksheet_write_datetime(sheet, row, col, &stamp, format), "写入单元格");
        return false;
    }
    case ExportFieldKind::Text:
        break;
    }
    // Written as a string cell, so codes keep their leading zeros and a name beginning with "=" is
    // never taken for a formula.
    QString text = value.toString();
    // The cut normally keeps 32767 units; when unit 32767 would be the high half of a surrogate
    // pair, 32766 are kept so no half character is written.
    const bool cut = text.size() > kExcelCellCharacters;
    if (cut)
        text.truncate(text.at(kExcelCellCharacters - 1).isHighSurrogate() ? kExcelCellCharacters - 1
                                                                          : kExcelCellCharacters);
    check(worksheet_write_string(sheet, row, col, text.toUtf8().constData(), format), "写入单元格");
    return cut;
}

// "A", "B", ... "Z", "AA", ... as the sheet names its columns.
QString columnLetters(int column)
{
    QString letters;
    // Bijective base 26: column 0 gives n=1 and "A"; column 26 gives n=27, first 'A' from (26 %
    // 26), then n=1 and another 'A', so "AA".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace

QList<CutCell> writeExcelWorkbook(const QString &fileName, const ExportSource &source, const ExcelTitle &title)
{
    QList<CutCell> cut;
    QList<int> columns;
    const QList<ExportField> fields = source.fields();
    // `columns` maps each sheet column position c to the source field index columns[c], so hidden
    // fields leave no gap on the sheet.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].visible)
            columns << i;

    // Written beside the target and renamed over it when complete: a failed export leaves no
    // half-written workbook and keeps an older file of that name.
    const QString partial = fileName + QStringLiteral(".partial");
    const QByteArray path = QFile::encodeName(QDir::toNativeSeparators(partial));
    // The deleter closes the workbook if an exception leaves the function before the explicit
    // close below.
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new(path.constData()));
    // Removes the .partial file on every exit; on success the rename has already moved it, so
    // there is nothing left at that name.
    struct PartialRemover {
        QString path;
        ~PartialRemover() { QFile::remove(path); }
    } remover{partial};
    if (!workbook)
        throw std::runtime_error("打开Excel失败！");
    lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), nullptr);
    if (!sheet)
        throw std::runtime_error("打开Excel失败！");

    lxw_format *titleFormat = workbook_add_format(workbook.get());
    format_set_align(titleFormat, LXW_ALIGN_CENTER);
    format_set_align(titleFormat, LXW_ALIGN_VERTICAL_CENTER);
    format_set_font_name(titleFormat, title.fontName.toUtf8().constData());
    format_set_font_size(titleFormat, title.fontSize);
    const QByteArray titleText = title.text.toUtf8();
    // With zero or one visible column there is nothing to merge, and the title goes into A1 alone.
    if (columns.size() > 1)
        check(worksheet_merge_range(sheet, 0, 0, 0, lxw_col_t(columns.size() - 1), titleText.constData(), titleFormat),
              "合并标题");
    else
        check(worksheet_write_string(sheet, 0, 0, titleText.constData(), titleFormat), "写入标题");

    lxw_format *captionFormat = workbook_add_format(workbook.get());
    format_set_border(captionFormat, LXW_BORDER_THIN);
    format_set_num_format(captionFormat, "@");

    const int rows = source.rowCount();
    for (int c = 0; c < columns.size(); ++c) {
        const ExportField &field = fields[columns[c]];
        lxw_format *cellFormat = workbook_add_format(workbook.get());
        format_set_border(cellFormat, LXW_BORDER_THIN);
        format_set_num_format(cellFormat, numberFormat(field));

        // Width starts at the caption's display width and grows to the widest cell text in the
        // column.
        int width = displayWidth(field.label);
        check(worksheet_write_string(sheet, 1, lxw_col_t(c), field.label.toUtf8().constData(), captionFormat),
              "写入标题");
        for (int r = 0; r < rows; ++r) {
            const QVariant value = source.value(r, columns[c]);
            // Records start on the third sheet row (title, caption, then data), so record r is
            // reported as r + 1 at row r + 3: the first record of the third visible column is
            // "C3".
            if (writeCell(sheet, lxw_row_t(r + 2), lxw_col_t(c), field, value, cellFormat))
                cut << CutCell{r + 1, field.label, columnLetters(c) + QString::number(r + 3)};
            width = std::max(width, displayWidth(cellText(field, value)));
        }
        // Two characters of padding, capped at 100: a column whose widest text measures 120 gets
        // width 100.
        check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(width + 2, 100), nullptr), "设置列宽");
    }

    // Released first so the deleter does not close the workbook a second time; the close is where
    // libxlsxwriter writes the file, so its error is reported as a failed save.
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR)
        throw std::runtime_error(QStringLiteral("保存文件[%1]失败：%2")
                                     .arg(fileName, QString::fromUtf8(lxw_strerror(closed)))
                                     .toStdString());
    std::error_code error;
    // std::filesystem::rename replaces an existing file of that name; the error_code form turns a
    // failure into the message below instead of a filesystem exception.
    std::filesystem::rename(std::filesystem::path(partial.toStdU16String()),
                            std::filesystem::path(fileName.toStdU16String()), error);
    if (error)
        throw std::runtime_error(QStringLiteral("保存文件[%1]失败：%2")
                                     .arg(fileName, QString::fromStdString(error.message()))
                                     .toStdString());
    // Cells are gathered column by column; the stable sort puts them in record order while keeping
    // column order within each record.
    std::stable_sort(cut.begin(), cut.end(), [](const CutCell &a, const CutCell &b) { return a.record < b.record; });
    return cut;
}

QString cutCellsNotice(const QList<CutCell> &cells)
{
    constexpr int kNamed = 10;
    QStringList lines;
    // At most ten cells are named; with 25 cut cells the list ends with a line giving the total of
    // 25.
    for (int i = 0; i < cells.size() && i < kNamed; ++i)
        lines << QStringLiteral("第%1行[%2]（单元格%3）").arg(cells[i].record).arg(cells[i].field, cells[i].cell);
    if (cells.size() > kNamed)
        lines << QStringLiteral("等，共%1个单元格").arg(cells.size());
    return QStringLiteral("文件已保存。以下单元格的文字超过Excel单元格的上限%1个字符，只保存了前%1个字符：\r\n")
               .arg(kExcelCellCharacters)
           + lines.join(QStringLiteral("\r\n"));
}

QString exportStartFolder(const QString &inOutPath)
{
    // A relative folder would lead wherever the program happened to be started from.
    if (QDir::isAbsolutePath(inOutPath) && QFileInfo(inOutPath).isDir())
        return QDir::cleanPath(inOutPath);
    // Documents is only used when Qt reports it and it exists as a folder; otherwise the home
    // folder is returned.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
