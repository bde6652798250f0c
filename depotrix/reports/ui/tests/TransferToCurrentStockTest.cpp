#include "depotrix/documents/ui/DocumentForms.h"
#include "depotrix/documents/ui/TransferForm.h"
#include "depotrix/reports/ui/CurrentStockForm.h"
#include "depotrix/reports/ui/ReportRegistrations.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/WidgetInput.h"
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

Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

void typeAndEnter(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    for (const QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &key);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
}

void typeIntoCell(DocumentForm *form, int row, const QString &field, const QString &text)
{
    QTableView *view = form->grid()->view();
    testsupport::typeIntoCell(view, view->model()->index(row, form->session().lines().fieldIndex(field)), text);
}

void choose(QComboBox *box, const QString &code)
{
    const int index = box->findData(code);
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

class TransferToCurrentStockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database &db = scratch.db();
        testsupport::createAccountSetSchema(db);
        db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('01', '主仓库', 1, 'T'), ('02', '分仓库', 1, 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, QY_FLAG) VALUES ('001', '张三', 'T')"));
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
        s.menuRights = QStringLiteral("'YW','BB','KC_DBD','KC_KCMXB'");
        s.docRights = QStringLiteral("'DBD1','DBD2','DBD3','DBD4','DBD5','DBD6','DBD7'");
        s.warehouseRights = QStringLiteral("'01','02'");
        s.defaultWarehouse = QStringLiteral("01");
        s.priceDecimals = 2;
        window = std::make_unique<MainWindow>(dm);
        registerDocumentForms(*window, dm);
        registerReportForms(*window, dm);
        window->applyMenuRights();
        window->resize(1200, 800);
        window->show();
    }

    template <typename Form>
    Form *openFromMenu(const QString &item)
    {
        window->runMenuItem(item);
        QMdiSubWindow *child = window->openChild(item);
        return child ? qobject_cast<Form *>(child->widget()) : nullptr;
    }

    testsupport::ScratchDatabase scratch{Engine::SQLite};
    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
    std::unique_ptr<MainWindow> window;
};

TEST_F(TransferToCurrentStockTest, ABatchGoodsItemTransferredBetweenTwoWarehousesShowsInTheCurrentStock)
{
    auto *form = openFromMenu<TransferForm>(QStringLiteral("KC_DBD"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("调拨单"));
    typeAndEnter(form->numberBox(), kNumber);
    ASSERT_EQ(form->session().state(), DocumentState::New);
    auto *source = form->findChild<QComboBox *>(QStringLiteral("sourceBox"));
    auto *target = form->findChild<QComboBox *>(QStringLiteral("targetBox"));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(source->currentData().toString(), QStringLiteral("01"));
    choose(target, QStringLiteral("02"));
    EXPECT_EQ(form->session().header().text(0, QStringLiteral("DRCKBM")), QStringLiteral("02"));

    typeIntoCell(form, 0, QStringLiteral("SPBM"), QStringLiteral("B002"));
    typeIntoCell(form, 0, QStringLiteral("SL"), QStringLiteral("12"));
    ASSERT_EQ(form->session().lines().rowCount(), 2) << messages.lastText().toStdString();

    form->action(QStringLiteral("audit"))->trigger();
    ASSERT_TRUE(form->session().isAudited()) << messages.lastText().toStdString();
    EXPECT_FALSE(source->isEnabled());

    auto *stock = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCMXB"));
    ASSERT_NE(stock, nullptr);
    stock->computeAction()->trigger();
    CachedDataSet &table = stock->report().table();
    QMap<QString, Decimal> shown;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (stock->report().isGoodsRow(row))
            shown.insert(table.text(row, QStringLiteral("CKBM")) + u'/' + table.text(row, QStringLiteral("PH")),
                         table.decimal(row, QStringLiteral("KCSL")));
    }
    EXPECT_EQ(shown.value(QStringLiteral("02/20240301")), dec("5"));
    EXPECT_EQ(shown.value(QStringLiteral("02/20240305")), dec("7"));
    EXPECT_EQ(shown.value(QStringLiteral("01/20240305")), dec("3"));
    EXPECT_FALSE(shown.contains(QStringLiteral("01/20240301"))) << "an emptied row is not shown";
}

} // namespace
