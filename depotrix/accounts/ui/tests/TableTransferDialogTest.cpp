/*
 * Exercises the table transfer dialog on a fresh account set. Its list of catalogued tables starts
 * unticked and uses the session's goods word in display names. The basic-data group checkbox ticks
 * BM_SP but not RKD_ZB, and the default request is a SQLite export into a backup folder under the
 * data folder. The test then exports into another folder and checks that closing the dialog stores
 * that folder in the settings.
 */
#include "depotrix/accounts/ui/TableTransferDialog.h"
#include "depotrix/shell/app/DataModule.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(TableTransferDialog, ListsTheCatalogueUntickedTicksByGroupAndExportsToTheFolder)
{
    QTemporaryDir folder;
    RecordingMessageSink sink;
    RecordingLauncher launcher;
    DataModule dm(folder.path(), sink, launcher);
    dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("set.db")))));
    testsupport::createAccountSetSchema(dm.main());
    dm.state().currentLoginName = QStringLiteral("admin");
    // Some display names are expected to contain this word, which is how the loop below sees that
    // it was substituted.
    dm.state().goodsWord = QStringLiteral("商品");

    TableTransferDialog dialog(dm);
    CachedDataSet &tables = dialog.tables();
    ASSERT_GT(tables.rowCount(), 10);
    bool goodsWordUsed = false;
    for (int row = 0; row < tables.rowCount(); ++row) {
        EXPECT_EQ(tables.text(row, QStringLiteral("IsExecute")), QStringLiteral("F"));
        goodsWordUsed |= tables.text(row, QStringLiteral("DisplayName")).contains(QStringLiteral("商品"));
    }
    EXPECT_TRUE(goodsWordUsed);

    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("基础数据"))
            box->setChecked(true);
    const TableTransfer::Request request = dialog.request();
    EXPECT_TRUE(request.tables.contains(QStringLiteral("BM_SP")));
    EXPECT_FALSE(request.tables.contains(QStringLiteral("RKD_ZB")));
    EXPECT_EQ(request.operation, TableTransfer::Operation::Export);
    EXPECT_EQ(request.kind, TableFileKind::Sqlite);
    EXPECT_EQ(QDir::cleanPath(request.folder), QDir::cleanPath(folder.filePath(QStringLiteral("backup"))));

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
    dialog.setFolder(folder.filePath(QStringLiteral("out")));
    // A single Yes reply is queued for the question start raises; the last message must still be
    // the success report.
    sink.replies = {MsgYes};
    dialog.start();
    EXPECT_EQ(sink.lastText(), QStringLiteral("导出成功！"));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("out/BM_SP.db"))));

    // Even closing by reject writes the chosen folder to Public/InOutPath.
    dialog.reject();
    EXPECT_EQ(dm.settings().readString(QStringLiteral("Public"), QStringLiteral("InOutPath")),
              folder.filePath(QStringLiteral("out")));
}

} // namespace
