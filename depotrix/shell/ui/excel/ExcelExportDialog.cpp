/*
 * Asks for an .xlsx file name and writes the workbook. An exception becomes a failure message, and
 * cut cells become a warning.
 */
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"

#include "common/MessageSink.h"
#include "common/ui/BusyCursor.h"

#include <QApplication>
#include <QFileDialog>

bool exportToExcel(QWidget *parent, const ExportSource &source, const ExcelTitle &title, MessageSink &messages,
                   const QString &inOutPath)
{
    QFileDialog dialog(parent, QStringLiteral("另存为"));
    dialog.setDirectory(exportStartFolder(inOutPath));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setNameFilter(QStringLiteral("Excel文件 (*.xlsx)"));
    dialog.selectFile(title.text);
    // Cancelling returns false without any message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QList<CutCell> cut;
    try {
        BusyCursor busy;
        // Pending events other than user input are handled before the blocking write, so the
        // closed file dialog can repaint away first.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        cut = writeExcelWorkbook(dialog.selectedFiles().constFirst(), source, title);
    } catch (const std::exception &e) {
        messages.failure(QStringLiteral("导出Excel"), QString::fromUtf8(e.what()));
        return false;
    }
    // A workbook written with cut cells still returns true; the warning lists them through
    // cutCellsNotice.
    if (!cut.isEmpty())
        messages.warn(cutCellsNotice(cut));
    return true;
}
