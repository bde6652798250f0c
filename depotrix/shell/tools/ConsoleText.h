#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The console prints its results as plain text for a fixed-width font, where a Chinese character
// takes two columns: widths are counted in GBK bytes, as the text files of the program's users are.
int gbkWidth(const QString &text);

// A query result as a text table: a line of "-", the captions, another line of "-", one line per row,
// a closing line of "-" (every "-" line as long as the caption line), then
// "本次查询耗时<seconds>秒,共<n>条记录". Each cell is padded with blanks to its column's width + 1,
// the width being that of the column's widest caption or value. "无符合条件的数据！" without rows.
QString queryResultText(const QStringList &captions, const QList<QStringList> &rows, qint64 seconds);

// The console's output after a block was added: the block follows an empty line when there was
// output already.
QString withConsoleBlock(const QString &output, const QString &block);
