/*
 * Drives the account-set registry dialog through its widgets, against a registry held by a
 * DataModule in a temporary folder. SetUp registers three account sets with serial numbers 1 to 3.
 * The helpers click a grid cell, press the exit button by its caption, and read a set's DBName1
 * back from GG_ZT, so each test checks both what the dialog shows and what reached the registry.
 * The RecordingMessageSink collects every message the dialog raises and supplies the replies to
 * its questions, which is how the failed-save tests steer the close.
 */
#include "depotrix/accounts/ui/AccountSetRegistryDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/WidgetInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The registry dialog used as a user does: rows chosen by clicking cells, closed with its button.
class RegistryDialogPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each pair is a display name and a file name, and the tests rely on this order: row 0
        // shows demo, row 1 shop1 and row 2 shop2.
        const char *sets[][2] = {{"演示帐套", "demo"}, {"一号店", "shop1"}, {"二号店", "shop2"}};
        int xh = 0;
        for (const auto &s : sets) {
            AccountSet set;
            // Serial numbers run 1, 2, 3 and also number the detail text, so the third set's
            // detail ends in 3.
            set.xh = ++xh;
            set.name = QString::fromUtf8(s[0]);
            set.fileName = QString::fromUtf8(s[1]);
            set.detail = QStringLiteral("说明") + QString::number(xh);
            AccountSetRegistry::addAccountSet(dm.registry(), set);
        }
    }

    // Clicks the centre of the cell at `row` in the column of `field`, as a mouse would, so the
    // dialog's own current-row handling runs rather than a direct setter.
    void clickCell(AccountSetRegistryDialog &dialog, int row, const QString &field)
    {
        QTableView *view = dialog.grid()->view();
        const QModelIndex index = dialog.rows()->index(row, dialog.rows()->fieldIndex(field));
        // Scrolling first brings the cell into the viewport, so the centre of its visual rectangle
        // is a point the click can actually land on.
        view->scrollTo(index);
        testsupport::click(view->viewport(), view->visualRect(index).center());
        // Lets the events the click produced reach the dialog before the caller asserts on the
        // current row or the editor.
        QApplication::processEvents();
    }

    static void clickExit(AccountSetRegistryDialog &dialog)
    {
        // The exit button is found by its caption, mnemonic included; if no caption matches,
        // nothing is clicked and the dialog stays open.
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("退出[&E]"))
                button->click();
        QApplication::processEvents();
    }

    QString fileOf(const QString &name)
    {
        // Reads GG_ZT through the registry connection rather than the dialog's rows, so it shows
        // only what was actually saved.
        return dm.registry().scalar(QStringLiteral("select DBName1 from GG_ZT where MC = ?"), {name}).toString();
    }

    QTemporaryDir folder;
    RecordingMessageSink sink;
    RecordingLauncher launcher;
    // Declared after the folder, sink and launcher it is built from; members are constructed in
    // declaration order, so those exist first.
    DataModule dm{folder.path(), sink, launcher};
};

TEST_F(RegistryDialogPageTest, ClickingARowShowsItsDatabaseAndClosingKeepsEveryRowsFile)
{
    AccountSetRegistryDialog dialog(dm);
    dialog.show();
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("DBName1"));
    ASSERT_NE(file, nullptr);
    // Right after opening, the DBName1 editor already shows row 0's file.
    EXPECT_EQ(file->text(), QStringLiteral("demo"));

    // The click lands on the Detail column, yet the file editor still switches to row 2's file.
    clickCell(dialog, 2, QStringLiteral("Detail"));
    ASSERT_EQ(dialog.currentRow(), 2);
    EXPECT_EQ(file->text(), QStringLiteral("shop2"));

    clickExit(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(fileOf(QStringLiteral("演示帐套")), QStringLiteral("demo"));
    EXPECT_EQ(fileOf(QStringLiteral("一号店")), QStringLiteral("shop1"));
    EXPECT_EQ(fileOf(QStringLiteral("二号店")), QStringLiteral("shop2"));
    // Closing with nothing changed raises no message at all.
    EXPECT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.lastText());
}

