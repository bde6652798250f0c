/*
 * Enters and audits a transfer document through its form, and then checks the result in the
 * current-stock report. The fixture adds warehouse 02 and the batch goods B002, with two batches
 * in warehouse 01: 5 of 20240301 and 10 of 20240305. The login gives rights to the transfer
 * document, the current-stock report and both warehouses, and SetUp joins the report forms to the
 * document window. Transferring 12 is expected to take all 5 of the older batch and 7 of the newer
 * one, which leaves 3 behind in 01.
 */
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/documents/ui/TransferForm.h"
#include "depotrix/reports/ui/CurrentStockForm.h"
#include "depotrix/reports/ui/ReportRegistrations.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "testsupport/WidgetInput.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using documentstest::typeIntoCell;
using testsupport::typeAndEnter;

const QString kNumber = QStringLiteral("240310001100001");

Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

// activated() is emitted by hand, because setCurrentIndex alone does not emit it and the form
// reacts to a user's choice. The ASSERT returns from this helper only, so a missing code skips the
// choice but leaves the test running.
void choose(QComboBox *box, const QString &code)
{
    const int index = box->findData(code);
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

class TransferToCurrentStockTest : public documentstest::DocumentWindowTest {
protected:
    void fill(Database &db) override
    {
        // Warehouse 01 is not inserted here, although the stock rows below are in it and the
        // source box defaults to it.
        db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('02', '分仓库', 1, 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) "
                               "VALUES ('B002', '6900000000012', '啤酒', '瓶', 0, 3, 'A', 'T', 'PJ', '01')"));
        db.exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES "
                               "('01', 'B002', '20240301', 5, 10, 2), ('01', 'B002', '20240305', 10, 30, 3)"));
    }
    void logIn(LoginState &s) override
    {
        s.menuRights = QStringLiteral("'YW','BB','KC_DBD','KC_KCMXB'");
        s.docRights = documentstest::allDocumentRights({"DBD"});
        s.warehouseRights = QStringLiteral("'01','02'");
        s.priceDecimals = 2;
    }
    // The report forms are registered after the base setup, and rights are applied again so that
    // the current-stock item is covered.
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        registerReportForms(*window, dm);
        window->applyMenuRights();
    }
};

TEST_F(TransferToCurrentStockTest, ABatchGoodsItemTransferredBetweenTwoWarehousesShowsInTheCurrentStock)
{
    auto *form = openFromMenu<TransferForm>(QStringLiteral("KC_DBD"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("调拨单"));
    typeAndEnter(form->numberBox(), kNumber);
    ASSERT_EQ(form->session().state(), DocumentState::New);
    auto *source = form->findChild<QComboBox *>(QStringLiteral("sourceBox"));
    auto *target = form->findChild<QComboBox *>(QStringLiteral("targetBox"));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(source->currentData().toString(), QStringLiteral("01"));
    choose(target, QStringLiteral("02"));
    EXPECT_EQ(form->session().header().text(0, QStringLiteral("DRCKBM")), QStringLiteral("02"));

    typeIntoCell(form, 0, QStringLiteral("SPBM"), QStringLiteral("B002"));
    typeIntoCell(form, 0, QStringLiteral("SL"), QStringLiteral("12"));
    // The one typed quantity must leave two lines, with no message to explain a failure.
    ASSERT_EQ(form->session().lines().rowCount(), 2) << messages.lastText().toStdString();

    form->action(QStringLiteral("audit"))->trigger();
    ASSERT_TRUE(form->session().isAudited()) << messages.lastText().toStdString();
    // After the audit, the source warehouse can no longer be changed.
    EXPECT_FALSE(source->isEnabled());

    auto *stock = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCMXB"));
    ASSERT_NE(stock, nullptr);
    stock->computeAction()->trigger();
    CachedDataSet &table = stock->report().table();
    QMap<QString, Decimal> shown;
    // Only goods rows are collected, keyed as warehouse/batch, so total rows do not enter the map.
    for (int row = 0; row < table.rowCount(); ++row) {
        if (stock->report().isGoodsRow(row))
            shown.insert(table.text(row, QStringLiteral("CKBM")) + u'/' + table.text(row, QStringLiteral("PH")),
                         table.decimal(row, QStringLiteral("KCSL")));
    }
    EXPECT_EQ(shown.value(QStringLiteral("02/20240301")), dec("5"));
    // 12 − 5 = 7 comes from the newer batch.
    EXPECT_EQ(shown.value(QStringLiteral("02/20240305")), dec("7"));
    // 10 − 7 = 3 remains in warehouse 01.
    EXPECT_EQ(shown.value(QStringLiteral("01/20240305")), dec("3"));
    EXPECT_FALSE(shown.contains(QStringLiteral("01/20240301"))) << "an emptied row is not shown";
}

} // namespace
