/*
 * Lays out query results as a text table for a fixed-width font, measuring each text by its GBK
 * byte count so that a Chinese character takes two columns.
 */
#include "depotrix/shell/tools/ConsoleText.h"

#include <QTextCodec>

namespace {

QTextCodec *gbk()
{
    // Looked up once and shared by every call.
    static QTextCodec *codec = QTextCodec::codecForName("GBK");
    return codec;
}

QString padded(const QString &text, int width)
{
    // Padding to width + 1 leaves at least one blank after every cell. For example "名称" is 4 GBK
    // bytes, so at width 6 it gets 3 blanks. A text wider than the width gets none.
    return text + QString(qMax(0, width + 1 - gbkWidth(text)), u' ');
}

} // namespace

int gbkWidth(const QString &text)
{
    return int(gbk()->fromUnicode(text).size());
}

QString queryResultText(const QStringList &captions, const QList<QStringList> &rows, qint64 seconds)
{
    if (rows.isEmpty())
        return QStringLiteral("无符合条件的数据！");
    QList<int> widths;
    for (const QString &caption : captions)
        widths.append(gbkWidth(caption));
    // Cells past the caption count are ignored. A short row leaves the widths as they are, and its
    // missing cells are padded as empty.
    for (const QStringList &row : rows)
        for (int c = 0; c < widths.size() && c < row.size(); ++c)
            widths[c] = qMax(widths[c], gbkWidth(row.at(c)));

    const auto line = [&widths](const QStringList &cells) {
        QString text;
        for (int c = 0; c < widths.size(); ++c)
            text += padded(c < cells.size() ? cells.at(c) : QString(), widths.at(c));
        return text;
    };
    const QString header = line(captions);
    // The header already carries its trailing blanks, so the rule spans the full table width.
    const QString rule(gbkWidth(header), u'-');
    QStringList lines{rule, header, rule};
    for (const QStringList &row : rows)
        lines.append(line(row));
    lines.append(rule);
    lines.append(QStringLiteral("本次查询耗时%1秒,共%2条记录").arg(seconds).arg(rows.size()));
    return lines.join(u'\n');
}

QString withConsoleBlock(const QString &output, const QString &block)
{
    if (block.isEmpty())
        return output;
    return output.isEmpty() ? block : output + QStringLiteral("\n\n") + block;
}
