/*
 * Tests the shipped print templates. It checks resource lookup by format kind and short name and
 * the bands a document template has. For a new account set, every stored report format must equal
 * its shipped file and name only allowed variables. It also checks bar-code field widths and right
 * edges that line up with the summary total. Finally, a 44-label sheet is laid out and a document
 * with its variables is printed to PDF.
 */
#include "depotrix/shell/printing/DefaultTemplates.h"
#include "depotrix/shell/printing/PrintVariables.h"
#include "depotrix/shell/printing/ReportLayout.h"
#include "depotrix/shell/printing/ReportPainter.h"
#include "depotrix/shell/printing/TemplateVariables.h"

#include "common/IniFile.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/TestSupport.h"

#include "depotrix/shell/tests/PdfText.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DefaultTemplates, EveryDocumentAndEveryReportFormatHasOne)
{
    // Documents share one resource except SPBQ, which uses the label template. Report names are
    // uppercased, so kc001 finds KC001.dpt.
    EXPECT_EQ(defaultTemplateResource(PrintFormatKind::Document, QStringLiteral("RKD")),
              QStringLiteral(":/printing/document.dpt"));
    EXPECT_EQ(defaultTemplateResource(PrintFormatKind::Document, QStringLiteral("spbq")),
              QStringLiteral(":/printing/label.dpt"));
    EXPECT_EQ(defaultTemplateResource(PrintFormatKind::Report, QStringLiteral("kc001")),
              QStringLiteral(":/printing/reports/KC001.dpt"));
    // An unknown report has no resource, and loading it with an empty choice throws TemplateError.
    EXPECT_EQ(defaultTemplateResource(PrintFormatKind::Report, QStringLiteral("NOSUCH")), QString());
    EXPECT_THROW(loadPrintTemplate(PrintFormatChoice{}, PrintFormatKind::Report, QStringLiteral("NOSUCH")),
                 TemplateError);

    // The empty choice makes loadPrintTemplate fall back to the shipped template.
    const ReportTemplate document = loadPrintTemplate(PrintFormatChoice{}, PrintFormatKind::Document,
                                                      QStringLiteral("CKD"));
    for (BandKind kind : {BandKind::Title, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Detail,
                          BandKind::Summary, BandKind::PageFooter})
        EXPECT_NE(document.band(kind), nullptr);
    const ReportTemplate label = loadPrintTemplate(PrintFormatChoice{}, PrintFormatKind::Document,
                                                   QStringLiteral("SPBQ"));
    ASSERT_NE(label.band(BandKind::Detail), nullptr);
    bool hasBarcode = false;
    // The label's detail band must hold at least one Barcode item.
    for (const TemplateItem &item : label.band(BandKind::Detail)->items)
        hasBarcode = hasBarcode || item.kind == ItemKind::Barcode;
    EXPECT_TRUE(hasBarcode);
}

// Every report format of a new account set holds its shipped template, which names no variable but
// the report's own and the page's; an administrator's print finds it.
class NewAccountSetTemplatesTest : public testsupport::AccountSetTest {};

