/*
 * Checks how layOutReport flows a band template over A4 pages: title on the first page only, page
 * header, column header and footer on every page, detail rows filling what is left, and the
 * summary after the last row or on a new page. Text items have their bracketed variables replaced,
 * from the row source's current row or the resolver. Field items take a row column, and unknown
 * names print nothing. Item rectangles are checked in millimetres from the page corner.
 */
#include "depotrix/shell/printing/ReportLayout.h"
#include "depotrix/shell/printing/PrintVariables.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Builds a plain text item whose content may hold bracketed variables. It sits at the band origin.
TemplateItem text(const QString &content, double width = 100, double height = 10)
{
    TemplateItem item;
    item.rect = QRectF(0, 0, width, height);
    item.text = content;
    return item;
}

// Builds a field item that prints a column of the current row. The lowercase spbm used below shows
// that column names match regardless of case.
TemplateItem field(const QString &name)
{
    TemplateItem item;
    item.kind = ItemKind::Field;
    item.rect = QRectF(0, 0, 50, 10);
    item.field = name;
    return item;
}

// A4 portrait with 10 mm margins: 277 mm of height; title 20, header 10, columns 10, footer 10.
ReportTemplate documentTemplate()
{
    ReportTemplate report;
    report.bands = {
        Band{BandKind::Title, 20, {text(QStringLiteral("[TITLE]"))}},
        Band{BandKind::PageHeader, 10, {text(QStringLiteral("单号 [SQL_ZB.\"DJBH\"]"))}},
        Band{BandKind::ColumnHeader, 10, {text(QStringLiteral("编码"))}},
        Band{BandKind::Detail, 10, {field(QStringLiteral("spbm")), text(QStringLiteral("[SQL_MX.\"SL\"]/[SL]"))}},
        Band{BandKind::Summary, 30, {text(QStringLiteral("共[RECORDCOUNT]行"))}},
        Band{BandKind::PageFooter, 10, {text(QStringLiteral("第[PAGE#]页 共[TOTALPAGES]页"))}}};
    return report;
}

// Rows S1…Scount with SL = i.50, which prints as i.5, so each detail row is recognisable by its
// number.
MemoryRowSource lines(int count)
{
    MemoryRowSource rows({QStringLiteral("SPBM"), QStringLiteral("SL")});
    for (int i = 1; i <= count; ++i)
        rows.appendRow(
            {QStringLiteral("S%1").arg(i), QVariant::fromValue(Decimal::fromText(QStringLiteral("%1.50").arg(i)))});
    return rows;
}

// Answers three names and falls back to kEmptyVariable. Row columns such as SL still resolve,
// which shows the layout reads the current row itself.
std::optional<QString> resolver(const QString &name)
{
    if (name == QLatin1String("TITLE"))
        return QStringLiteral("总店入库单");
    if (name == QLatin1String("SQL_ZB.\"DJBH\""))
        return QStringLiteral("RK001");
    if (name == QLatin1String("RECORDCOUNT"))
        return QStringLiteral("60");
    return kEmptyVariable;
}

TEST(ReportLayout, BandsFlowOverPagesWithHeadersAndFootersOnEach)
{
    MemoryRowSource rows = lines(60);
    rows.setCurrentRow(7);
    const LaidOutReport report = layOutReport(documentTemplate(), &rows, resolver);

    // Page 1 holds (277-20-10-10-10)/10 = 22 rows, later pages (277-30)/10 = 24: 22+24+14, and the
    // summary (30) still fits under the last 14 rows.
    ASSERT_EQ(report.pages.size(), 3);
    const int expectedRows[] = {22, 24, 14};
    // Tracks the first row number expected on each page: 1, 23, 47.
    int next = 1;
    for (int p = 0; p < 3; ++p) {
        const LaidOutPage &page = report.pages.at(p);
        EXPECT_EQ(page.texts(BandKind::Title).size(), p == 0 ? 1 : 0);
        EXPECT_EQ(page.texts(BandKind::PageHeader), QStringList{QStringLiteral("单号 RK001")});
        EXPECT_EQ(page.texts(BandKind::ColumnHeader), QStringList{QStringLiteral("编码")});
        // TOTALPAGES is known on every page, so the total is filled in only after all pages are
        // laid out.
        EXPECT_EQ(page.texts(BandKind::PageFooter), QStringList{QStringLiteral("第%1页 共3页").arg(p + 1)});
        const QStringList details = page.texts(BandKind::Detail);
        // Each detail row contributes two texts: the field and the text item.
        ASSERT_EQ(details.size(), expectedRows[p] * 2);
        EXPECT_EQ(details.first(), QStringLiteral("S%1").arg(next));
        EXPECT_EQ(details.at(1), QStringLiteral("%1.5/%1.5").arg(next));
        next += expectedRows[p];
    }
    EXPECT_EQ(report.pages.first().texts(BandKind::Title), QStringList{QStringLiteral("总店入库单")});
    EXPECT_EQ(report.pages.last().texts(BandKind::Summary), QStringList{QStringLiteral("共60行")});
    EXPECT_EQ(rows.currentRow(), 7);

    // Items sit at their band's place: the footer at the bottom margin, details under the columns.
    const PlacedItem &footer = report.pages.first().items.last();
    // The footer sits at 297 − 10 margin − 10 band height = 277.
    EXPECT_DOUBLE_EQ(footer.rect.top(), 297 - 10 - 10);
    for (const PlacedItem &item : report.pages.at(1).items) {
        if (item.band == BandKind::Detail) {
            // Page 2 has no title, so details start below the margin, page header and column
            // header, at 30 or lower.
            EXPECT_GE(item.rect.top(), 10 + 20);
        }
    }
}

