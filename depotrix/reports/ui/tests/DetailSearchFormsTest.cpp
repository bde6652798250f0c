/*
 * Runs the detail and search report windows end to end on ReportWindowTest. Each test opens a
 * window from its menu key or builds a dialog, triggers compute or a command, and checks rows,
 * hidden columns, footers, opened documents and messages. The fixture holds two warehouses and two
 * goods, today's stock-out C1 from 01 with A×2 and B×5, and a transfer T1 of A×2 from 01 to 02
 * that the search shows as 待审核. Modal dialogs are answered ahead with answerModal. The document
 * forms are registered so that a double click or openRow can open C1 or T1.
 */
#include "depotrix/reports/ui/CodeFilterFields.h"
#include "depotrix/reports/ui/ConditionDialog.h"
#include "depotrix/reports/ui/DocumentSearchForm.h"
#include "depotrix/reports/ui/GoodsAnalysisForm.h"
#include "depotrix/reports/ui/GoodsDetailForm.h"
#include "depotrix/reports/ui/GoodsLedgerForm.h"
#include "depotrix/reports/ui/GoodsRecordDialog.h"
#include "depotrix/reports/ui/RunningAccountForm.h"
#include "depotrix/reports/ui/tests/ReportWindowTest.h"

#include "depotrix/reports/tests/StockDocuments.h"

#include "common/Decimal.h"
#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/documents/ui/DocumentForms.h"
#include "depotrix/masterdata/ui/PartnerChoiceDialog.h"
#include "depotrix/shell/excel/SheetReader.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/GridLayoutDialog.h"
#include "depotrix/shell/ui/tests/PreviewToPdf.h"
#include "depotrix/tests/endtoend/ModalAnswer.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace stockdocs;

class DetailSearchFormsTest : public reportstest::ReportWindowTest {
protected:
    void fill(Database &db) override
    {
        db.exec(QStringLiteral(
            "insert into BM_CK (BM, MC, CC, QY_FLAG) values ('01', '总仓', 0, 'T'), ('02', '分仓', 0, 'T')"));
        db.exec(QStringLiteral("insert into BM_SP (BM, MC, TM, JLDW, QY_FLAG) values ('A', '螺丝', 'TA', '个', 'T'), "
                               "('B', '螺母', 'TB', '个', 'T')"));
        const QDate today = QDate::currentDate();
        // C1's quantities, 2 of A and 5 of B, give the account footer of 7.00 and put B first in
        // the quantity ranking.
        insert(db, {"CKD", "C1", today, "01", {}, {}, {{"A", dec("2"), dec("20")}, {"B", dec("5"), dec("10")}}});
        // T1's last field makes it show as 待审核 in the document search.
        insert(db, {"DBD", "T1", today, "01", "02", {}, {{"A", dec("2"), dec("20")}}, QStringLiteral("F")});
    }
    void registerForms() override
    {
        // The document forms are registered as well, so opening a row finds the forms keyed KC_DBD
        // and CK_CKD.
        registerDocumentForms(*window, dm);
        ReportWindowTest::registerForms();
    }
};

