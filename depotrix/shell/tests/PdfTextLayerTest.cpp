/*
 * Lays out a title band with one sample line in six font families and three styles each, writes it
 * to PDF, and reads it back with pdftotext -raw. The sample has to appear exactly once per item,
 * so goods codes, Chinese words and numbers survive text extraction in every font.
 */
#include "depotrix/shell/printing/ReportPainter.h"

#include "depotrix/shell/tests/PdfText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Searching a PDF for a goods code or a Chinese word finds it, whatever font of our templates drew it.
TEST(PdfTextLayer, CodesAndChineseWordsReadBackExactly)
{
    const QString sample = QStringLiteral("SP0059 入库 日期 金额 一页 角 螺丝刀12号 180.5");
    const QStringList families = {QStringLiteral("宋体"), QStringLiteral("黑体"),  QStringLiteral("楷体"),
                                  QStringLiteral("仿宋"), QStringLiteral("Arial"), QStringLiteral("Times New Roman")};
    ReportTemplate report;
    // The band starts at height 0 and grows by 8 for each item, so each item sits below the last
    // one.
    Band title{BandKind::Title, 0, {}};
    for (const QString &family : families) {
        for (int style = 0; style < 3; ++style) {
            TemplateItem item;
            item.rect = QRectF(0, title.height, 190, 8);
            item.text = sample;
            item.plain = true;
            // Style 0 sets neither of the two flags, and styles 1 and 2 each set one, giving three
            // variants per family.
            item.font = FontSpec{family, 12, style == 1, style == 2};
            title.items.append(item);
            title.height += 8;
        }
    }
    report.bands.append(title);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("fonts.pdf"));
    writeReportPdf(layOutReport(report, nullptr), pdf);
    const QString text = pdfText(pdf, {QStringLiteral("-raw")});
    // 6 families by 3 styles make 18 items, so the sample must be found 18 times.
    EXPECT_EQ(text.count(sample), title.items.size()) << text.toStdString();
}

} // namespace
