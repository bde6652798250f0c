/*
 * Checks how a bar-code scan adds lines in three document kinds. The transfer and the assembly add
 * one line of quantity 1 per scan, while the stock-in merges three scans into a single line of
 * quantity 3. The fixture adds goods B002 with bar code 6900000000012 and ten units in warehouse
 * 01. scannedThrice starts a new document with the form's new action, scans three times and
 * returns each line as its code and quantity.
 */
#include "depotrix/documents/ui/AssemblyForm.h"
#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/documents/ui/TransferForm.h"

#include "testsupport/WidgetInput.h"

#include <QAction>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using testsupport::typeAndEnter;

// The scan box of each kind, with the LJ setting left at its default (on): B002 is in stock in
// warehouse 01, the transfer's source and the assembly's warehouse.
class DocumentScanFormsTest : public documentstest::DocumentWindowTest {
protected:
    void fill(Database &db) override
    {
        db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('02', '分仓库', 1, 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) VALUES "
                               "('B002', '6900000000012', '啤酒', '瓶', 0, 3, 'M', 'T', 'PJ', '01')"));
        db.exec(QStringLiteral(
            "INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES ('01', 'B002', '', 10, 30, 3)"));
    }
    void logIn(LoginState &s) override
    {
        s.menuRights = QStringLiteral("'YW','RK_RKD','KC_DBD','KC_ZZD'");
        s.docRights = documentstest::allDocumentRights({"RKD", "DBD", "ASS"});
        s.warehouseRights = QStringLiteral("'01','02'");
    }

    // The quantities of the lines after scanning B002's bar code three times into a new document.
    QStringList scannedThrice(DocumentForm *form)
    {
        // Uses EXPECT rather than ASSERT, because an ASSERT cannot be used in a function returning
        // a value. A failed start still returns whatever lines exist.
        form->action(QStringLiteral("new"))->trigger();
        EXPECT_EQ(form->session().state(), DocumentState::New);
        for (int i = 0; i < 3; ++i)
            typeAndEnter(form->scanBox(), QStringLiteral("6900000000012"));
        QStringList quantities;
        const CachedDataSet &lines = form->session().lines();
        // Each entry is the code, a space and the quantity, for example B002 1.
        for (int row = 0; row < lines.rowCount(); ++row)
            quantities << lines.text(row, QStringLiteral("SPBM")) + u' '
                              + lines.decimal(row, QStringLiteral("SL")).toString();
        return quantities;
    }
};

TEST_F(DocumentScanFormsTest, EachScanIntoATransferOrAnAssemblyGetsALineOfItsOwn)
{
    const QStringList ownLines{QStringLiteral("B002 1"), QStringLiteral("B002 1"), QStringLiteral("B002 1")};
    auto *transfer = openFromMenu<TransferForm>(QStringLiteral("KC_DBD"));
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(scannedThrice(transfer), ownLines) << messages.lastText().toStdString();

    auto *assembly = openFromMenu<AssemblyForm>(QStringLiteral("KC_ZZD"));
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(scannedThrice(assembly), ownLines) << messages.lastText().toStdString();

    auto *stockIn = openFromMenu<StockInForm>(QStringLiteral("RK_RKD"));
    ASSERT_NE(stockIn, nullptr);
    // The same three scans into a stock-in give one line of 3.
    EXPECT_EQ(scannedThrice(stockIn), QStringList{QStringLiteral("B002 3")}) << "a stock-in merges them";
}

} // namespace
