#pragma once

#include "depotrix/shell/excel/ExcelExport.h"

class MessageSink;
class QWidget;

// Asks for the file name ("另存为", proposing the title, opening in exportStartFolder(inOutPath)) and
// exports with the busy cursor; reports a failure through `messages`. Returns true when a workbook
// was written.
bool exportToExcel(QWidget *parent, const ExportSource &source, const ExcelTitle &title, MessageSink &messages,
                   const QString &inOutPath);
