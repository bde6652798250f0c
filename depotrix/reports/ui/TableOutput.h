#pragma once

#include "depotrix/shell/printing/TablePrint.h"

#include <QString>

class CachedDataSet;
class DataModule;
class QWidget;

// How a report window puts its result on paper or into a workbook, whatever window it is: only the
// columns the operator sees are printed, in the preview on the shared printer; the export asks for
// the file and writes the visible fields under the title (黑体, 18).
void printShownTable(DataModule &dm, CachedDataSet &table, const TablePrintRequest &request, QWidget *parent);
void exportTableToExcel(DataModule &dm, CachedDataSet &table, const QString &title, QWidget *parent);
