#include "depotrix/shell/excel/SheetFormats.h"

#include <QDateTime>
#include <QFile>

#include <freexl.h>

// Excel 97-2003 workbooks (BIFF) through FreeXL, which only reads them.

namespace {

class Workbook {
public:
    explicit Workbook(const QString &fileName)
    {
        const int rc = freexl_open(QFile::encodeName(fileName).constData(), &m_handle);
        if (rc != FREEXL_OK) {
            if (m_handle)
                freexl_close(m_handle);
            m_handle = nullptr;
            throw SheetError(QStringLiteral("不是有效的Excel(.xls)文件（错误码%1）").arg(rc));
        }
    }
    ~Workbook() { freexl_close(m_handle); }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;
    const void *handle() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

void check(int rc, const char *what)
{
    if (rc != FREEXL_OK)
        throw SheetError(QStringLiteral("文件已损坏：%1（错误码%2）").arg(QString::fromLatin1(what)).arg(rc));
}

QVariant cellValue(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return sheetcells::numberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
        return QDateTime(QDate::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME:
        return QString::fromLatin1(cell.value.text_value);
    default:
        return {};
    }
}

} // namespace

SheetData readXlsSheet(const QString &fileName, const SheetLimits &limits)
{
    const Workbook book(fileName);
    unsigned int sheets = 0;
    check(freexl_get_info(book.handle(), FREEXL_BIFF_SHEET_COUNT, &sheets), "sheet count");
    if (sheets == 0)
        throw SheetError(QStringLiteral("工作簿中没有工作表"));
    unsigned short chosen = 0;
    for (unsigned short i = 0; i < sheets; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(book.handle(), i, &name) == FREEXL_OK && name
            && QString::fromUtf8(name).compare(QStringLiteral("Sheet1"), Qt::CaseInsensitive) == 0) {
            chosen = i;
            break;
        }
    }
    check(freexl_select_active_worksheet(book.handle(), chosen), "select sheet");
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    check(freexl_worksheet_dimensions(book.handle(), &rowCount, &columnCount), "dimensions");
    if (rowCount > unsigned(limits.maxRows) + 1)
        throw SheetError(QStringLiteral("行数超过%1").arg(limits.maxRows));
    if (columnCount > limits.maxColumns)
        throw SheetError(QStringLiteral("列数超过%1").arg(limits.maxColumns));
    QList<QVariantList> rows;
    for (unsigned int r = 0; r < rowCount; ++r) {
        QVariantList row;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            check(freexl_get_cell_value(book.handle(), r, c, &cell), "cell");
            row << cellValue(cell);
        }
        rows << row;
    }
    return sheetcells::assemble(rows, limits);
}
