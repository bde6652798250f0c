#include "depotrix/documents/ui/DocumentForms.h"
#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/ui/StockOutForm.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

const QString kNumber = QStringLiteral("240310001100001");

void press(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

// Types `text` into a line edit and presses Enter, as the user would.
void typeAndEnter(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    for (const QChar c : text)
        press(edit, 0, QString(c));
    press(edit, Qt::Key_Return);
}

// Commits `text` typed into the cell (row, field) of the form's grid through the grid's editor door.
void typeIntoCell(StockOutForm *form, int row, const QString &field, const QString &text)
{
    QTableView *view = form->grid()->view();
    const QModelIndex index = view->model()->index(row, form->session().lines().fieldIndex(field));
    QLineEdit editor;
    editor.setText(text);
    view->itemDelegate()->setModelData(&editor, view->model(), index);
}

Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

class StockOutFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database &db = scratch.db();
        testsupport::createAccountSetSchema(db);
        db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('01', '主仓库', 1, 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, QY_FLAG) VALUES ('001', '张三', 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, QY_FLAG) VALUES ('K01', '甲客户', 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) "
                               "VALUES ('B002', '6900000000012', '啤酒', '瓶', 0, 3, 'A', 'T', 'PJ', '01')"));
        db.exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES "
                               "('01', 'B002', '20240301', 5, 10, 2), ('01', 'B002', '20240305', 10, 30, 3)"));
        dm.setMainConnection(Database::open(scratch.spec()));

        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("001");
        s.currentUserName = QStringLiteral("张三");
        s.accountSetTag = QStringLiteral("10");
        s.serverDate = QDate(2024, 3, 10);
        s.menuRights = QStringLiteral("'YW','CK_CKD'");
        s.docRights = QStringLiteral("'CKD1','CKD2','CKD3','CKD4','CKD5','CKD6','CKD7'");
        s.warehouseRights = QStringLiteral("'01'");
        s.defaultWarehouse = QStringLiteral("01");
        s.priceDecimals = 2;
        window = std::make_unique<MainWindow>(dm);
        registerDocumentForms(*window, dm);
        window->resize(1200, 800);
        window->show();
    }

    StockOutForm *openFromMenu()
    {
        window->runMenuItem(QStringLiteral("CK_CKD"));
        QMdiSubWindow *child = window->openChild(QStringLiteral("CK_CKD"));
        return child ? qobject_cast<StockOutForm *>(child->widget()) : nullptr;
    }
    Decimal stockOf(const char *batch)
    {
        return Decimal::fromText(
            dm.main().scalar(QStringLiteral("SELECT KCSL FROM KC_KCDTB WHERE SPBM = 'B002' AND PH = ?"), {QString::fromLatin1(batch)}).toString());
    }

    testsupport::ScratchDatabase scratch{Engine::SQLite};
    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
    std::unique_ptr<MainWindow> window;
};

TEST_F(StockOutFormTest, AQuantityTypedAcrossTwoBatchesIsAuditedOutOfBoth)
{
    StockOutForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("出库单"));
    typeAndEnter(form->numberBox(), kNumber);
    ASSERT_EQ(form->session().state(), DocumentState::New);
    auto *partner = form->findChild<QLineEdit *>(QStringLiteral("partnerCode"));
    ASSERT_NE(partner, nullptr);
    partner->setText(QStringLiteral("K01"));
    emit partner->editingFinished();
    auto *kind = form->findChild<QComboBox *>(QStringLiteral("kindBox"));
    ASSERT_NE(kind, nullptr);
    ASSERT_GT(kind->count(), 0);
    emit kind->activated(0);

    typeIntoCell(form, 0, QStringLiteral("SPBM"), QStringLiteral("B002"));
    ASSERT_EQ(form->session().lines().text(0, QStringLiteral("PH")), QStringLiteral("20240301"));
    typeIntoCell(form, 0, QStringLiteral("SL"), QStringLiteral("12"));
    CachedDataSet &lines = form->session().lines();
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.text(1, QStringLiteral("PH")), QStringLiteral("20240305"));
    EXPECT_EQ(lines.decimal(1, QStringLiteral("SL")), Decimal(7));

    messages.messages.clear();
    form->action(QStringLiteral("replenish"))->trigger();
    EXPECT_EQ(messages.lastText(), QStringLiteral("该功能还没有提供！"));
    messages.messages.clear();
    form->grid()->view()->setCurrentIndex(form->grid()->view()->model()->index(0, lines.fieldIndex(QStringLiteral("PH"))));
    EXPECT_TRUE(form->runCommand(DocumentCommand::PickBatch));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该功能还没有提供！"));
    EXPECT_EQ(lines.text(0, QStringLiteral("PH")), QStringLiteral("20240301"));

    form->action(QStringLiteral("audit"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::Audited) << messages.lastText().toStdString();
    EXPECT_EQ(stockOf("20240301"), Decimal(0));
    EXPECT_EQ(stockOf("20240305"), Decimal(3));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("JE")), dec("10"));
    EXPECT_EQ(lines.decimal(1, QStringLiteral("JE")), dec("21"));
}

} // namespace
