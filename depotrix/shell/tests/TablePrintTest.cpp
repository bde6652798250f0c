/*
 * Checks table printing from model to PDF. A Qt item model or a CachedDataSet goes to
 * tableTemplate, which returns a ReportTemplate of bands, and to layOutTable, which returns pages
 * whose bands carry the printed texts. writeReportPdf renders those pages, and pdfText extracts
 * the text that the PDF assertions count. goodsList and wideStockList build the models, and
 * expectEveryTextFits measures each caption and cell against its box in the font the template
 * chose.
 */
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/ReportPainter.h"

#include "testsupport/QtPrinters.h"

#include "depotrix/shell/tests/PdfText.h"

#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a three-column model where row r, counted from 0, holds a code zero-padded to four
// digits, a name carrying r + 1 and a quantity of (r + 1) × 1.5. Row 0 gives SP0001 and 1.5, and
// row 119 gives SP0120 and 180.
std::unique_ptr<QStandardItemModel> goodsList(int rows)
{
    auto model = std::make_unique<QStandardItemModel>(rows, 3);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("货品编码"), QStringLiteral("货品名称"), QStringLiteral("库存数量")});
    for (int r = 0; r < rows; ++r) {
        // The arguments are field width 4, base 10 and pad character '0', so r = 11 gives SP0012.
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
    // At least three pages are needed for a repeated column header and a rising page number to
    // mean anything. The counts below compare against the real page count, so a change in row
    // height does not break them.
    ASSERT_GE(report.pages.size(), 3);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("库存.pdf"));
    writeReportPdf(report, pdf);
    const QString text = pdfText(pdf, {QStringLiteral("-layout")});
    // Counts occurrences instead of testing presence, so a title printed on every page fails just
    // as a caption dropped from one page does.
    const auto has = [&text](const QString &expected) { return int(text.count(expected)); };

    // The title prints once, on the first page, while the page header and each column caption
    // print once per page.
    EXPECT_EQ(has(QStringLiteral("货品库存表")), 1) << text.toStdString();
    EXPECT_EQ(has(QStringLiteral("仓库：一号仓")), report.pages.size());
    EXPECT_EQ(has(QStringLiteral("货品名称")), report.pages.size());
    // Each page number appears exactly once and the number after the last page never does. With
    // three pages, 第1页 to 第3页 each count 1 and 第4页 counts 0; 第1页 is no substring of 第11页 because 页
    // follows the digits directly.
    for (int page = 1; page <= report.pages.size(); ++page)
        EXPECT_EQ(has(QStringLiteral("第%1页").arg(page)), 1) << page;
    EXPECT_EQ(has(QStringLiteral("第%1页").arg(report.pages.size() + 1)), 0);
    // The first and last names each count once because 号 follows the digits, so 螺丝刀1号 is not
    // inside 螺丝刀10号; no row is lost or repeated at a page break.
    EXPECT_EQ(has(QStringLiteral("螺丝刀1号")), 1);
    EXPECT_EQ(has(QStringLiteral("螺丝刀120号")), 1);
    EXPECT_EQ(has(QStringLiteral("180")), 1); // 120 × 1.5
    // pdftotext separates pages with form feeds.
    EXPECT_EQ(text.count(QChar(u'\f')), report.pages.size());
}

TEST(TablePrint, FooterTextAndPageNumber)
{
    const auto model = goodsList(3);
    TablePrintRequest request;
    // Square brackets in the title reach the title band unchanged.
    request.title = QStringLiteral("库存[全部]");
    // Without a pageFooter, the footer band holds only the page number.
    EXPECT_EQ(layOutTable(request, *model).pages.first().texts(BandKind::PageFooter),
              QStringList{QStringLiteral("第1页")});
    EXPECT_EQ(layOutTable(request, *model).pages.first().texts(BandKind::Title),
              QStringList{QStringLiteral("库存[全部]")});
    // With a footer text set, the text and the page number share one string, separated by four
    // spaces.
    request.pageFooter = QStringLiteral("X");
    EXPECT_EQ(layOutTable(request, *model).pages.first().texts(BandKind::PageFooter),
              QStringList{QStringLiteral("X    第1页")});
}

