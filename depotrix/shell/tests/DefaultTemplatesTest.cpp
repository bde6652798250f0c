#include "depotrix/shell/printing/DefaultTemplates.h"
#include "depotrix/shell/printing/PrintVariables.h"
#include "depotrix/shell/printing/ReportLayout.h"
#include "depotrix/shell/printing/ReportPainter.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/TestSupport.h"

#include "depotrix/shell/tests/PdfText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DefaultTemplates, EveryDocumentHasOneAndReportsPrintAsTables)
{
    EXPECT_EQ(defaultTemplateResource(PrintFormatKind::Document, QStringLiteral("RKD")),
              QStringLiteral(":/printing/document.dpt"));
    EXPECT_EQ(defaultTemplateResource(PrintFormatKind::Document, QStringLiteral("spbq")),
              QStringLiteral(":/printing/label.dpt"));
    EXPECT_EQ(defaultTemplateResource(PrintFormatKind::Report, QStringLiteral("KC001")), QString());
    EXPECT_THROW(loadPrintTemplate(PrintFormatChoice{}, PrintFormatKind::Report, QStringLiteral("KC001")),
                 TemplateError);

    const ReportTemplate document = loadPrintTemplate(PrintFormatChoice{}, PrintFormatKind::Document,
                                                      QStringLiteral("CKD"));
    for (BandKind kind : {BandKind::Title, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Detail,
                          BandKind::Summary, BandKind::PageFooter})
        EXPECT_NE(document.band(kind), nullptr);
    const ReportTemplate label = loadPrintTemplate(PrintFormatChoice{}, PrintFormatKind::Document,
                                                   QStringLiteral("SPBQ"));
    ASSERT_NE(label.band(BandKind::Detail), nullptr);
    bool hasBarcode = false;
    for (const TemplateItem &item : label.band(BandKind::Detail)->items)
        hasBarcode = hasBarcode || item.kind == ItemKind::Barcode;
    EXPECT_TRUE(hasBarcode);
}

TEST(DefaultTemplates, DocumentPrintsToPdfWithItsVariables)
{
    testsupport::ScratchDatabase scratch(Engine::SQLite);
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
    for (const QString &expected :
         {QStringLiteral("总店入库单"), QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"), QStringLiteral("螺丝刀"),
          QStringLiteral("扳手"), QStringLiteral("234.56"), QStringLiteral("张三"), QStringLiteral("第1页 共1页")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

} // namespace
