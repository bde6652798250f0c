/*
 * Prints the stock summary form through its report template to a PDF file and checks the extracted
 * text for the rows shown, the template's variables and what each operator may see. printToPdf
 * points the shared printer at a PDF in the test folder, answers the print preview whenever the
 * form's format asks for one or has no template, prints, then clears the printer's file name. The
 * tests cover printing with nothing computed, the warehouse of the computed rows, costs hidden
 * from an operator, and the plain table used when there is no template. They also cover choosing a
 * template with the format command and refusing it under shared formats.
 */
#include "depotrix/reports/ui/CurrentStockForm.h"
#include "depotrix/reports/ui/tests/ReportWindowTest.h"

#include "depotrix/shell/printing/ReportTemplate.h"
#include "depotrix/shell/tests/PdfText.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/printing/PrintFormatDialog.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"
#include "depotrix/tests/endtoend/ModalAnswer.h"
#include "depotrix/tests/endtoend/ModalCatcher.h"

#include "common/SqlValues.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// The stock summary (KC001) over three goods in one warehouse, 100 + 40 + 5 in value.
class ReportTemplatePrintTest : public reportstest::ReportWindowTest {
protected:
    // Three goods in warehouse 01 with values 100, 40 and 5, a total of 145.
    void fill(Database &db) override
    {
        db.exec(QStringLiteral("insert into BM_CK (BM, MC, CC, QY_FLAG) values ('01', '总仓', 0, 'T')"));
        db.exec(QStringLiteral("insert into BM_SP (BM, MC, JP, QY_FLAG) values ('A', '螺丝', 'LS', 'T'), "
                               "('AB', '长螺丝', 'CLS', 'T'), ('T', '锤子', 'CZ', 'T')"));
        db.exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values "
                               "('01', 'A', '', 10, 100), ('01', 'AB', '', 4, 40), ('01', 'T', '', 1, 5)"));
    }

    // Prints the form onto a PDF, from the preview when the format asks for one; its text.
    QString printToPdf(ReportForm *form, const QString &name)
    {
        const QString pdf = folder.filePath(name);
        sharedPrinter().setOutputFormat(QPrinter::PdfFormat);
        sharedPrinter().setOutputFileName(pdf);
        // The plain table also goes through the preview; the handler prints from the preview
        // widget and then accepts the dialog.
        if (form->printFormat().preview || form->printFormat().fileName.isEmpty())
            answerModal<QPrintPreviewDialog>([](QPrintPreviewDialog *preview) {
                preview->findChild<QPrintPreviewWidget *>()->print();
                preview->accept();
            });
        form->print();
        // Clearing the output name keeps the printer from writing this PDF again.
        sharedPrinter().setOutputFileName({});
        // An empty result means no file was written, which tests read as "nothing printed".
        return QFile::exists(pdf) ? pdfText(pdf) : QString();
    }

    // A template of our own with a title of its own, in the employee's custom folder.
    QString writeOwnTemplate()
    {
        // A title band 12 high whose text holds the [仓库] variable, and a detail band 7 high
        // printing the MC field of each row.
        ReportTemplate report;
        TemplateItem title;
        title.rect = QRectF(0, 0, 180, 10);
        title.text = QStringLiteral("自选库存格式 [仓库]");
        TemplateItem goods;
        goods.kind = ItemKind::Field;
        goods.rect = QRectF(0, 0, 60, 7);
        goods.field = QStringLiteral("MC");
        report.bands = {Band{BandKind::Title, 12, {title}}, Band{BandKind::Detail, 7, {goods}}};
        const QString path = QDir(folder.path()).filePath(QStringLiteral("own.dpt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeTemplate(report));
        return path;
    }
};

TEST_F(ReportTemplatePrintTest, AReportPrintsItsRowsAsShownAndItsVariablesThroughItsTemplate)
{
    auto *form = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCHZB"));
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->printFormat().fileName.isEmpty()) << "a new account set's reports have a template";

    // Nothing computed yet: nothing to print, nothing shown, nothing said.
    EXPECT_TRUE(catchingModals([form] { form->print(); }, nullptr, [](QWidget *) {}).isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();

    form->computeAction()->trigger();
    // The filter keeps 螺丝 and 长螺丝 and hides 锤子.
    form->goodsFilterText()->setText(QStringLiteral("螺丝"));
    const QString text = printToPdf(form, QStringLiteral("kc001.pdf"));
    ASSERT_FALSE(text.isEmpty()) << messages.lastText().toStdString();
    // The printed total of 145 (100 + 40 + 5) still includes the 5 of the hidden 锤子 row.
    for (const char *shown : {"库存汇总表", "仓库:全部", "库存金额合计:145", "螺丝", "长螺丝", "合 计", "第1页 共1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("截止日期:") + dateText(QDate::currentDate()))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("锤子"))) << "a row the filter hides is not printed";
    // 制表日期 appears only in the plain table.
    EXPECT_FALSE(text.contains(QStringLiteral("制表日期"))) << "not the plain table";
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

TEST_F(ReportTemplatePrintTest, TheWarehousePrintedIsTheOneTheShownRowsWereComputedFor)
{
    auto *form = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCHZB"));
    ASSERT_NE(form, nullptr);
    form->computeAction()->trigger();

    // 总仓 is chosen, but its computation fails: the rows of 全部 went with the choice, and nothing prints
    // under either name.
    form->setWarehouse(QStringLiteral("01"));
    EXPECT_EQ(form->grid()->dataSet()->rowCount(), 0);
    // The stock table is renamed away so the computation fails, then renamed back so the later
    // computation can succeed.
    dm.main().exec(QStringLiteral("alter table KC_KCDTB rename to KC_KCDTB_AWAY"));
    form->computeAction()->trigger();
    dm.main().exec(QStringLiteral("alter table KC_KCDTB_AWAY rename to KC_KCDTB"));
    ASSERT_TRUE(messages.lastText().contains(QStringLiteral("汇总失败"))) << messages.lastText().toStdString();

    const QString text = printToPdf(form, QStringLiteral("failed.pdf"));
    // Neither 全部 nor 总仓 may be printed as the warehouse while no rows stand for either.
    EXPECT_FALSE(text.contains(QStringLiteral("仓库:"))) << text.toStdString();

    // Once 总仓 is computed, it is printed.
    form->computeAction()->trigger();
    // After a successful computation the template's warehouse variable prints the computed
    // warehouse's name.
    EXPECT_TRUE(printToPdf(form, QStringLiteral("computed.pdf")).contains(QStringLiteral("仓库:总仓")));
}

TEST_F(ReportTemplatePrintTest, AnOperatorWithoutTheCostRightPrintsNoCostThroughTheTemplate)
{
    // Values and average costs no quantity could be mistaken for.
    dm.main().exec(QStringLiteral("update KC_KCDTB set KCJE = case SPBM when 'A' then 8642.13 when 'AB' then 9753.19 "
                                  "else 3571.57 end"));
    // The operator may not see costs.
    dm.state().hideCosts = true;
    auto *form = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCHZB"));
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->printFormat().fileName.isEmpty());
    // The template is read back from the format's file to prove it does print KCJE and CBJJ, so
    // their absence from the PDF shows the values were withheld.
    const ReportTemplate report = loadTemplateFile(form->printFormat().fileName);
    QStringList printed;
    for (const Band &band : report.bands)
        for (const TemplateItem &item : band.items)
            printed << item.field << item.text;
    ASSERT_TRUE(printed.contains(QStringLiteral("KCJE")) && printed.contains(QStringLiteral("CBJJ")))
        << "the template prints the costs for those who may see them";
    form->computeAction()->trigger();

    const QString text = printToPdf(form, QStringLiteral("hidden.pdf"));
    ASSERT_TRUE(text.contains(QStringLiteral("长螺丝"))) << messages.lastText().toStdString();
    // KCJE 8642.13, 9753.19, 3571.57; CBJJ 864.21, 2438.30, 3571.57; their total 21966.89.
    for (const char *cost : {"642.13", "753.19", "571.57", "864.2", "438.3", "966.89"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(cost))) << cost << "\n" << text.toStdString();
    // The total label is 7 characters long, so the character right after it must be missing or
    // white space: no amount is printed after the label.
    const qsizetype total = text.indexOf(QStringLiteral("库存金额合计:"));
    ASSERT_GE(total, 0) << text.toStdString();
    const QString afterTotal = text.mid(total + 7, 1);
    EXPECT_TRUE(afterTotal.isEmpty() || afterTotal.at(0).isSpace()) << text.toStdString();
}

TEST_F(ReportTemplatePrintTest, WithoutATemplateThePlainTableAndAfterFormatTheChosenTemplate)
{
    // An employee with templates of his own on this computer, and none chosen yet.
    dm.main().exec(QStringLiteral("insert into BM_YG (BM, MC, PrintFormatBB) values ('001', '张三', '1')"));
    LoginState &state = dm.state();
    state.currentLoginName = QStringLiteral("zhang");
    state.currentUserCode = QStringLiteral("001");
    state.warehouseRights = QStringLiteral("'01'");
    auto *form = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCHZB"));
    ASSERT_NE(form, nullptr);
    // With no template chosen, printing falls back to the plain table.
    EXPECT_TRUE(form->printFormat().fileName.isEmpty());
    form->computeAction()->trigger();
    const QString plain = printToPdf(form, QStringLiteral("plain.pdf"));
    for (const char *shown : {"库存汇总表", "锤子", "制表日期:", "第1页"})
        EXPECT_TRUE(plain.contains(QString::fromUtf8(shown))) << shown << "\n" << plain.toStdString();

    // 格式: he chooses his own template, printed at once; the next 打印 uses it.
    const QString own = writeOwnTemplate();
    bool setUp = false;
    // The handler fills in the file and clears the preview box, then closes with reject; the test
    // still expects the form's format to take the file and the unchecked preview.
    answerModal<PrintFormatDialog>([&](PrintFormatDialog *dialog) {
        dialog->fileEdit()->setText(own);
        dialog->previewBox()->setChecked(false);
        setUp = true;
        dialog->reject();
    });
    QAction *formatCommand = form->findChild<QAction *>(QStringLiteral("tbPrintFormat"));
    ASSERT_NE(formatCommand, nullptr);
    EXPECT_EQ(formatCommand->text(), QStringLiteral("格式[&G]"));
    formatCommand->trigger();
    ASSERT_TRUE(setUp);
    EXPECT_EQ(form->printFormat().fileName, own);
    EXPECT_FALSE(form->printFormat().preview);

    messages.messages.clear();
    // With preview off and a template set, printToPdf registers no preview handler, so printing
    // goes straight to the file.
    const QString chosen = printToPdf(form, QStringLiteral("own.pdf"));
    for (const char *shown : {"自选库存格式 全部", "螺丝", "锤子"})
        EXPECT_TRUE(chosen.contains(QString::fromUtf8(shown))) << shown << "\n" << chosen.toStdString();
    EXPECT_FALSE(chosen.contains(QStringLiteral("制表日期")));
    // A print without preview ends with the completion message.
    EXPECT_EQ(messages.lastText(), QStringLiteral("打印完成！"));

    // Set to the shared formats, he may not choose one: 格式 says why and opens nothing.
    dm.main().exec(QStringLiteral("update BM_YG set PrintFormatBB = '2' where BM = '001'"));
    // The format command must open no modal window and say why in a message.
    EXPECT_TRUE(catchingModals([formatCommand] { formatCommand->trigger(); }, nullptr, [](QWidget *) {}).isEmpty());
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("业务报表打印格式"))) << messages.lastText().toStdString();
}

} // namespace