TEST(ReportLayout, SummaryThatDoesNotFitGoesToANewPage)
{
    // 46 rows fill pages one and two exactly. Page two then has 247 − 240 = 7 mm left, too little
    // for the 30 mm summary.
    MemoryRowSource rows = lines(22 + 24);
    const LaidOutReport report = layOutReport(documentTemplate(), &rows, resolver);
    ASSERT_EQ(report.pages.size(), 3);
    EXPECT_TRUE(report.pages.at(2).texts(BandKind::Detail).isEmpty());
    EXPECT_EQ(report.pages.at(2).texts(BandKind::Summary).size(), 1);
    EXPECT_EQ(report.pages.at(2).texts(BandKind::PageFooter), QStringList{QStringLiteral("第3页 共3页")});
}

TEST(ReportLayout, NoRowsStillGivesOnePageAndUnknownVariablesPrintNothing)
{
    ReportTemplate report = documentTemplate();
    // Without a resolver, even TITLE prints empty, and an unknown name or an unprintable column
    // drops out, leaving only the literal x.
    report.bands[0].items.append(text(QStringLiteral("[NOSUCH]x[BM_YG.\"MM\"]")));
    // A null row source still yields one page, with the total page count filled in.
    const LaidOutReport empty = layOutReport(report, nullptr);
    ASSERT_EQ(empty.pages.size(), 1);
    EXPECT_EQ(empty.pages.first().texts(BandKind::Title), QStringList({QString(), QStringLiteral("x")}));
    EXPECT_EQ(empty.pages.first().texts(BandKind::PageFooter), QStringList{QStringLiteral("第1页 共1页")});
}

TEST(ReportLayout, BandTallerThanThePageDoesNotLoop)
{
    ReportTemplate report;
    // A 400 mm band cannot fit in 277 mm. Each row still gets its own page rather than the layout
    // retrying forever, so 3 rows give 3 pages.
    report.bands = {Band{BandKind::Detail, 400, {text(QStringLiteral("[SPBM]"))}}};
    MemoryRowSource rows = lines(3);
    const LaidOutReport laidOut = layOutReport(report, &rows);
    ASSERT_EQ(laidOut.pages.size(), 3);
    EXPECT_EQ(laidOut.pages.at(2).texts(), QStringList{QStringLiteral("S3")});
}

TEST(ReportLayout, DetailColumnsFillEachRowAcrossThePageBeforeTheNext)
{
    // A4 with 10 mm margins: 190 mm across in three columns of 63.33 mm; 277 mm down in rows of 60 mm
    // under a 10 mm column header: 4 rows of 3 on a page.
    ReportTemplate report;
    Band detail{BandKind::Detail, 60, {field(QStringLiteral("SPBM"))}};
    // Three columns split the 190 mm width into equal cells filled left to right, then downward.
    detail.columns = 3;
    report.bands = {Band{BandKind::ColumnHeader, 10, {text(QStringLiteral("编码"))}}, detail,
                    Band{BandKind::Summary, 10, {text(QStringLiteral("完"))}}};
    MemoryRowSource rows = lines(14);
    // 277 − 10 = 267 mm leaves room for 4 rows of 60, so 12 items per page. 14 rows therefore need
    // 2 pages.
    const LaidOutReport laidOut = layOutReport(report, &rows);
    ASSERT_EQ(laidOut.pages.size(), 2);
    QList<QPointF> corners;
    for (const PlacedItem &item : laidOut.pages.first().items)
        if (item.band == BandKind::Detail)
            corners << item.rect.topLeft();
    ASSERT_EQ(corners.size(), 12);
    const double width = 190.0 / 3;
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(corners[i].x(), 10 + (i % 3) * width, 1e-9) << i;
        // Row i/3 starts at margin 10 + column header 10 + 60 per earlier row. Column i%3 starts
        // at 10 + 63.33 per earlier column.
        EXPECT_NEAR(corners[i].y(), 10 + 10 + (i / 3) * 60, 1e-9) << i;
    }
    // The last page: S13 and S14 side by side, the summary under their row, not beside it.
    const LaidOutPage &last = laidOut.pages.last();
    EXPECT_EQ(last.texts(BandKind::Detail), (QStringList{QStringLiteral("S13"), QStringLiteral("S14")}));
    for (const PlacedItem &item : last.items) {
        if (item.band == BandKind::Summary) {
            // The summary starts a new line at 20 + 60 = 80, below the partly filled row.
            EXPECT_NEAR(item.rect.top(), 10 + 10 + 60, 1e-9);
        }
    }
}

} // namespace
