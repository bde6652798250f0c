#include "depotrix/shell/excel/SheetReader.h"

#include "depotrix/shell/excel/SheetFormats.h"

#include "common/Decimal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

int SheetData::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

SheetData readSheet(const QString &fileName, const SheetLimits &limits)
{
    QFileInfo info(fileName);
    if (!info.isFile())
        throw SheetError(QStringLiteral("文件[%1]不存在").arg(fileName));
    if (info.size() > limits.maxFileBytes)
        throw SheetError(QStringLiteral("文件大小超过%1MB").arg(limits.maxFileBytes / (1024 * 1024)));
    if (info.suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        return readXlsSheet(fileName, limits);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(file.errorString());
    if (info.suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)
        return readCsvSheet(file.readAll(), limits);
    return readXlsxSheet(file.readAll(), limits);
}

namespace sheetcells {

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Decimal keeps the 15 significant digits Excel itself keeps, in plain notation.
    if (std::fabs(value) < 1e30) {
        const Decimal d = Decimal::fromDouble(value);
        if (!d.isZero() || value == 0)
            return d.toString();
    }
    return QString::number(value, 'g', 15);
}

QVariant serialDateTime(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)  // beyond 9999-12-31
        return sheetcells::numberText(serial);
    QDateTime epoch(date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30), QTime(0, 0));
    // Excel counts a 29 February 1900 that never was; serials before it start a day later.
    if (!date1904 && serial < 61)
        epoch = epoch.addDays(1);
    return epoch.addSecs(std::llround(serial * 86400.0));
}

SheetData assemble(QList<QVariantList> cells, const SheetLimits &limits)
{
    SheetData sheet;
    if (cells.isEmpty())
        return sheet;
    int width = 0;
    for (const QVariantList &row : cells)
        for (int c = int(row.size()) - 1; c >= 0; --c)
            if (!row.at(c).isNull()) {
                width = std::max(width, c + 1);
                break;
            }
    if (width > limits.maxColumns)
        throw SheetError(QStringLiteral("列数超过%1").arg(limits.maxColumns));
    const QVariantList header = cells.takeFirst();
    for (int c = 0; c < width; ++c) {
        const QString caption = c < header.size() ? header.at(c).toString().trimmed() : QString();
        sheet.columns << (caption.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : caption);
    }
    for (QVariantList &row : cells) {
        row.resize(width);
        const bool empty = std::all_of(row.cbegin(), row.cend(), [](const QVariant &v) {
            return v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
        });
        if (!empty)
            sheet.rows << row;
    }
    if (sheet.rows.size() > limits.maxRows)
        throw SheetError(QStringLiteral("行数超过%1").arg(limits.maxRows));
    return sheet;
}

} // namespace sheetcells