TEST(TablePrint, PaperNumbersAndOrientation)
{
    // Paper numbers 9, 8, 11 and 1 map to A4, A3, A5 and Letter, and both 0 and 256 fall back to
    // A4.
    const struct {
        int number;
        QPageSize::PageSizeId paper;
    } cases[] = {{9, QPageSize::A4},     {8, QPageSize::A3}, {11, QPageSize::A5},
                 {1, QPageSize::Letter}, {0, QPageSize::A4}, {256, QPageSize::A4}};
    for (const auto &c : cases)
        EXPECT_EQ(paperFromWindowsNumber(c.number), c.paper) << c.number;

    const auto model = goodsList(1);
    TablePrintRequest request;
    request.landscape = true;
    // Landscape plus paper number 8 must reach the template's page as A3 landscape. One row is
    // enough because only page settings and the detail band are inspected.
    request.paperNumber = 8;
    const ReportTemplate report = tableTemplate(request, *model);
    EXPECT_EQ(report.page.paper, QPageSize::A3);
    EXPECT_EQ(report.page.orientation, QPageLayout::Landscape);
    // Numbers are right-aligned and every cell is framed.
    const Band *detail = report.band(BandKind::Detail);
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->items.size(), 3);
    // The third column holds doubles and is right-aligned, while the first holds code strings and
    // is left-aligned.
    EXPECT_TRUE(detail->items.at(2).alignment & Qt::AlignRight);
    EXPECT_TRUE(detail->items.at(0).alignment & Qt::AlignLeft);
    for (const TemplateItem &cell : detail->items)
        EXPECT_TRUE(cell.framed);
}

TEST(TablePrint, WideTablesShrinkToThePaper)
{
    // Twelve columns, with long captions and long text in row 0, are wider than the default paper.
    QStandardItemModel model(2, 12);
    for (int c = 0; c < 12; ++c) {
        model.setHeaderData(c, Qt::Horizontal, QStringLiteral("很长很长的列标题%1").arg(c));
        model.setData(model.index(0, c), QStringLiteral("一段相当长的文字内容"));
    }
    const ReportTemplate report = tableTemplate(TablePrintRequest{}, model);
    const TemplateItem &last = report.band(BandKind::Detail)->items.last();
    // The last detail cell's right edge must stay within the printable width, which is page width
    // minus left and right margins. The 1e-6 slack absorbs floating-point rounding in the summed
    // column widths.
    EXPECT_LE(last.rect.right(),
              report.page.size().width() - report.page.margins.left() - report.page.margins.right() + 1e-6);
}

// A stock list as wide as `columns` columns: codes, a long name, quantities.
std::unique_ptr<QStandardItemModel> wideStockList(int columns, int rows = 5)
{
    auto model = std::make_unique<QStandardItemModel>(rows, columns);
    for (int c = 0; c < columns; ++c) {
        model->setHeaderData(c, Qt::Horizontal, QStringLiteral("第%1列编码").arg(c + 1));
        for (int r = 0; r < rows; ++r)
            model->setData(model->index(r, c), QStringLiteral("SP%1").arg(c * 100 + r + 1, 4, 10, QLatin1Char('0')));
    }
    // The bottom-right cell gets a long name, so the last column must widen for it. Both the fit
    // check and the PDF test look for this text whole.
    model->setData(model->index(rows - 1, columns - 1), QStringLiteral("不锈钢加长型十字螺丝刀套装"));
    return model;
}

// Every caption and every cell text fits its box on one line.
void expectEveryTextFits(const ReportTemplate &report, const QAbstractItemModel &model)
{
    const Band *header = report.band(BandKind::ColumnHeader);
    const Band *detail = report.band(BandKind::Detail);
    ASSERT_TRUE(header && detail);
    // There is one detail item per model column, so items.at(c) lines up with model column c.
    ASSERT_EQ(detail->items.size(), model.columnCount());
    const double padding = 2 * 0.8; // the painter's inner margin on either side
    for (int c = 0; c < model.columnCount(); ++c) {
        const TemplateItem &caption = header->items.at(c);
        // Measures with each item's own font, because the template may have shrunk it. Text width
        // plus padding on both sides must not exceed the box width.
        EXPECT_LE(printedTextWidth(caption.text, caption.font) + padding, caption.rect.width()) << c;
        const TemplateItem &cell = detail->items.at(c);
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString text = model.data(model.index(r, c)).toString();
            EXPECT_LE(printedTextWidth(text, cell.font) + padding, cell.rect.width()) << r << "," << c;
        }
    }
    const double printable = report.page.size().width() - report.page.margins.left() - report.page.margins.right();
    EXPECT_LE(detail->items.last().rect.right(), printable + 1e-6);
}

