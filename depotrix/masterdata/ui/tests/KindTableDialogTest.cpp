/*
 * Drives three code/name tables through the main window's menu. Each menu item opens a modal
 * EditedTableDialog, and trigger() blocks inside its event loop. runFromMenu therefore reaches the
 * dialog from a zero-delay timer that fires inside that loop, runs the test's work and makes sure
 * the dialog closes. The tests insert and save rows and check each table's own question for
 * unsaved data. They also export the shown rows to a workbook named after the caption. The
 * database is checked only after the dialog has gone, so the assertions see what was actually
 * saved.
 */
#include "depotrix/masterdata/ui/EditedTableDialog.h"
#include "depotrix/masterdata/ui/MasterDataRegistrations.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/excel/SheetReader.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"
#include "depotrix/tests/endtoend/ModalAnswer.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class KindTableDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
        testsupport::createAccountSetSchema(dm.main());
        // The tables start empty so new codes begin at 01 and the row counts below are exact.
        for (const char *table : {"BM_RKLX", "BM_CKLX", "BM_ZW"})
            dm.main().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("001");
        // The parent ZL and the three items are granted; applyMenuRights() enables the actions
        // from this list, which runFromMenu asserts before triggering.
        s.menuRights = QStringLiteral("'ZL','ZL_RKLX','ZL_CKLX','ZL_ZW'");
        window = std::make_unique<MainWindow>(dm);
        registerMasterDataForms(*window, dm);
        window->applyMenuRights();
        window->show();
    }

    // Runs the menu item; `work` gets the modal dialog while it is open, and must close it.
    void runFromMenu(const QString &item, const std::function<void(EditedTableDialog *)> &work)
    {
        QAction *action = window->action(item);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        bool seen = false;
        // The timer fires inside the modal loop that trigger() starts, when the dialog is the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<EditedTableDialog *>(QApplication::activeModalWidget());
            seen = dialog != nullptr;
            if (!dialog)
                return;
            work(dialog);
            // If the work left the dialog open, a Yes reply is queued for the unsaved-data
            // question so reject() really closes it; otherwise trigger() would never return.
            if (dialog->isVisible()) {
                messages.replies = {MsgYes}; // leave without saving what the test left over
                dialog->reject();
            }
        });
        action->trigger();
        // seen stays false when no EditedTableDialog was modal at the moment the timer fired.
        EXPECT_TRUE(seen);
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
    std::unique_ptr<MainWindow> window;
};

TEST_F(KindTableDialogTest, EachMenuItemOpensItsTableAndSavesNewRows)
{
    const struct {
        QString item;
        QString caption;
        QString table;
        QString closeQuestion;
    } cases[] = {
        {QStringLiteral("ZL_RKLX"), QStringLiteral("入库类型"), QStringLiteral("BM_RKLX"),
         QStringLiteral("数据没有保存，您确信要退出吗")},
        {QStringLiteral("ZL_CKLX"), QStringLiteral("出库类型"), QStringLiteral("BM_CKLX"),
         QStringLiteral("数据没有保存，您确信要退出吗")},
        {QStringLiteral("ZL_ZW"), QStringLiteral("职务资料"), QStringLiteral("BM_ZW"),
         QStringLiteral("数据还没有保存，您确信要退出吗？")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        runFromMenu(c.item, [&](EditedTableDialog *dialog) {
            EXPECT_EQ(dialog->windowTitle(), c.caption);
            CachedDataSet &rows = *dialog->grid()->dataSet();
            dialog->navigator()->button(RecordNavigator::Insert)->click();
            // After two inserts the second row gets code 02, so codes continue from the row above.
            dialog->navigator()->button(RecordNavigator::Insert)->click();
            ASSERT_EQ(rows.rowCount(), 2);
            EXPECT_EQ(rows.text(1, QStringLiteral("BM")), QStringLiteral("02"));
            // Only row 0 gets a name, yet both rows are saved, as the count of 2 below shows.
            rows.setData(rows.index(0, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("一般"));
            dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
            EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));

            // A third, unsaved row makes reject() ask each table's own question, and the dialog
            // stays open.
            dialog->navigator()->button(RecordNavigator::Insert)->click();
            dialog->reject();
            EXPECT_EQ(messages.lastText(), c.closeQuestion);
            EXPECT_TRUE(dialog->isVisible()) << "No is the default answer";
        });
        EXPECT_EQ(dm.main()
                      .scalar(QStringLiteral("SELECT MC FROM ") + c.table + QStringLiteral(" WHERE BM = '01'"))
                      .toString(),
                  QStringLiteral("一般"));
        // Two rows were saved, so the third, unsaved row was discarded when runFromMenu closed the
        // dialog with Yes.
        EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + c.table).toInt(), 2);
    }
}

// The export proposes the table's caption as the file in the exchange folder and writes the rows
// the grid shows under that caption.
TEST_F(KindTableDialogTest, TheExportWritesTheShownRowsUnderTheCaption)
{
    // The name is bound as a parameter instead of being spliced into the SQL text.
    dm.main().exec(QStringLiteral("INSERT INTO BM_ZW (BM, MC) VALUES ('01', ?)"), {QStringLiteral("经理")});
    // The save dialog proposes its file inside this exchange folder.
    dm.state().inOutPath = folder.path();
    const QString workbook = folder.filePath(QStringLiteral("职务资料.xlsx"));
    runFromMenu(QStringLiteral("ZL_ZW"), [&](EditedTableDialog *dialog) {
        QString proposed;
        // The answer is set up before the click because the click blocks inside the file dialog.
        answerModal<QFileDialog>([&](QFileDialog *save) {
            proposed = save->selectedFiles().value(0);
            // Accepting keeps the proposed name, so the workbook is written exactly where the test
            // reads it.
            static_cast<QDialog *>(save)->accept();
        });
        QPushButton *exportButton = nullptr;
        // The export button is found by its label.
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("导出[&O]"))
                exportButton = button;
        ASSERT_NE(exportButton, nullptr);
        exportButton->click();
        EXPECT_EQ(proposed, workbook);
    });
    // The workbook is read after runFromMenu returns, once the dialog has closed.
    const SheetData sheet = readSheet(workbook);
    ASSERT_FALSE(sheet.columns.isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(sheet.columns.first(), QStringLiteral("职务资料"));
    // The test does not fix the row layout, only that some row holds both the code and the name.
    const bool written = std::any_of(sheet.rows.begin(), sheet.rows.end(), [](const QVariantList &row) {
        return row.contains(QStringLiteral("01")) && row.contains(QStringLiteral("经理"));
    });
    EXPECT_TRUE(written) << "no row holds the stored position";
}

} // namespace
