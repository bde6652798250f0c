#include "depotrix/shell/printing/ReportPainter.h"
#include "depotrix/shell/printing/TablePrint.h"

#include "testsupport/QtPrinters.h"

#include "PdfText.h"

#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<QStandardItemModel> goodsList(int rows)
{
    auto model = std::make_unique<QStandardItemModel>(rows, 3);
    model->setHorizontalHeaderLabels({QStringLiteral("货品编码"), QStringLiteral("货品名称"), QStringLiteral("库存数量")});
    for (int r = 0; r < rows; ++r) {
        model->setData(model->index(r, 0), QStringLiteral("SP%1").arg(r + 1, 4, 10, QLatin1Char('0')));
        model->setData(model->index(r, 1), QStringLiteral("螺丝刀%1号").arg(r + 1));
        model->setData(model->index(r, 2), (r + 1) * 1.5);
    }
    return model;
}

TEST(TablePrint, HundredTwentyRowsToPdfRepeatTheColumnHeaderAndNumberThePages)
{
    const auto model = goodsList(120);
    TablePrintRequest request;
    request.title = QStringLiteral("货品库存表");
    request.pageHeader = QStringLiteral("仓库：一号仓");
    const LaidOutReport report = layOutTable(request, *model);
    ASSERT_GE(report.pages.size(), 3);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("库存.pdf"));
    writeReportPdf(report, pdf);
    const QString text = pdfText(pdf, {QStringLiteral("-layout")});
    const auto has = [&text](const QString &expected) { return int(text.count(foldedPdfText(expected))); };

    EXPECT_EQ(has(QStringLiteral("货品库存表")), 1) << text.toStdString();
    EXPECT_EQ(has(QStringLiteral("仓库：一号仓")), report.pages.size());
    EXPECT_EQ(has(QStringLiteral("货品名称")), report.pages.size());
    for (int page = 1; page <= report.pages.size(); ++page)
        EXPECT_EQ(has(QStringLiteral("第%1页").arg(page)), 1) << page;
    EXPECT_EQ(has(QStringLiteral("第%1页").arg(report.pages.size() + 1)), 0);
    EXPECT_EQ(has(QStringLiteral("螺丝刀1号")), 1);
    EXPECT_EQ(has(QStringLiteral("螺丝刀120号")), 1);
    EXPECT_EQ(has(QStringLiteral("180")), 1);  // 120 × 1.5
    // pdftotext separates pages with form feeds.
    EXPECT_EQ(text.count(QChar(u'\f')), report.pages.size());
}

TEST(TablePrint, FooterTextAndPageNumber)
{
    const auto model = goodsList(3);
    TablePrintRequest request;
    request.title = QStringLiteral("库存[全部]");
    EXPECT_EQ(layOutTable(request, *model).pages.first().texts(BandKind::PageFooter), QStringList{QStringLiteral("第1页")});
    EXPECT_EQ(layOutTable(request, *model).pages.first().texts(BandKind::Title), QStringList{QStringLiteral("库存[全部]")});
    request.pageFooter = QStringLiteral("X");
    EXPECT_EQ(layOutTable(request, *model).pages.first().texts(BandKind::PageFooter),
              QStringList{QStringLiteral("X    第1页")});
}

TEST(TablePrint, PaperNumbersAndOrientation)
{
    const struct {
        int number;
        QPageSize::PageSizeId paper;
    } cases[] = {{9, QPageSize::A4}, {8, QPageSize::A3}, {11, QPageSize::A5}, {1, QPageSize::Letter},
                 {0, QPageSize::A4}, {256, QPageSize::A4}};
    for (const auto &c : cases)
        EXPECT_EQ(paperFromWindowsNumber(c.number), c.paper) << c.number;

    const auto model = goodsList(1);
    TablePrintRequest request;
    request.landscape = true;
    request.paperNumber = 8;
    const ReportTemplate report = tableTemplate(request, *model);
    EXPECT_EQ(report.page.paper, QPageSize::A3);
    EXPECT_EQ(report.page.orientation, QPageLayout::Landscape);
    // Numbers are right-aligned and every cell is framed.
    const Band *detail = report.band(BandKind::Detail);
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->items.size(), 3);
    EXPECT_TRUE(detail->items.at(2).alignment & Qt::AlignRight);
    EXPECT_TRUE(detail->items.at(0).alignment & Qt::AlignLeft);
    for (const TemplateItem &cell : detail->items)
        EXPECT_TRUE(cell.framed);
}

TEST(TablePrint, WideTablesShrinkToThePaper)
{
    QStandardItemModel model(2, 12);
    for (int c = 0; c < 12; ++c) {
        model.setHeaderData(c, Qt::Horizontal, QStringLiteral("很长很长的列标题%1").arg(c));
        model.setData(model.index(0, c), QStringLiteral("一段相当长的文字内容"));
    }
    const ReportTemplate report = tableTemplate(TablePrintRequest{}, model);
    const TemplateItem &last = report.band(BandKind::Detail)->items.last();
    EXPECT_LE(last.rect.right(), report.page.size().width() - report.page.margins.left() - report.page.margins.right() + 1e-6);
}

} // namespace
