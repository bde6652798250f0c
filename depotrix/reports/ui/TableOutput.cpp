/*
 * Two helpers shared by the report windows. One previews a table through a model of its shown
 * columns. The other exports the table to Excel, with the file dialog starting in the state's
 * exchange folder.
 */
#include "depotrix/reports/ui/TableOutput.h"

#include "common/Guarded.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/data/ShownColumnsModel.h"
#include "depotrix/shell/excel/DataSetExportSource.h"
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"

void printShownTable(DataModule &dm, CachedDataSet &table, const TablePrintRequest &request, QWidget *parent)
{
    guarded(dm.messages(), QStringLiteral("打印"), [&] {
        // Only the columns the operator sees: hidden cost columns never reach the paper.
        ShownColumnsModel shown(table);
        // The preview reads from the shown-columns model, not from the table itself.
        previewTable(request, shown, parent);
    });
}

void exportTableToExcel(DataModule &dm, CachedDataSet &table, const QString &title, QWidget *parent)
{
    DataSetExportSource source(table);
    // The save dialog starts in inOutPath. The test shows the proposed file is the title plus
    // .xlsx in that folder.
    exportToExcel(parent, source, ExcelTitle{title}, dm.messages(), dm.state().inOutPath);
}