TEST_P(NewAccountSetTemplatesTest, ANewAccountSetsReportsPrintThroughTheirShippedTemplates)
{
    // Formats are read in ID order, which must match reportTemplateShortNames.
    QSqlQuery formats = db().exec(QStringLiteral("SELECT ShortName, FileData FROM GG_BB ORDER BY ID"));
    QStringList shortNames;
    // Captures the text between square brackets that contains no bracket, e.g. "[DXJE]" gives
    // DXJE.
    const QRegularExpression variable(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    while (formats.next()) {
        const QString shortName = formats.value(0).toString();
        SCOPED_TRACE(shortName.toStdString());
        shortNames << shortName;
        const QString shipped = defaultTemplateResource(PrintFormatKind::Report, shortName);
        ASSERT_FALSE(shipped.isEmpty());
        QFile resource(shipped);
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
        // The stored FileData must equal the resource's bytes exactly.
        EXPECT_EQ(formats.value(1).toByteArray(), resource.readAll());
        const ReportTemplate report = loadTemplateFile(shipped);
        ASSERT_NE(report.band(BandKind::Detail), nullptr);
        // The report's own variables plus the page number and page total are the only names
        // allowed.
        const QStringList allowed = templateVariableNames(PrintFormatKind::Report, shortName)
                                    << QStringLiteral("PAGE#") << QStringLiteral("TOTALPAGES");
        for (const Band &band : report.bands)
            for (const TemplateItem &item : band.items)
                for (const QRegularExpressionMatch &m : variable.globalMatch(item.text))
                    EXPECT_TRUE(allowed.contains(m.captured(1))) << m.captured(1).toStdString();
    }
    EXPECT_EQ(shortNames, reportTemplateShortNames());

    QTemporaryDir folder;
    IniFile ini(folder.filePath(QStringLiteral("PrintFormat.ini")));
    // The scope stands for an administrator printing from this account set, with the ini file in
    // the temporary folder.
    const PrintFormatScope admin{db(), ini, folder.path(), QStringLiteral("000"), true};
    const PrintFormatChoice choice = getReportPrintFormat(admin, QStringLiteral("KC005"));
    ASSERT_FALSE(choice.fileName.isEmpty());
    // The format chosen for KC005 must load to the same template as the shipped resource.
    EXPECT_EQ(loadTemplateFile(choice.fileName),
              loadTemplateFile(defaultTemplateResource(PrintFormatKind::Report, QStringLiteral("KC005"))));
}

INSTANTIATE_ON_BOTH_ENGINES(NewAccountSetTemplatesTest);

// A shipped template prints a 13-digit bar code whole (the printer keeps 0.8 mm inside either edge),
// and a document's lines reach as far as the total under them.
TEST(DefaultTemplates, BarCodesPrintWholeAndTheDocumentLinesReachTheirTotal)
{
    QList<std::pair<PrintFormatKind, QString>> formats = {{PrintFormatKind::Document, QStringLiteral("RKD")}};
    for (const QString &shortName : reportTemplateShortNames())
        formats.append({PrintFormatKind::Report, shortName});
    int barcodes = 0;
    for (const auto &[kind, shortName] : formats) {
        const ReportTemplate report = loadPrintTemplate(PrintFormatChoice{}, kind, shortName);
        for (const TemplateItem &item : report.band(BandKind::Detail)->items) {
            // Only fields bound to TM or SPTM are measured as bar codes.
            if (item.kind != ItemKind::Field || (item.field != u"TM" && item.field != u"SPTM"))
                continue;
            ++barcodes;
            // A 13-digit code plus 1.6, the 0.8 mm margin kept at each edge, must fit the item's
            // width.
            EXPECT_LE(printedTextWidth(QStringLiteral("6901234567892"), item.font) + 1.6, item.rect.width())
                << shortName.toStdString();
        }
    }
    // At least three bar-code fields must be found across the document and report templates.
    EXPECT_GE(barcodes, 3);

    const ReportTemplate document = loadPrintTemplate(PrintFormatChoice{}, PrintFormatKind::Document,
                                                      QStringLiteral("CKD"));
    double linesRight = 0;
    for (const TemplateItem &item : document.band(BandKind::Detail)->items)
        linesRight = qMax(linesRight, item.rect.right());
    double headerRight = 0;
    for (const TemplateItem &item : document.band(BandKind::ColumnHeader)->items)
        headerRight = qMax(headerRight, item.rect.right());
    const TemplateItem &total = document.band(BandKind::Summary)->items.first();
    // The summary's first item must be the total, so its right edge is the one compared.
    ASSERT_EQ(total.text, QStringLiteral("[DXJE]"));
    EXPECT_DOUBLE_EQ(linesRight, total.rect.right());
    EXPECT_DOUBLE_EQ(headerRight, total.rect.right());
}

// Labels three across: 8 rows of 37 mm fill an A4 page, 24 labels; 44 labels take two pages.
TEST(DefaultTemplates, TheLabelSheetPrintsThreeAcrossAndTwentyFourToAPage)
{
    const ReportTemplate label = loadPrintTemplate(PrintFormatChoice{}, PrintFormatKind::Document,
                                                   QStringLiteral("SPBQ"));
    MemoryRowSource rows({QStringLiteral("SPMC"), QStringLiteral("SPTM")});
    for (int i = 1; i <= 44; ++i)
        rows.appendRow({QStringLiteral("货品%1").arg(i), QStringLiteral("2010000000007")});
    // 44 rows are laid out through the label template.
    const LaidOutReport sheet = layOutReport(label, &rows);
    ASSERT_EQ(sheet.pages.size(), 2);
    const auto framesOf = [](const LaidOutPage &page) {
        QList<QRectF> frames;
        for (const PlacedItem &item : page.items)
            if (item.kind == ItemKind::Frame)
                frames << item.rect;
        return frames;
    };
    const QList<QRectF> first = framesOf(sheet.pages.first());
    ASSERT_EQ(first.size(), 24);
    // 44 − 24 leaves 20 labels for the second page.
    EXPECT_EQ(framesOf(sheet.pages.last()).size(), 20);
    QSet<int> lefts;
    for (const QRectF &frame : first) {
        lefts.insert(qRound(frame.left()));
        EXPECT_GE(frame.left(), 0);
        EXPECT_LE(frame.right(), 210);
        EXPECT_LE(frame.bottom(), 297);
    }
    EXPECT_EQ(lefts.size(), 3);
    // Columns are 70 mm apart, and three across make 210 mm, the A4 width. Label 3 starts the
    // second row, 37 mm lower, and 8 rows take 296 of the page's 297 mm.
    EXPECT_NEAR(first.at(1).left() - first.at(0).left(), 70, 1e-9);
    EXPECT_NEAR(first.at(3).top() - first.at(0).top(), 37, 1e-9);
    // With four texts to a label, index 4 is the first text of the second label.
    EXPECT_EQ(sheet.pages.first().texts().at(4), QStringLiteral("货品2")); // four texts to a label
}

TEST(DefaultTemplates, DocumentPrintsToPdfWithItsVariables)
{
    testsupport::ScratchDatabase scratch(Engine::SQLite);
    // The account-set schema is created because the variable context carries this database.
    testsupport::createAccountSetSchema(scratch.db());
    LoginState state;
    state.companyShortName = QStringLiteral("总店");
    MemoryRowSource header({QStringLiteral("ID"), QStringLiteral("RQ"), QStringLiteral("CKMC"), QStringLiteral("ZDR")},
                           {{QStringLiteral("RK202603010001"), QStringLiteral("2026-03-01 09:30:00"),
                             QStringLiteral("一号仓"), QStringLiteral("张三")}});
    MemoryRowSource lines({QStringLiteral("XH"), QStringLiteral("SPBM"), QStringLiteral("SPMC"), QStringLiteral("SL"),
                           QStringLiteral("JE")},
                          {{1, QStringLiteral("S1"), QStringLiteral("螺丝刀"), QVariant::fromValue(Decimal(10)),
                            QVariant::fromValue(Decimal::fromText(u"1000"))},
                           {2, QStringLiteral("S2"), QStringLiteral("扳手"), QVariant::fromValue(Decimal(3)),
                            QVariant::fromValue(Decimal::fromText(u"234.56"))}});
    PrintVariableContext context{
        scratch.db(), state, header, lines, QStringLiteral("入库单"), Decimal::fromText(u"1234.56")};
    const LaidOutReport report = layOutReport(
        loadPrintTemplate(PrintFormatChoice{}, PrintFormatKind::Document, QStringLiteral("RKD")), &lines,
        [&context](const QString &name) { return std::optional<QString>(getPrintVariable(context, name)); });
    ASSERT_EQ(report.pages.size(), 1);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("rk.pdf"));
    writeReportPdf(report, pdf);
    const QString text = pdfText(pdf);
    // Each text must survive into the PDF: company with title, the amount in words, line values,
    // the maker and the page footer.
    for (const QString &expected :
         {QStringLiteral("总店入库单"), QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"), QStringLiteral("螺丝刀"),
          QStringLiteral("扳手"), QStringLiteral("234.56"), QStringLiteral("张三"), QStringLiteral("第1页 共1页")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

} // namespace
