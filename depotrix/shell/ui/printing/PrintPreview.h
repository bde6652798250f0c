#pragma once

#include "depotrix/shell/printing/ReportLayout.h"
#include "depotrix/shell/printing/TablePrint.h"

class QPrinter;
class QWidget;

// The program's one printer, so the user's choice of printer and paper lasts for the session.
QPrinter &sharedPrinter();

// Prints at once on `printer`.
void printReport(const LaidOutReport &report, QPrinter &printer);

// The print preview dialog, from which the user may print; modal.
void previewReport(const LaidOutReport &report, QPrinter &printer, QWidget *parent);

// Shows the table in the print preview dialog on the shared printer.
void previewTable(const TablePrintRequest &request, const QAbstractItemModel &model, QWidget *parent);
