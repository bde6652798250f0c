#pragma once

#include "depotrix/shell/tests/PdfText.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"
#include "depotrix/tests/endtoend/ModalAnswer.h"

#include <QFile>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

#include <functional>

// Runs `print`, which shows the print preview, prints from the preview onto the PDF file `pdf` and
// returns the PDF's text; empty when nothing was printed.
inline QString printedThroughPreview(const QString &pdf, const std::function<void()> &print)
{
    sharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    sharedPrinter().setOutputFileName(pdf);
    answerModal<QPrintPreviewDialog>([](QPrintPreviewDialog *preview) {
        preview->findChild<QPrintPreviewWidget *>()->print();
        preview->accept();
    });
    print();
    sharedPrinter().setOutputFileName({});
    return QFile::exists(pdf) ? pdfText(pdf) : QString();
}
