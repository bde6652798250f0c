#include "depotrix/shell/ui/printing/PrintPreview.h"

#include "depotrix/shell/printing/ReportPainter.h"

#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QScreen>

QPrinter &sharedPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

void printReport(const LaidOutReport &report, QPrinter &printer)
{
    paintReport(report, printer);
}

void previewReport(const LaidOutReport &report, QPrinter &printer, QWidget *parent)
{
    printer.setPageLayout(QPageLayout(QPageSize(report.page.paper), report.page.orientation, QMarginsF()));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // A page is read at its size: the dialog's own size hint would show it as a thumbnail.
    const QRect screen = dialog.screen()->availableGeometry();
    dialog.resize(screen.width() * 4 / 5, screen.height() * 9 / 10);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&report](QPrinter *target) {
        try {
            paintReport(report, *target);
        } catch (const std::exception &) {
            // The preview stays empty; there is nothing to draw on.
        }
    });
    dialog.exec();
}

void previewTable(const TablePrintRequest &request, const QAbstractItemModel &model, QWidget *parent)
{
    previewReport(layOutTable(request, model), sharedPrinter(), parent);
}
