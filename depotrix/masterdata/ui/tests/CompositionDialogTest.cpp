/*
 * Exercises the split-composition dialog against a fresh SQLite account set in a temporary folder,
 * seeded with the goods X100 and A001. The steps are queued on a zero-delay timer so that they act
 * on the active modal widget while showCompositionDialog is running. The steps insert a row, type
 * a lowercase code, save and reject. Afterwards the test checks the caption, the last recorded
 * message and the stored SP_SPLIT row.
 */
#include "depotrix/masterdata/ui/CompositionDialog.h"
#include "depotrix/masterdata/ui/EditedTableDialog.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CompositionDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
        testsupport::createAccountSetSchema(dm.main());
        dm.main().exec(
            QStringLiteral("INSERT INTO BM_SP (BM, MC, JLDW, JP, LB, QY_FLAG) VALUES "
                           "('X100', '可乐整箱', '箱', 'KLZX', '01', 'T'), ('A001', '可乐', '瓶', 'KL', '01', 'T')"));
        // The goods word opens the expected caption: 货品 followed by 拆零定义.
        dm.state().goodsWord = QStringLiteral("货品");
    }

    // Members are built in declaration order, so folder, messages and launcher already exist when
    // dm is built from them.
    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
};

TEST_F(CompositionDialogTest, ASplitRowTypedInTheGridIsSavedWithItsFullShare)
{
    QString caption;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<EditedTableDialog *>(QApplication::activeModalWidget());
        // With no modal dialog up, nothing runs and caption stays empty, so the caption
        // expectation fails instead of crashing.
        if (!dialog)
            return;
        caption = dialog->windowTitle();
        const int row = dialog->navigator()->insertRow();
        CachedDataSet &rows = *dialog->grid()->dataSet();
        // The code is typed in lowercase, yet the test expects A001 to be stored.
        rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("SPLIT_SPBM"))), QStringLiteral("a001"));
        dialog->save();
        // Rejecting closes the dialog so that showCompositionDialog returns and the checks below
        // can run.
        dialog->reject();
    });
    showCompositionDialog(dm, CompositionKind::Split, QStringLiteral("X100"), nullptr);
    EXPECT_EQ(caption, QStringLiteral("货品拆零定义 － 品名：可乐整箱 单位：箱"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(
        dm.main().scalar(QStringLiteral("SELECT SPLIT_SPBM FROM SP_SPLIT WHERE SPBM = 'X100' AND XH = 1")).toString(),
        QStringLiteral("A001"));
    // With a single split row, its CBBL share is expected to be the full 100.
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT CBBL FROM SP_SPLIT WHERE SPBM = 'X100'")).toInt(), 100);
}

} // namespace
