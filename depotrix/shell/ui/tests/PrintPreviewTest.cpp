/*
 * Checks that printing a laid-out report through a printer places words where the exported PDF has
 * them, and that the print preview opens large. Word positions are read back from both PDFs with
 * pdfText.
 */
#include "depotrix/shell/ui/printing/PrintPreview.h"
#include "depotrix/shell/printing/ReportPainter.h"
#include "depotrix/shell/printing/TablePrint.h"

#include "testsupport/QtPrinters.h"

#include "depotrix/shell/tests/PdfText.h"

#include <QApplication>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Where pdftotext finds the first word `word` on the first page: "x,y" of its top-left corner in points.
QString wordPosition(const QString &pdf, const QString &word)
{
    // -bbox reports each word with its box; -l 1 stops after the first page.
    const QString boxes = pdfText(pdf, {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1")});
    const QRegularExpression found(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>%1</word>")
                                       .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch match = found.match(boxes);
    // On no match the whole bbox output is returned, so a failed comparison shows what was found.
    if (!match.hasMatch())
        return boxes;
    // Rounded to whole points so tiny offsets between the two files don't fail the comparison;
    // 56.69,70.87 becomes 57,71.
    return QStringLiteral("%1,%2").arg(qRound(match.captured(1).toDouble())).arg(qRound(match.captured(2).toDouble()));
}

TEST(PrintPreview, PrinterDrawsFromThePaperCornerLikeThePdfFile)
{
    // Two rows and two columns; only the first row is filled.
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("货品编码"), QStringLiteral("货品名称")});
    model.setData(model.index(0, 0), QStringLiteral("SP0001"));
    model.setData(model.index(0, 1), QStringLiteral("螺丝刀"));
    TablePrintRequest request;
    request.title = QStringLiteral("货品清单");
    const LaidOutReport report = layOutTable(request, model);

    QTemporaryDir folder;
    const QString exported = folder.filePath(QStringLiteral("exported.pdf"));
    writeReportPdf(report, exported);

    const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(printed);
    // The printer has 20 mm margins, yet the words must land where the PDF file has them, and
    // printReport leaves the printer in full-page mode.
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    printReport(report, printer);

    EXPECT_TRUE(printer.fullPage());
    EXPECT_EQ(wordPosition(printed, QStringLiteral("货品清单")), wordPosition(exported, QStringLiteral("货品清单")));
    EXPECT_EQ(wordPosition(printed, QStringLiteral("SP0001")), wordPosition(exported, QStringLiteral("SP0001")));
}

// A page is read at its size: the preview opens on most of the screen, not at its widgets' size.
TEST(PrintPreview, ThePreviewOpensOnMostOfTheScreen)
{
    QStandardItemModel model(1, 1);
    TablePrintRequest request;
    request.title = QStringLiteral("货品清单");
    QSize shown;
    // Fires once the modal preview's event loop runs, records its size and closes it so
    // previewTable returns.
    QTimer::singleShot(0, [&shown] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            shown = dialog->size();
            dialog->close();
        }
    });
    previewTable(request, model, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // At least three quarters of the available screen each way; on 1920×1040 that is 1440×780.
    EXPECT_GE(shown.width(), screen.width() * 3 / 4);
    EXPECT_GE(shown.height(), screen.height() * 3 / 4);
}

} // namespace
