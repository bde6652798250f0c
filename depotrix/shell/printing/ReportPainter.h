#pragma once

#include "depotrix/shell/printing/ReportLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

class QPagedPaintDevice;

// Makes the Chinese font names of our templates (黑体, 宋体, 楷体...) and Arial draw with the fonts
// the set-up installs; called before anything is measured or drawn. Idempotent.
void installPrintFontSubstitutes();
QFont printFont(const FontSpec &spec);

// Widths of texts printed in one font on one line, in millimetres.
class PrintedTextMeasure {
public:
    explicit PrintedTextMeasure(const FontSpec &spec);
    double width(const QString &text) const;

private:
    QFontMetricsF m_metrics;
    double m_millimetresPerPixel;
};
double printedTextWidth(const QString &text, const FontSpec &spec);

// Draws every page of `report` on a printer or PDF writer, setting its page size and orientation.
void paintReport(const LaidOutReport &report, QPagedPaintDevice &device);

// Writes the report as a PDF file; throws std::runtime_error with a Chinese message on failure.
void writeReportPdf(const LaidOutReport &report, const QString &path);
