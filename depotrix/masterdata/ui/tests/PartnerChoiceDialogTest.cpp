#include "depotrix/masterdata/ui/PartnerChoiceDialog.h"
#include "depotrix/masterdata/ui/PartnerForm.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class PartnerChoiceDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
        testsupport::createAccountSetSchema(dm.main());
        dm.main().exec(QStringLiteral("DELETE FROM BM_DWLB"));
        dm.main().exec(QStringLiteral("DELETE FROM BM_WLDW"));
        dm.main().exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, DWLX, LB, QY_FLAG) VALUES ('3010001', '仓储部', 3, '301', 'T')"));
    }
    static QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
    {
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
};

TEST_F(PartnerChoiceDialogTest, TheKindTextChoosesTheStartingKind)
{
    const struct {
        QString kindText;
        int kind;
    } cases[] = {{QStringLiteral("GHS"), 1}, {QStringLiteral("KH"), 2}, {QString(), 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kindText.toStdString());
        PartnerChoiceDialog dialog(dm, c.kindText);
        EXPECT_EQ(dialog.form()->partners().kind(), c.kind);
        EXPECT_TRUE(dialog.form()->kindButton(c.kind)->isChecked());
    }
    PartnerChoiceDialog dialog(dm, QStringLiteral("KH"));
    dialog.form()->kindButton(3)->click();
    EXPECT_EQ(dialog.form()->partners().rows().text(0, QStringLiteral("BM")), QStringLiteral("3010001"));
}

TEST_F(PartnerChoiceDialogTest, ANewPartnerIsSavedSilentlyWhenChosenAndAFailedSaveKeepsTheDialogOpen)
{
    PartnerChoiceDialog dialog(dm, QStringLiteral("KH"));
    dialog.show();
    QTreeWidgetItem *first = node(dialog.form()->tree(), QStringLiteral("201.第一类"));
    ASSERT_NE(first, nullptr);
    dialog.form()->tree()->setCurrentItem(first);
    dialog.form()->navigator()->button(RecordNavigator::Insert)->click();
    CachedDataSet &rows = dialog.form()->partners().rows();
    const int row = dialog.form()->grid()->view()->currentIndex().row();
    ASSERT_GE(row, 0);
    rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("新客户"));
    rows.setValue(row, QStringLiteral("LB"), QString());

    messages.messages.clear();
    dialog.findChild<QPushButton *>(QStringLiteral("chooseButton"))->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("当前行的[类别]还没有填呢！"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.choice());

    rows.setValue(row, QStringLiteral("LB"), QStringLiteral("201"));
    messages.messages.clear();
    dialog.findChild<QPushButton *>(QStringLiteral("chooseButton"))->click();
    EXPECT_TRUE(messages.messages.isEmpty()) << "saved without a word";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->code, QStringLiteral("2010001"));
    EXPECT_EQ(dialog.choice()->name, QStringLiteral("新客户"));
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT MC FROM BM_WLDW WHERE BM = '2010001'")).toString(),
              QStringLiteral("新客户"));
}

} // namespace
