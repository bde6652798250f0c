#pragma once

#include "depotrix/shell/printing/ReportLayout.h"

#include <QAbstractItemModel>
#include <QString>

// A list or report printed as a plain table when it has no template of its own: the title, an
// optional page header text, the column captions repeated on every page, framed cells, and a page
// footer with the page number. Columns are as wide as their widest text; a table too wide for the
// paper is printed across it, and one too wide even then in a smaller font, so no text is ever cut.
// A ticked check box prints as "√".
struct TablePrintRequest {
    QString title;
    QString pageHeader;
    QString pageFooter;
    int paperNumber = 9; // Windows paper numbers: 9 A4, 8 A3, 11 A5, 1 Letter; others print on A4
    bool landscape = false;
    int titleAlignment = 1; // 0 left, 1 centred, anything else right
    int headerAlignment = 0;
};

QPageSize::PageSizeId paperFromWindowsNumber(int number);

// The table's template for the model's columns (captions from its horizontal header, texts as the
// model displays them).
ReportTemplate tableTemplate(const TablePrintRequest &request, const QAbstractItemModel &model);
LaidOutReport layOutTable(const TablePrintRequest &request, const QAbstractItemModel &model);
