/*
 * Tests the account-set registry dialog and the first-start demo account set, each against a fresh
 * temporary program folder. The first fixture builds a DataModule on that folder with a recording
 * message sink and launcher, and reads the registry's GG_ZT table through registryText. The tests
 * check a new row's defaults and the field written at once. They check the name check before a
 * database is created, the renumbering after a delete, the single default and the server-type
 * switch. They also check that the demo set is built once and reports its progress to the last
 * table.
 */
#include "depotrix/accounts/ui/AccountSetRegistryDialog.h"
#include "depotrix/accounts/DemoAccountSet.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Progress.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AccountSetRegistryDialogTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    RecordingMessageSink sink;
    RecordingLauncher launcher;
    // dm is declared after folder, sink and launcher, and members are built in declaration order,
    // so they already exist when dm is constructed from them.
    DataModule dm{folder.path(), sink, launcher};

    QString registryText(const QString &sql) { return dm.registry().scalar(sql).toString(); }
};

TEST_F(AccountSetRegistryDialogTest, CreatesAnAccountSetFromAnEmptyRegistry)
{
    AccountSetRegistryDialog dialog(dm);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("帐套管理(配置)"));
    EXPECT_EQ(dialog.rows()->rowCount(), 0);
    EXPECT_EQ(dialog.grid()->frozenColumnCount(), 2);

    dialog.insertRow();
    ASSERT_EQ(dialog.rows()->rowCount(), 1);
    EXPECT_EQ(
        registryText(QStringLiteral("select XH || ',' || TimeOut || ',' || DBType || ',' || ServerName from GG_ZT")),
        QStringLiteral("1,15,0,127.0.0.1"));
    // The file name typed on the database page is written at once.
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("DBName1"));
    ASSERT_NE(file, nullptr);
    file->setText(QStringLiteral("shop"));
    // Emitting editingFinished stands in for the user leaving the field, which is when the value
    // is written.
    emit file->editingFinished();
    EXPECT_EQ(registryText(QStringLiteral("select DBName1 from GG_ZT")), QStringLiteral("shop"));

    // No account set without a name: the login finds it by its name.
    EXPECT_FALSE(dialog.createDatabase(false));
    EXPECT_EQ(sink.lastText(), QStringLiteral("[帐套名称]没有填写！"));
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("data/shop.db"))));
    const int name = dialog.rows()->fieldIndex(QStringLiteral("MC"));
    ASSERT_TRUE(dialog.rows()->setData(dialog.rows()->index(0, name), QStringLiteral("门店")));

    ASSERT_TRUE(dialog.createDatabase(false)) << qPrintable(sink.lastText());
    EXPECT_EQ(sink.lastText(), QStringLiteral("创建正式数据库成功！"));
    auto db = Database::open(ConnectionSpec::sqlite(QDir(folder.path()).filePath(QStringLiteral("data/shop.db"))));
    EXPECT_TRUE(db->tableExists(QStringLiteral("GG_TB_MX")));
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from GG_XTBL")).toInt(), 1);
}

TEST_F(AccountSetRegistryDialogTest, DeletingRenumbersAndTheDefaultIsSingle)
{
    AccountSetRegistryDialog dialog(dm);
    // Four rows are numbered XH 1 to 4. Deleting the row at index 1, XH 2, leaves 1,3,4, and the
    // registry renumbers them to 1,2,3.
    for (int i = 0; i < 4; ++i)
        dialog.insertRow();
    dialog.setCurrentRow(1);
    dialog.deleteRow();
    EXPECT_EQ(registryText(QStringLiteral("select group_concat(XH) from (select XH from GG_ZT order by XH)")),
              QStringLiteral("1,2,3"));
    ASSERT_EQ(dialog.rows()->rowCount(), 3);

    for (int row = 0; row < 3; ++row) {
        dialog.rows()->setValue(row, QStringLiteral("MC"), QStringLiteral("S%1").arg(row));
    }
    const int defaultColumn = dialog.rows()->fieldIndex(QStringLiteral("IS_DEFAULT"));
    // Ticking the default on row 0 and then on row 2 must leave only S2 as default. processEvents
    // lets each tick's handling finish before the next one.
    for (int row : {0, 2}) {
        dialog.rows()->setData(dialog.rows()->index(row, defaultColumn), Qt::Checked, Qt::CheckStateRole);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(registryText(QStringLiteral("select group_concat(MC) from GG_ZT where \"Default\" = 1")),
              QStringLiteral("S2"));

    const int serverColumn = dialog.rows()->fieldIndex(QStringLiteral("DB_PG"));
    // Ticking the PostgreSQL column on S0 stores DBType 1 and clears the SQLite column of that row
    // to F.
    dialog.rows()->setData(dialog.rows()->index(0, serverColumn), Qt::Checked, Qt::CheckStateRole);
    QCoreApplication::processEvents();
    EXPECT_EQ(registryText(QStringLiteral("select DBType from GG_ZT where MC = 'S0'")), QStringLiteral("1"));
    EXPECT_EQ(dialog.rows()->text(0, QStringLiteral("DB_SQLITE")), QStringLiteral("F"));
}

} // namespace

namespace {

TEST(DemoAccountSet, FirstStartGetsAReadyDefaultDemoOnce)
{
    QTemporaryDir folder;
    RecordingMessageSink sink;
    RecordingLauncher launcher;
    DataModule dm(folder.path(), sink, launcher);
    // The build takes a while: the busy cursor shows, and a progress follows its tables to the end.
    struct Steps : Progress {
        // Keeps only the latest done and total pair, so the test can see where the build ended.
        bool advance(qint64 done, qint64 total) override
        {
            last = {done, total};
            return true;
        }
        QPair<qint64, qint64> last;
    } steps;
    ASSERT_TRUE(createDemoAccountSetWhenEmpty(dm, &steps)) << qPrintable(sink.lastText());
    // busyTimes above zero shows the busy cursor was shown, and busyDepth back at 0 shows every
    // show was undone.
    EXPECT_GT(sink.busyTimes, 0);
    EXPECT_EQ(sink.busyDepth, 0);
    EXPECT_GT(steps.last.second, 0);
    // The last report carries done = total - 1, the index of the final table, so done + 1 equals
    // total.
    EXPECT_EQ(steps.last.first + 1, steps.last.second) << "the last table was reached";
    // A second call still succeeds, but with a set already registered it must not add another,
    // which the count of 1 checks.
    ASSERT_TRUE(createDemoAccountSetWhenEmpty(dm));
    const QList<AccountSet> sets = AccountSetRegistry::accountSets(dm.registry());
    ASSERT_EQ(sets.size(), 1);
    EXPECT_TRUE(sets.front().isDefault);
    auto db = Database::open(ConnectionSpec::sqlite(QDir(folder.path()).filePath(QStringLiteral("data/demo.db"))));
    EXPECT_GT(db->scalar(QStringLiteral("select count(*) from BM_SP")).toInt(), 0);
    EXPECT_GT(db->scalar(QStringLiteral("select count(*) from GG_RJYL")).toInt(), 0) << "日积月累 has its tips";
    EXPECT_TRUE(sink.messages.isEmpty());
}

} // namespace
