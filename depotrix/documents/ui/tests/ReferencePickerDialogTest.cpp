/*
 * Tests the reference-document picker against four stock-order headers in DHD_ZB that differ in
 * date, partner and audit flag. The fixture seeds the rows through the scratch connection, then
 * gives the data module a second connection to the same database and logs in with server date
 * 2024-03-10. One test covers the partner and today filters, the remembered LIMIT_WLDW setting and
 * choosing a row. The other covers searching by number prefix and rejecting.
 */
#include "depotrix/documents/ui/ReferencePickerDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ReferencePickerDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database &db = scratch.db();
        testsupport::createAccountSetSchema(db);
        const QString zb = QStringLiteral(
            "INSERT INTO DHD_ZB (ID, RQ, DWBM, DWMC, ZDRBM, SH) VALUES (?, ?, ?, '', '001', ?)");
        // D1 is today's audited order of G01 and D2 the same for G02. D3 is an older one of G01,
        // and D4 is today's unaudited one of G01. Only D1 passes all of the date, partner and
        // audit filters.
        db.exec(zb, {QStringLiteral("D1"), QDateTime(QDate(2024, 3, 10), QTime(9, 0)), QStringLiteral("G01"),
                     QStringLiteral("T")});
        db.exec(zb, {QStringLiteral("D2"), QDateTime(QDate(2024, 3, 10), QTime(9, 0)), QStringLiteral("G02"),
                     QStringLiteral("T")});
        db.exec(zb, {QStringLiteral("D3"), QDateTime(QDate(2024, 1, 5), QTime(9, 0)), QStringLiteral("G01"),
                     QStringLiteral("T")});
        db.exec(zb, {QStringLiteral("D4"), QDateTime(QDate(2024, 3, 10), QTime(9, 0)), QStringLiteral("G01"),
                     QStringLiteral("F")});
        dm.setMainConnection(Database::open(scratch.spec()));
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("001");
        s.serverDate = QDate(2024, 3, 10);
        s.docRights = QStringLiteral("'DHD1'");
    }

    QStringList listed(ReferencePickerDialog &dialog)
    {
        QStringList ids;
        // Collects the numbers in the picker's row order, so tests compare both which documents
        // are listed and their order.
        for (int row = 0; row < dialog.picker().rows().rowCount(); ++row)
            ids << dialog.picker().numberAt(row);
        return ids;
    }

    testsupport::ScratchDatabase scratch{Engine::SQLite};
    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    // Declared after the folder, sink and launcher it is built from, because members are
    // constructed in declaration order.
    DataModule dm{folder.path(), messages, launcher};
};

TEST_F(ReferencePickerDialogTest, OpensOnTodayOfThePartnerAndReturnsTheRowChosen)
{
    dm.settings().writeBool(QStringLiteral("Public"), QStringLiteral("LIMIT_WLDW"), true);
    ReferencePickerDialog dialog(dm, DocumentKind::PurchaseOrder, QStringLiteral("G01"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("参考单据 - 订货单"));
    // D4 is left out although it is today's and of G01, so only audited documents are listed here.
    EXPECT_EQ(listed(dialog), QStringList{QStringLiteral("D1")});

    dialog.findChild<QCheckBox *>(QStringLiteral("limitPartner"))->setChecked(false);
    dialog.search();
    EXPECT_EQ(listed(dialog), (QStringList{QStringLiteral("D1"), QStringLiteral("D2")}));

    auto *view = dialog.findChild<DataGrid *>()->view();
    view->setCurrentIndex(view->model()->index(1, 0));
    dialog.choose();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenNumber(), QStringLiteral("D2"));
    // Unchecking the box is remembered: the setting now reads false even with true as the default.
    EXPECT_FALSE(dm.settings().readBool(QStringLiteral("Public"), QStringLiteral("LIMIT_WLDW"), true));
}

TEST_F(ReferencePickerDialogTest, ANumberSearchesAnyDayAndEscapeChoosesNothing)
{
    ReferencePickerDialog dialog(dm, DocumentKind::PurchaseOrder, QString());
    EXPECT_FALSE(dialog.findChild<QCheckBox *>(QStringLiteral("limitPartner"))->isVisibleTo(&dialog));
    auto *number = dialog.findChild<QLineEdit *>(QStringLiteral("numberPrefix"));
    number->setText(QStringLiteral("d"));
    dialog.searchNumber();
    // The number search ignores both the date and the audit flag, and the lower-case d matches the
    // upper-case numbers. The January D3 is listed first.
    EXPECT_EQ(listed(dialog),
              (QStringList{QStringLiteral("D3"), QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D4")}))
        << "audited or not";

    dialog.reject();
    EXPECT_EQ(dialog.chosenNumber(), QString());
}

} // namespace
