/*
 * Tests the two year-end dialogs against a fresh SQLite account set in a temporary folder.
 * Messages go to a recording sink, so the text of the last message can be checked.
 */
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/yearend/ui/DataClearingDialog.h"
#include "depotrix/yearend/ui/YearEndDialog.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class YearEndDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("set.db")))));
        testsupport::createAccountSetSchema(dm.main());
        dm.state().currentLoginName = QStringLiteral("admin");
        dm.state().serverDate = QDate(2015, 2, 3);
    }

    QTemporaryDir folder;
    RecordingMessageSink sink;
    RecordingLauncher launcher;
    // Declared after folder, sink and launcher because members are built in declaration order, and
    // dm uses all three.
    DataModule dm{folder.path(), sink, launcher};
};

TEST_F(YearEndDialogsTest, TheBasicDataBoxWarnsAndTicksExactlyItsGroup)
{
    DataClearingDialog dialog(dm);
    CachedDataSet &tables = dialog.tables();
    // Keeps the loop below from passing on an empty table list.
    ASSERT_GT(tables.rowCount(), 10);
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("基础数据"))
            box->setChecked(true);
    EXPECT_EQ(sink.lastText(), QStringLiteral("建议非特殊情况不要选择[基础数据]项,否则会大大增加您建帐的工作量！"));
    // Every listed table must be ticked exactly when its IsType is 1, and no table of group 5 may
    // be listed at all.
    for (int row = 0; row < tables.rowCount(); ++row) {
        const QString group = tables.text(row, QStringLiteral("IsType")).trimmed();
        EXPECT_NE(group, QStringLiteral("5"));
        EXPECT_EQ(tables.text(row, QStringLiteral("IsExecute")),
                  group == QStringLiteral("1") ? QStringLiteral("T") : QStringLiteral("F"))
            << tables.text(row, QStringLiteral("TableName")).toStdString();
    }
}

TEST_F(YearEndDialogsTest, TheCarryForwardWaitsForTheFirstStepsBackup)
{
    YearEndDialog dialog(dm);
    EXPECT_EQ(dialog.year()->value(), 2014);
    // No backup step has run, so the dialog hands over an empty backup path and the carry-forward
    // refuses with the first-step message.
    EXPECT_FALSE(dialog.carryForward());
    EXPECT_EQ(sink.lastText(), QStringLiteral("请先完成[第一步：备份帐套]！"));
}

} // namespace