TEST_F(RegistryDialogPageTest, ATypedFileNameStillBeingEditedIsSavedToItsOwnRowOnClosing)
{
    AccountSetRegistryDialog dialog(dm);
    dialog.show();
    clickCell(dialog, 1, QStringLiteral("Detail"));
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("DBName1"));
    ASSERT_NE(file, nullptr);
    // The text is only set in the editor, with no editing finished; the close must carry it into
    // row 1 and save it there, leaving row 0 as it was.
    file->setText(QStringLiteral("branch"));

    clickExit(dialog);
    EXPECT_EQ(fileOf(QStringLiteral("一号店")), QStringLiteral("branch"));
    EXPECT_EQ(fileOf(QStringLiteral("演示帐套")), QStringLiteral("demo"));
}

TEST_F(RegistryDialogPageTest, AFailedSaveOnClosingIsReportedAndTheEditsStay)
{
    AccountSetRegistryDialog dialog(dm);
    dialog.show();
    clickCell(dialog, 1, QStringLiteral("Detail"));
    // The trigger makes every UPDATE on GG_ZT abort with a known text, so the save on closing
    // fails and that text can be looked for in the report.
    dm.registry().exec(QStringLiteral("CREATE TRIGGER refuse_updates BEFORE UPDATE ON GG_ZT "
                                      "BEGIN SELECT RAISE(ABORT, 'registry is read-only'); END"));
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("DBName1"));
    ASSERT_NE(file, nullptr);
    file->setText(QStringLiteral("branch"));

    // The question that follows the report is answered No: the dialog stays with what was typed.
    clickExit(dialog);
    // The failure report is expected second to last and the unsaved-data question last, so at
    // least two messages must exist before indexing from the end.
    ASSERT_GE(sink.messages.size(), 2);
    const Message failure = sink.messages.at(sink.messages.size() - 2);
    EXPECT_TRUE(failure.text.startsWith(QStringLiteral("保存失败！原因："))) << qPrintable(failure.text);
    EXPECT_TRUE(failure.text.contains(QStringLiteral("registry is read-only"))) << qPrintable(failure.text);
    EXPECT_EQ(sink.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(file->text(), QStringLiteral("branch"));
    // The edit stays both in the editor and in the dialog's row 1, while GG_ZT still holds the old
    // file.
    EXPECT_EQ(dialog.rowAt(1).fileName, QStringLiteral("branch"));
    EXPECT_EQ(fileOf(QStringLiteral("一号店")), QStringLiteral("shop1"));

    // Once the cause is gone the same close saves the edit.
    dm.registry().exec(QStringLiteral("DROP TRIGGER refuse_updates"));
    // Cleared so the emptiness check below sees only the messages of the second close.
    sink.messages.clear();
    clickExit(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(fileOf(QStringLiteral("一号店")), QStringLiteral("branch"));
    EXPECT_TRUE(sink.messages.isEmpty()) << qPrintable(sink.lastText());
}

TEST_F(RegistryDialogPageTest, LeavingAfterAFailedSaveDropsTheEditsWhenConfirmed)
{
    AccountSetRegistryDialog dialog(dm);
    dialog.show();
    dm.registry().exec(QStringLiteral("CREATE TRIGGER refuse_updates BEFORE UPDATE ON GG_ZT "
                                      "BEGIN SELECT RAISE(ABORT, 'registry is read-only'); END"));
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("DBName1"));
    ASSERT_NE(file, nullptr);
    file->setText(QStringLiteral("elsewhere"));

    // Replies are given in order: Ok for the failure report, then Yes to the question about
    // leaving unsaved, so the dialog closes and the edit to row 0 is dropped.
    sink.replies = {MsgOk, MsgYes};
    clickExit(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(fileOf(QStringLiteral("演示帐套")), QStringLiteral("demo"));
}

TEST_F(RegistryDialogPageTest, RowsAddedOnOneDayGetDifferentDatabaseNames)
{
    AccountSetRegistryDialog dialog(dm);
    dialog.show();
    // Added after the three registered sets, so these become rows 3 and 4.
    dialog.insertRow();
    dialog.insertRow();
    ASSERT_EQ(dialog.rows()->rowCount(), 5);
    const AccountSet first = dialog.rowAt(3);
    const AccountSet second = dialog.rowAt(4);
    EXPECT_NE(first.fileName, second.fileName);
    EXPECT_NE(first.serverDatabase, second.serverDatabase);
    // The count is read from GG_ZT, so both new rows must already be stored there and all five
    // file names must be distinct.
    EXPECT_EQ(dm.registry().scalar(QStringLiteral("select count(distinct DBName1) from GG_ZT")).toInt(), 5);
}

} // namespace
