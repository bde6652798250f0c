#pragma once

#include "depotrix/shell/excel/SheetReader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

// Excel 97-2003 workbooks are parsed by the program depotrix-xlsreader in a child process with a memory
// limit and a time-out: FreeXL, which parses them, reads out of bounds on damaged files. What the child
// writes is decoded here with every size checked; a crash, a time-out or garbage refuses the file.
struct XlsReader {
    QString program;
    int timeoutMs = 120000;
};

// The reader beside the running program, unless another was set (test programs run elsewhere).
QString xlsReaderProgram();
void setXlsReaderProgram(const QString &program);

// Throws SheetError.
SheetData readXlsWith(const XlsReader &reader, const QString &fileName, const SheetLimits &limits);
// The rows of the reader's output (XlsCellStream.h), header row first. Throws SheetError.
QList<QVariantList> decodeXlsCells(const QByteArray &stream, const SheetLimits &limits);