TEST_F(DetailSearchFormsTest, TheStockOutDetailRanksByTheChosenEntry)
{
    auto *form = openFromMenu<GoodsDetailForm>(QStringLiteral("CK_MXB"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("出库情况明细表"));
    ASSERT_NE(form->typeBox(), nullptr);
    EXPECT_EQ(form->typeBox()->currentData().toString(), QStringLiteral("%"));
    form->computeAction()->trigger();
    CachedDataSet &table = form->report().table();
    // Three rows: the 合  计 line first, then one line per goods item, with A before B under the
    // starting order.
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.text(0, QStringLiteral("SPMC")), QStringLiteral("合  计"));
    EXPECT_EQ(table.text(1, QStringLiteral("SPBM")), QStringLiteral("A"));
    // Changing the ranking reorders the table without another compute. B's 5 beats A's 2, and the
    // new first goods row has IsMC 1.
    form->rankingBox()->setCurrentIndex(form->rankingBox()->findText(QStringLiteral("出库数量排行榜")));
    EXPECT_EQ(table.text(1, QStringLiteral("SPBM")), QStringLiteral("B"));
    EXPECT_EQ(table.value(1, QStringLiteral("IsMC")).toInt(), 1);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

TEST_F(DetailSearchFormsTest, TheDestinationAnalysisListsTheLinesOfTheChosenGoods)
{
    auto *form = openFromMenu<GoodsAnalysisForm>(QStringLiteral("CK_LXB"));
    ASSERT_NE(form, nullptr);
    form->filterEdit()->setText(QStringLiteral("TB"));
    // The filter text narrows the goods at once. Under 全部, TB matches only B's barcode.
    ASSERT_EQ(form->analysis().goods().rowCount(), 1);
    form->computeAction()->trigger();
    ASSERT_EQ(form->analysis().lines().rowCount(), 1);
    // C1 is the only document with a line for B.
    EXPECT_EQ(form->analysis().lines().text(0, QStringLiteral("ID")), QStringLiteral("C1"));

    // The filter's field: another choice starts afresh, and the text is sought in that field alone.
    ASSERT_NE(form->filterField(), nullptr);
    EXPECT_EQ(form->filterField()->currentText(), QStringLiteral("全部"));
    form->filterField()->setCurrentText(QStringLiteral("名称"));
    EXPECT_TRUE(form->filterEdit()->text().isEmpty());
    form->filterEdit()->setText(QStringLiteral("TB"));
    // Under 名称 the barcode text TB matches no goods name.
    EXPECT_EQ(form->analysis().goods().rowCount(), 0);
    form->filterField()->setCurrentText(QStringLiteral("条码"));
    form->filterEdit()->setText(QStringLiteral("TB"));
    // Under 条码 the same text matches B again.
    EXPECT_EQ(form->analysis().goods().rowCount(), 1);
}

TEST_F(DetailSearchFormsTest, TheSearchFindsATransferAndOpensIt)
{
    auto *form = openFromMenu<DocumentSearchForm>(QStringLiteral("CX_FindDJ"));
    ASSERT_NE(form, nullptr);
    // DBD_ZB is the item data of the transfer kind in the kind box.
    const int transfer = form->kindBox()->findData(QStringLiteral("DBD_ZB"));
    ASSERT_GE(transfer, 0);
    form->kindBox()->setCurrentIndex(transfer);
    form->goodsEdit()->setText(QStringLiteral("A"));
    // The 待审核 choice keeps T1, which the fixture inserts as not yet audited.
    form->auditBox()->setCurrentIndex(form->auditBox()->findText(QStringLiteral("待审核")));
    form->computeAction()->trigger();
    CachedDataSet &table = form->search().table();
    ASSERT_EQ(table.rowCount(), 1) << messages.lastText().toStdString();
    EXPECT_EQ(table.text(0, QStringLiteral("ID")), QStringLiteral("T1"));
    EXPECT_EQ(table.text(0, QStringLiteral("SHMC")), QStringLiteral("待审核"));
    // For the transfer kind the search shows the DCCKMC column and hides CKMC.
    EXPECT_FALSE(form->grid()->isColumnHidden(table.fieldIndex(QStringLiteral("DCCKMC"))));
    EXPECT_TRUE(form->grid()->isColumnHidden(table.fieldIndex(QStringLiteral("CKMC"))));

    const QModelIndex cell = form->grid()->view()->model()->index(0, table.fieldIndex(QStringLiteral("ID")));
    // Emitting doubleClicked on T1's ID cell acts as a double click. The search then opens the
    // KC_DBD form on T1.
    emit form->grid()->view()->doubleClicked(cell);
    auto *document = reportstest::openedForm<DocumentForm>(*window, QStringLiteral("KC_DBD"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->session().number(), QStringLiteral("T1"));
}

} // namespace

namespace {

TEST_F(DetailSearchFormsTest, TheStockOutAccountListsLinesAndOpensTheirDocument)
{
    auto *form = openFromMenu<RunningAccountForm>(QStringLiteral("CK_LSZ"));
    ASSERT_NE(form, nullptr);
    form->computeAction()->trigger();
    CachedDataSet &table = form->account().table();
    // Today's period covers C1's two lines, and the footer sums their quantities, 2 + 5.
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.text(1, QStringLiteral("SPBM")), QStringLiteral("B"));
    // Quantities show two decimals, as the account set's formats give them.
    EXPECT_EQ(form->grid()->footerText(table.fieldIndex(QStringLiteral("SL"))), QStringLiteral("7.00"));
    // openRow takes row 0's ID, C1, with the account's document title, and opens the CK_CKD form.
    form->openRow(0);
    auto *document = reportstest::openedForm<DocumentForm>(*window, QStringLiteral("CK_CKD"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->session().number(), QStringLiteral("C1"));
}

} // namespace

namespace {

TEST_F(DetailSearchFormsTest, TheGoodsLedgerOpensTheDocumentOfARow)
{
    auto *form = openFromMenu<GoodsLedgerForm>(QStringLiteral("KC_TZ"));
    ASSERT_NE(form, nullptr);
    // Opens B's ledger across every warehouse. The loop below keeps the last row whose ID is C1.
    form->openGoods(QStringLiteral("B"), QStringLiteral("%"));
    CachedDataSet &table = form->ledger().table();
    int found = -1;
    for (int row = 0; row < table.rowCount(); ++row)
        if (table.text(row, QStringLiteral("ID")) == u"C1")
            found = row;
    ASSERT_GE(found, 0) << messages.lastText().toStdString();
    form->openRow(found);
    auto *document = reportstest::openedForm<DocumentForm>(*window, QStringLiteral("CK_CKD"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->session().number(), QStringLiteral("C1"));
}

} // namespace

namespace {

TEST_F(DetailSearchFormsTest, TheGoodsRecordShowsItsLinesWithATotalAndFiltersByPartner)
{
    // For warehouse 01 and goods B, the record holds C1's line followed by a 合  计 row.
    GoodsRecordDialog dialog(dm, AccountSide::StockOuts, QStringLiteral("01"), QStringLiteral("总仓"),
                             QStringLiteral("B"), QStringLiteral("螺母"), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("出库记录(仓库:总仓  商品:螺母)"));
    CachedDataSet &table = dialog.record().table();
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.text(0, QStringLiteral("ID")), QStringLiteral("C1"));
    EXPECT_EQ(table.text(1, QStringLiteral("ID")), QStringLiteral("合  计"));
    dialog.filterEdit()->setText(QStringLiteral("某"));
    // A partner text that matches nothing empties the table, total row included.
    EXPECT_EQ(table.rowCount(), 0);
}

} // namespace

namespace {

TEST_F(DetailSearchFormsTest, TheGoodsRecordPrintsAndExportsItsRows)
{
    GoodsRecordDialog dialog(dm, AccountSide::StockOuts, QStringLiteral("01"), QStringLiteral("总仓"),
                             QStringLiteral("B"), QStringLiteral("螺母"), nullptr);
    ASSERT_EQ(dialog.record().table().rowCount(), 2);

    const QString text = printedThroughPreview(folder.filePath(QStringLiteral("record.pdf")),
                                               [&dialog] { dialog.print(); });
    ASSERT_FALSE(text.isEmpty()) << messages.lastText().toStdString();
    // The printed text holds the title pieces, the document number and the 制表日期： label.
    for (const char *shown : {"出库记录(仓库:总仓", "螺母)", "C1", "制表日期："})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();

    // The dialog opens in the exchange folder on the proposed name, which is taken as it stands: a
    // file chosen in another folder could lose to the name the dialog selects again once it has read
    // its own folder (and the export would land in that folder, the home folder without a setting).
    dm.state().inOutPath = folder.path();
    const QString workbook = folder.filePath(QStringLiteral("出库记录.xlsx"));
    QString proposed;
    // The answer records the name the save dialog proposes and accepts it unchanged.
    answerModal<QFileDialog>([&](QFileDialog *save) {
        proposed = save->selectedFiles().value(0);
        static_cast<QDialog *>(save)->accept();
    });
    dialog.exportTable();
    EXPECT_EQ(proposed, workbook);
    const SheetData sheet = readSheet(workbook);
    ASSERT_FALSE(sheet.columns.isEmpty());
    EXPECT_EQ(sheet.columns.first(), QStringLiteral("出库记录"));
    ASSERT_EQ(sheet.rows.size(), 3); // the captions, the line and the total
    // Column 1 of the line row holds the document number C1.
    EXPECT_EQ(sheet.rows[1].value(1).toString(), QStringLiteral("C1"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

} // namespace

namespace {

TEST_F(DetailSearchFormsTest, TheSearchTakesAGoodsCodeByItsNameAndKeepsAnUnmatchedOne)
{
    auto *form = openFromMenu<DocumentSearchForm>(QStringLiteral("CX_FindDJ"));
    ASSERT_NE(form, nullptr);
    GoodsFilterField *goods = form->goodsField();
    goods->codeEdit()->setText(QStringLiteral("母"));
    // The lookup resolves the name fragment 母 to B, the only goods whose name 螺母 contains it.
    goods->lookUp();
    EXPECT_EQ(goods->code(), QStringLiteral("B"));
    EXPECT_EQ(goods->name(), QStringLiteral("螺母"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
    // Typing empties the name; a code that matches nothing is warned about and searched as typed.
    goods->codeEdit()->setText(QStringLiteral("ZZ"));
    // textEdited is emitted by hand because setText alone does not fire it, and the name is
    // cleared only on that signal.
    emit goods->codeEdit()->textEdited(QStringLiteral("ZZ"));
    EXPECT_TRUE(goods->name().isEmpty());
    goods->lookUp();
    // The warning uses the goods word held in the state.
    EXPECT_EQ(messages.lastText(), QStringLiteral("无符合条件的") + dm.state().goodsWord + QStringLiteral("！"));
    EXPECT_EQ(goods->code(), QStringLiteral("ZZ"));
}

TEST_F(DetailSearchFormsTest, TheStockInAccountLooksUpItsPartnerAndPicksAmongTheSuppliers)
{
    // Supplier S1 has JP GYS, and the lookup below matches it from the lower-case text gys.
    dm.main().exec(QStringLiteral("insert into BM_WLDW (BM, MC, JP, QY_FLAG) values ('S1', ?, 'GYS', 'T')"),
                   {QStringLiteral("供应商甲")});
    auto *form = openFromMenu<RunningAccountForm>(QStringLiteral("RK_LSZ"));
    ASSERT_NE(form, nullptr);
    PartnerFilterField *partner = form->partnerField();
    partner->codeEdit()->setText(QStringLiteral("gys"));
    partner->lookUp();
    EXPECT_EQ(partner->code(), QStringLiteral("S1"));
    EXPECT_EQ(partner->name(), QStringLiteral("供应商甲"));
    partner->codeEdit()->setText(QStringLiteral("none"));
    partner->lookUp();
    EXPECT_EQ(messages.lastText(), QStringLiteral("无符合条件的往来单位！"));
    // Unlike the goods field, an unmatched partner code is cleared.
    EXPECT_TRUE(partner->code().isEmpty());

    bool shown = false;
    // The answer only notes that the picker was shown.
    answerModal<PartnerChoiceDialog>([&](PartnerChoiceDialog *) { shown = true; });
    partner->pickButton()->click();
    EXPECT_TRUE(shown);
    // The stock-in account picks among partners of kind GHS.
    EXPECT_EQ(form->account().partnerPickerKind(), QStringLiteral("GHS"));
}

} // namespace

namespace {

TEST_F(DetailSearchFormsTest, TheAccountShowsTheUserDefinedFieldsTheOperatorsLayoutTicks)
{
    Database &db = dm.main();
    // Emptying GG_ZD leaves DEF1 and DEF2 as its only rows.
    db.exec(QStringLiteral("delete from GG_ZD"));
    db.exec(
        QStringLiteral(
            "insert into GG_ZD (MC, LX, KD, XSW, SM, XH) values ('DEF1', ?, 20, 0, ?, 1), ('DEF2', ?, 20, 0, ?, 2)"),
        {QStringLiteral("字符型"), QStringLiteral("批次说明"), QStringLiteral("字符型"), QStringLiteral("产地")});
    db.exec(QStringLiteral("update CKD_MX set DEF1 = ? where SPBM = 'A'"), {QStringLiteral("甲批")});
    // The operator has ticked 批次说明 in the account's layout; 产地 stays as the account defines it.
    RunningAccount probe(db, dm.state(), AccountSide::StockOuts);
    const int def1 = probe.table().fieldIndex(QStringLiteral("DEF1"));
    const int def2 = probe.table().fieldIndex(QStringLiteral("DEF2"));
    ASSERT_GE(def1, 0);
    // The layout row names the column by its index def1, shows it and gives it the caption 批次说明.
    db.exec(
        QStringLiteral(
            "insert into GG_TB_GS (CZYBM, BBName, XH, DisplayName_Old, DisplayName_New, DisplayWidth, AllowDisplay) "
            "values (?, ?, ?, ?, '', 0, 'T')"),
        {dm.state().currentUserCode, probe.layoutKey(), def1, QStringLiteral("批次说明")});

    auto *form = openFromMenu<RunningAccountForm>(QStringLiteral("CK_LSZ"));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->grid()->isColumnHidden(def1));
    // DEF2 has no layout row and stays hidden.
    EXPECT_TRUE(form->grid()->isColumnHidden(def2));
    EXPECT_EQ(form->account().table().field(def1).caption(), QStringLiteral("批次说明"));
    form->computeAction()->trigger();
    // Row 0 is A's line, the only one that carries 甲批.
    EXPECT_EQ(form->account().table().text(0, QStringLiteral("DEF1")), QStringLiteral("甲批"));

    // A shared condition item labelled like a user-defined field joins the account's own items.
    db.exec(QStringLiteral("insert into GG_CXXM (BB, XH, XM, LX, ZD) values ('PUBLIC', 99, ?, 'string', '')"),
            {QStringLiteral("批次说明")});
    int batchItems = -1;
    int originItems = -1;
    answerModal<ConditionDialog>([&](ConditionDialog *dialog) {
        // Exact matches are counted, so a shared item duplicating the user field 批次说明 would give 2
        // instead of 1.
        batchItems = int(dialog->itemList()->findItems(QStringLiteral("批次说明"), Qt::MatchExactly).size());
        originItems = int(dialog->itemList()->findItems(QStringLiteral("产地"), Qt::MatchExactly).size());
    });
    // The 条件 command is found by the object name tbTJ that it was given in addCommand.
    form->findChild<QAction *>(QStringLiteral("tbTJ"))->trigger();
    EXPECT_EQ(batchItems, 1);
    EXPECT_EQ(originItems, 0) << "no shared item is labelled 产地";

    bool shown = false;
    answerModal<GridLayoutDialog>(
        [&](GridLayoutDialog *dialog) { shown = dialog->windowTitle() == QStringLiteral("表栏设置"); });
    form->findChild<QAction *>(QStringLiteral("tbBL"))->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

} // namespace