TEST(TablePrint, TablesWiderThanThePaperTurnItAndThenShrinkTheFontButNeverCutText)
{
    // The detail font of a narrow one-row table is the baseline; a case counts as shrunk when its
    // detail font is below it.
    const double normalSize =
        tableTemplate(TablePrintRequest{}, *goodsList(1)).band(BandKind::Detail)->items.first().font.size;
    // Four columns keep the asked orientation. Seven columns force landscape even when portrait
    // was asked, and fourteen need landscape plus a smaller font. In every case all text still
    // fits.
    const struct {
        int columns;
        bool landscapeAsked;
        QPageLayout::Orientation orientation;
        bool smallerFont;
    } cases[] = {
        {4, false, QPageLayout::Portrait, false},  {4, true, QPageLayout::Landscape, false},
        {7, false, QPageLayout::Landscape, false}, {14, false, QPageLayout::Landscape, true},
        {14, true, QPageLayout::Landscape, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.columns);
        const auto model = wideStockList(c.columns);
        TablePrintRequest request;
        request.landscape = c.landscapeAsked;
        const ReportTemplate report = tableTemplate(request, *model);
        EXPECT_EQ(report.page.orientation, c.orientation);
        const double size = report.band(BandKind::Detail)->items.first().font.size;
        EXPECT_EQ(size < normalSize, c.smallerFont) << size;
        // Captions shrink together with cells, so the header font always equals the detail font.
        EXPECT_EQ(report.band(BandKind::ColumnHeader)->items.first().font.size, size);
        expectEveryTextFits(report, *model);
    }
}

TEST(TablePrint, WideTablesPrintEveryCodeAndNameWholeToPdf)
{
    const auto model = wideStockList(16, 8);
    TablePrintRequest request;
    // The long title must print whole, along with every column.
    request.title = QStringLiteral(
        "仓库货品编码对照表（全部仓库、全部类别、含停用货品）二〇二六年三月一日至二〇二六年三月三十一日");
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("wide.pdf"));
    writeReportPdf(layOutTable(request, *model), pdf);
    // Sixteen columns by eight rows take the widest shrink case. Every caption and cell must
    // appear whole in the extracted text, so a clipped or wrapped cell fails contains().
    const QString text = pdfText(pdf, {QStringLiteral("-raw")});

    EXPECT_TRUE(text.contains(request.title)) << text.toStdString();
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString cell = model->data(model->index(r, c)).toString();
            EXPECT_TRUE(text.contains(cell)) << cell.toStdString() << "\n" << text.toStdString();
        }
    }
}

TEST(TablePrint, CheckBoxColumnsPrintATick)
{
    // A CachedDataSet with one plain field and one Flag-kind field, passed to layOutTable in place
    // of an item model.
    CachedDataSet groups;
    DataField code;
    code.name = QStringLiteral("BM");
    DataField enabled;
    enabled.name = QStringLiteral("QY_FLAG");
    enabled.kind = FieldKind::Flag;
    groups.addField(code);
    groups.addField(enabled);
    // appendRow returns the new row's index, so row 0 gets code 01 with flag T, and row 1 gets
    // code 02 with flag F.
    for (const char *flag : {"T", "F"}) {
        const int row = groups.appendRow();
        groups.setValue(row, QStringLiteral("BM"), QStringLiteral("0%1").arg(row + 1));
        groups.setValue(row, QStringLiteral("QY_FLAG"), QString::fromLatin1(flag));
    }
    const LaidOutReport report = layOutTable(TablePrintRequest{}, groups);
    // Detail texts run row by row, cell by cell. A T flag prints as a tick and an F flag as an
    // empty string, never as the letters.
    EXPECT_EQ(report.pages.first().texts(BandKind::Detail),
              QStringList({QStringLiteral("01"), QStringLiteral("√"), QStringLiteral("02"), QString()}));

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("groups.pdf"));
    writeReportPdf(report, pdf);
    // The tick reaches the PDF exactly once, for the single T row.
    EXPECT_EQ(pdfText(pdf).count(QStringLiteral("√")), 1);
}

} // namespace
