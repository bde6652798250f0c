#include "depotrix/shell/excel/SheetFormats.h"

#include "common/Progress.h"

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

SheetData readCsvSheet(const QByteArray &bytes, const SheetLimits &limits, Progress *progress)
{
    const QString text = decodeText(bytes);
    sheetcells::CellCollector cells(limits);
    int row = 0;
    int column = 0;
    QString cell;
    bool quoted = false;
    bool cellStarted = false;
    // Cells hold text as the other readers give it; a blank cell is empty. Every field counts
    // against the width, so a line of nothing but commas cannot grow without bound either.
    const auto endCell = [&] {
        if (column >= limits.maxColumns)
            throw SheetError(QStringLiteral("列数超过%1").arg(limits.maxColumns));
        if (!cell.trimmed().isEmpty())
            cells.set(row, column, cell);
        cell.clear();
        cellStarted = false;
        ++column;
    };
    const auto endRow = [&] {
        endCell();
        ++row;
        column = 0;
        if (row > limits.maxRows + 1)
            throw SheetError(QStringLiteral("行数超过%1").arg(limits.maxRows));
    };
    constexpr qsizetype kProgressStep = 65536;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i % kProgressStep == 0 && !advance(progress, i, text.size()))
            throw SheetCancelled();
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
    if (!cell.isEmpty() || cellStarted || column > 0)
        endRow();
    if (!advance(progress, text.size(), text.size()))
        throw SheetCancelled();
    return cells.assemble();
}
