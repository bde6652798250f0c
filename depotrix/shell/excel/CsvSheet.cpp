#include "depotrix/shell/excel/SheetFormats.h"

#include <QStringDecoder>
#include <QTextCodec>

namespace {

// Counting devices and older tools write GBK; a file that is not valid UTF-8 is read as GBK.
QString decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QTextCodec::codecForName("GBK")->toUnicode(bytes);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return text;
}

} // namespace

SheetData readCsvSheet(const QByteArray &bytes, const SheetLimits &limits)
{
    const QString text = decodeText(bytes);
    QList<QVariantList> cells;
    QVariantList row;
    QString cell;
    bool quoted = false;
    bool cellStarted = false;
    const auto endCell = [&] {
        row.append(cell.isEmpty() && !cellStarted ? QVariant() : QVariant(cell));
        cell.clear();
        cellStarted = false;
    };
    const auto endRow = [&] {
        endCell();
        cells.append(row);
        row.clear();
        if (cells.size() > limits.maxRows + 1)
            throw SheetError(QStringLiteral("行数超过%1").arg(limits.maxRows));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
            cellStarted = true;
        } else if (c == u',') {
            endCell();
        } else if (c == u'\n') {
            endRow();
        } else if (c != u'\r') {
            cell += c;
        }
    }
    if (!cell.isEmpty() || cellStarted || !row.isEmpty())
        endRow();
    // Cells hold text as the other readers give it; a blank cell is empty.
    for (QVariantList &r : cells)
        for (QVariant &v : r)
            if (!v.isNull() && v.toString().trimmed().isEmpty())
                v = QVariant();
    return sheetcells::assemble(std::move(cells), limits);
}
