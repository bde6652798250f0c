/*
 * Drives the report windows through the real main window on each database engine, checking what a
 * user sees and can press. prepare() adds one warehouse, gives a new DataModule a second
 * connection to the scratch database, logs the administrator in and registers the report forms
 * before showing the window. TearDown releases the window and then the module before the base
 * fixture drops the database. open() triggers a menu action and returns the form the main window
 * then holds for that item. computeWhile() queues a callback on a zero-delay timer, so that it
 * runs from inside a computation that lets events through, and the tests can act while a report is
 * still reading.
 */
#include "depotrix/reports/ui/CurrentStockForm.h"
#include "depotrix/reports/ui/GoodsLedgerForm.h"
#include "depotrix/reports/ui/ReportRegistrations.h"
#include "depotrix/reports/ui/StockAnalysisForm.h"

#include "depotrix/reports/tests/StockDocuments.h"
#include "depotrix/reports/ui/tests/ReportWindowTest.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"
#include "depotrix/tests/endtoend/ModalAnswer.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace stockdocs;

// The report windows as the program joins them to its main window, on an account set of either engine.
class ReportWindowsTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // Warehouse '01' is the one every document and report setting in these tests names.
        db().exec(QStringLiteral("insert into BM_CK (BM, MC, CC, QY_FLAG) values ('01', '总仓', 0, 'T')"));
        dm = std::make_unique<DataModule>(folder.path(), messages, launcher);
        // The forms read through this connection, while the tests write their rows through db(),
        // so each test's rows must be visible on both connections.
        dm->setMainConnection(scratch().openAnother());
        LoginState &s = dm->state();
        s.currentLoginName = QStringLiteral("admin");
        s.serverDate = QDate::currentDate();
        // The login state is filled before the window is built on the module, and rights are
        // applied only after the report forms are registered.
        window = std::make_unique<MainWindow>(*dm);
        registerReportForms(*window, *dm);
        window->applyMenuRights();
        window->resize(1400, 900);
        window->show();
    }
    void TearDown() override
    {
        // The window goes first because it was built on *dm.
        window.reset();
        dm.reset(); // its connection ends before the scratch database is dropped
        AccountSetTest::TearDown();
    }

    // Unlike openFromMenu of ReportWindowTest, no open child is demanded here, so a test can check
    // the null result itself; a missing action is reported with its item name.
    template <typename Form>
    Form *open(const QString &item)
    {
        QAction *action = window->action(item);
        EXPECT_NE(action, nullptr) << item.toStdString();
        if (!action)
            return nullptr;
        action->trigger();
        return reportstest::openedForm<Form>(*window, item);
    }

    // A linear scan that returns the first row whose field holds the code, and -1 for an empty
    // table or when no row matches.
    static int rowOf(CachedDataSet &table, const QString &field, const QString &code)
    {
        for (int r = 0; r < table.rowCount(); ++r)
            if (table.text(r, field) == code)
                return r;
        return -1;
    }

    // Runs `during` at the report's first step of reading, then lets the computation go on.
    static void computeWhile(ReportForm *form, const std::function<void()> &during, bool &ran)
    {
        // The form is the timer's context, so the callback is dropped if the form is gone first.
        // `during` is copied into the lambda, but `ran` is held by reference, so the caller's flag
        // must live until the event loop has run. `ran` stays false when the computation never
        // handles events.
        QTimer::singleShot(0, form, [&ran, during] {
            ran = true;
            during();
        });
        form->computeAction()->trigger();
    }

    RecordingMessageSink messages;
    RecordingLauncher launcher;
    QTemporaryDir folder;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<MainWindow> window;
};

TEST_P(ReportWindowsTest, TheLedgerOfARowOpensExactlyThatGoodsOrSaysWhyNot)
{
    // Fifty goods whose codes contain "X" sort before it: a search for "X" lists only them.
    db().exec(QStringLiteral("insert into BM_SP (BM, MC) values ('X', '螺栓')"));
    // "GONE" gets a document line but no row in BM_SP, so its analysis row names a code that the
    // goods list lacks.
    QList<Line> lines{{"X", 3, 30}, {"GONE", 1, 1}};
    for (int i = 1; i <= 50; ++i) {
        // Zero-padded to two digits, so i = 7 gives "0X07". Each code contains "X", and because
        // '0' sorts before 'X', all fifty come ahead of "X" itself.
        const QString code = QStringLiteral("0X%1").arg(i, 2, 10, QChar(u'0'));
        db().exec(QStringLiteral("insert into BM_SP (BM, MC) values (?, ?)"), {code, QStringLiteral("垫片")});
        lines.append({code, 1, 1});
    }
    // One stock-in document in warehouse 01 holds all 52 lines.
    insert(db(), {"RKD", "R1", QDate::currentDate(), "01", {}, {}, lines});
    auto *analysis = open<StockAnalysisForm>(QStringLiteral("KC_KCFX"));
    ASSERT_NE(analysis, nullptr);
    analysis->setWarehouse(QStringLiteral("01"));
    analysis->computeAction()->trigger();
    CachedDataSet &rows = *analysis->grid()->dataSet();
    // Makes the code's row current in the analysis grid, presses tbTZ and returns whatever ledger
    // form the main window then holds under KC_TZ.
    const auto openLedgerOf = [&](const QString &code) -> GoodsLedgerForm * {
        const int row = rowOf(rows, QStringLiteral("SPBM"), code);
        EXPECT_GE(row, 0) << code.toStdString();
        analysis->grid()->view()->setCurrentIndex(analysis->grid()->view()->model()->index(row, 0));
        analysis->findChild<QAction *>(QStringLiteral("tbTZ"))->trigger();
        return reportstest::openedForm<GoodsLedgerForm>(*window, QStringLiteral("KC_TZ"));
    };

    GoodsLedgerForm *ledger = openLedgerOf(QStringLiteral("X"));
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->goodsChoice()->currentData().toString(), QStringLiteral("X"));
    // The ledger's request must carry the chosen row's goods and the analysis form's warehouse,
    // and not the first match of a search for "X".
    EXPECT_EQ(ledger->ledger().lastRequest().goods.code, QStringLiteral("X"));
    EXPECT_EQ(ledger->ledger().lastRequest().warehouse, QStringLiteral("01"));
    // 3 is the only quantity booked for "X", from its line {"X", 3, 30}.
    EXPECT_EQ(ledger->ledger().closingQuantity(), Decimal(3));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();

    // A code the goods list does not hold opens no other goods' ledger; the user is told why.
    ledger = openLedgerOf(QStringLiteral("GONE"));
    ASSERT_NE(ledger, nullptr);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("[GONE]"))) << messages.lastText().toStdString();
    // Nothing shown from "X" may remain: the table is empty and no goods is chosen.
    EXPECT_EQ(ledger->grid()->dataSet()->rowCount(), 0);
    EXPECT_EQ(ledger->goodsChoice()->currentIndex(), -1);
}

// Goods A has one stock row, and goods B has two batch rows, P1 and P2, in warehouse 01; a
// stock-in of 10 A is added on top.
class ComputeGuardTest : public ReportWindowsTest {
protected:
    void prepare() override
    {
        ReportWindowsTest::prepare();
        db().exec(QStringLiteral("insert into BM_SP (BM, MC) values ('A', '螺丝'), ('B', '螺母')"));
        db().exec(QStringLiteral("insert into KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) values "
                                 "('01', 'A', '', 10, 100), ('01', 'B', 'P1', 5, 50), ('01', 'B', 'P2', 1, 10)"));
        insert(db(), {"RKD", "R1", QDate::currentDate(), "01", {}, {}, {{"A", 10, 100}}});
    }
};

TEST_P(ComputeGuardTest, WhileAReportReadsNoSecondComputationStartsHereOrInAnotherWindow)
{
    auto *other = open<StockAnalysisForm>(QStringLiteral("KC_KCFX"));
    ASSERT_NE(other, nullptr);
    auto *form = open<CurrentStockForm>(QStringLiteral("KC_KCMXB"));
    ASSERT_NE(form, nullptr);
    int computations = 0;
    // Each model reset of the table is counted, so extra computations show up as extra resets.
    QObject::connect(form->grid()->dataSet(), &QAbstractItemModel::modelReset, form,
                     [&computations] { ++computations; });
    auto *bar = form->findChild<QToolBar *>();
    ASSERT_NE(bar, nullptr);
    form->computeAction()->trigger();
    const int once = computations; // the table's resets of one computation
    ASSERT_GT(once, 0);
    computations = 0;
    bool ran = false;
    bool commandsOff = false;
    computeWhile(
        form,
        [&] {
            // Read inside the computation: both the compute command and tbBH must be disabled at
            // that moment.
            commandsOff = !form->computeAction()->isEnabled()
                          && !form->findChild<QAction *>(QStringLiteral("tbBH"))->isEnabled();
            // 汇总 pressed again: by the mouse, by its letter, and called as the tree of categories calls it.
            QTest::mouseClick(bar->widgetForAction(form->computeAction()), Qt::LeftButton);
            QTest::keyClick(form->grid()->view(), Qt::Key_H, Qt::AltModifier);
            form->compute();
            // Another window's 汇总.
            QTest::mouseClick(other->findChild<QToolBar *>()->widgetForAction(other->computeAction()), Qt::LeftButton);
        },
        ran);
    // Delivers whatever the clicks and key presses inside the callback left queued, so anything
    // they had deferred would still run before the counts are checked.
    QApplication::processEvents();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(commandsOff) << "the form's commands are off while it computes";
    // Equal to a single computation's resets, so none of the four repeated presses ran another
    // one.
    EXPECT_EQ(computations, once);
    EXPECT_EQ(form->grid()->dataSet()->rowCount(), 4); // three stock rows and the total
    // Zero rows means the other window's click was neither run then nor kept to run afterwards.
    EXPECT_EQ(other->grid()->dataSet()->rowCount(), 0) << "the other report waited for nothing and ran";
    EXPECT_TRUE(form->computeAction()->isEnabled());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
    // Afterwards each computes again as usual.
    other->computeAction()->trigger();
    EXPECT_GT(other->grid()->dataSet()->rowCount(), 0);
}

TEST_P(ComputeGuardTest, AReportClosedWhileItReadsStopsAndThenCloses)
{
    auto *form = open<CurrentStockForm>(QStringLiteral("KC_KCMXB"));
    ASSERT_NE(form, nullptr);
    // QPointer turns null if the subwindow is deleted, so the test can tell a deleted window from
    // a hidden one.
    QPointer<QMdiSubWindow> child = window->openChild(QStringLiteral("KC_KCMXB"));
    QPointer<CurrentStockForm> alive = form;
    bool ran = false;
    bool stayedOpen = false;
    bool wasComputing = false;
    computeWhile(
        form,
        [&] {
            wasComputing = !form->computeAction()->isEnabled();
            child->close();
            // Read right after the close request, while the computation is still under way.
            stayedOpen = child && child->isVisible();
        },
        ran);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(wasComputing);
    EXPECT_TRUE(stayedOpen) << "the window stays until the computation has stopped";
    // Delivers any pending deleteLater, so a window whose closing was deferred is actually deleted
    // before the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(child.isNull() || !child->isVisible());
    // The main window no longer lists a child for the item.
    EXPECT_EQ(window->openChild(QStringLiteral("KC_KCMXB")), nullptr);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

TEST_P(ReportWindowsTest, ReportColumnsShowTheirWholeDatesNumbersAndCaptions)
{
    db().exec(QStringLiteral("insert into BM_SP (BM, MC) values ('A', '螺丝')"));
    // A long document number, long decimals and, below, a long handler name and remark give every
    // column a wide value to fit.
    insert(db(), {"RKD",
                  "2612140001000017",
                  QDate(QDate::currentDate().year(), 12, 14),
                  "01",
                  {},
                  {},
                  {{"A", dec("12345.6789"), dec("98765.43")}}});
    db().exec(QStringLiteral(
        "update RKD_ZB set JBRMC = '欧阳明月', BZ = '月底盘点前补入的一批' where ID = '2612140001000017'"));
    auto *ledger = open<GoodsLedgerForm>(QStringLiteral("KC_TZ"));
    ASSERT_NE(ledger, nullptr);
    // The period covers the whole current year, so the document dated 14 December falls inside it.
    ledger->setPeriod(QDate(QDate::currentDate().year(), 1, 1), QDate(QDate::currentDate().year(), 12, 31));
    ledger->openGoods(QStringLiteral("A"), QStringLiteral("%"));
    QApplication::processEvents();
    QTableView *view = ledger->grid()->view();
    CachedDataSet &table = *ledger->grid()->dataSet();
    ASSERT_EQ(table.rowCount(), 2) << messages.lastText().toStdString();
    for (int column = 0; column < table.fieldCount(); ++column) {
        // Hidden columns are skipped, since a hidden column has no width to check.
        if (view->isColumnHidden(column))
            continue;
        SCOPED_TRACE(table.field(column).name.toStdString());
        // The width the header wants for the caption alone; the column must be at least that wide.
        const int caption = view->horizontalHeader()->sectionSizeHint(column);
        EXPECT_GE(view->columnWidth(column), caption);
        for (int row = 0; row < table.rowCount(); ++row) {
            const QModelIndex index = table.index(row, column);
            // Empty cells are skipped, so only real values are measured against the width.
            if (index.data().toString().isEmpty())
                continue;
            // The column must be at least one pixel wider than the cell's own size hint.
            EXPECT_GE(view->columnWidth(column), view->sizeHintForIndex(index).width() + 1)
                << index.data().toString().toStdString();
        }
    }
}

TEST_P(ReportWindowsTest, EachLetterMarksOneCommandOfAReport)
{
    // The fifteen report menu items whose toolbars are checked.
    const char *items[] = {"KC_KCFX", "KC_ZJBDB", "KC_TZ",  "KC_KCHZB", "KC_KCMXB", "KC_KCBJ",   "KC_DBMXB", "DH_HZB",
                           "RK_HZB",  "DH_MXB",   "CK_MXB", "RK_JJFX",  "CK_LXB",   "CX_FindDJ", "RK_LSZ"};
    for (const char *item : items) {
        SCOPED_TRACE(item);
        auto *form = open<ReportForm>(QString::fromLatin1(item));
        ASSERT_NE(form, nullptr);
        QHash<QString, QString> marked;
        for (QAction *action : form->findChild<QToolBar *>()->actions()) {
            // QKeySequence::mnemonic gives Alt plus the letter after '&' in the text, for example
            // "Alt+H", and an empty sequence when the text has no marked letter.
            const QString letter = QKeySequence::mnemonic(action->text()).toString();
            // Hidden actions and unmarked ones are skipped, so only the visible letters must be
            // distinct.
            if (letter.isEmpty() || !action->isVisible())
                continue;
            EXPECT_FALSE(marked.contains(letter))
                << letter.toStdString() << " marks " << marked.value(letter).toStdString() << " and "
                << action->text().toStdString();
            marked.insert(letter, action->text());
        }
        // Every report listed must mark 汇总's letter H.
        EXPECT_TRUE(marked.contains(QStringLiteral("Alt+H")));
    }
    // Alt+H in the stock detail runs 汇总.
    auto *detail = open<CurrentStockForm>(QStringLiteral("KC_KCMXB"));
    ASSERT_NE(detail, nullptr);
    int computed = 0;
    QObject::connect(detail->grid()->dataSet(), &QAbstractItemModel::modelReset, detail, [&computed] { ++computed; });
    detail->grid()->view()->setFocus();
    // The key goes to the grid, as from a user working in the table; the reset counter shows that
    // the computation ran.
    QTest::keyClick(detail->grid()->view(), Qt::Key_H, Qt::AltModifier);
    EXPECT_GT(computed, 0);
}

// Alt and a letter reach the report whose button was clicked last, as after a click into its grid:
// 格式[G] right after 汇总[H] was clicked opens the format's dialog.
TEST_P(ReportWindowsTest, AfterAComputeClickTheLettersOfTheReportStillRunItsCommands)
{
    auto *detail = open<CurrentStockForm>(QStringLiteral("KC_KCMXB"));
    ASSERT_NE(detail, nullptr);
    auto *bar = detail->findChild<QToolBar *>();
    QTest::mouseClick(bar->widgetForAction(detail->computeAction()), Qt::LeftButton);
    QApplication::processEvents();
    auto shown = std::make_shared<bool>(false);
    answerModal<QDialog>([shown](QDialog *) { *shown = true; });
    // Keys go where the application has its focus, or to the active window when no widget has
    // focus.
    QWidget *keyboard = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(keyboard, nullptr);
    QTest::keyClick(keyboard, Qt::Key_G, Qt::AltModifier);
    // Gives the dialog time to open and be answered before the flag is read.
    QTest::qWait(50);
    EXPECT_TRUE(*shown) << "the keyboard was at " << keyboard->metaObject()->className();
}

// Each test of both fixtures runs once per database engine.
INSTANTIATE_ON_BOTH_ENGINES(ReportWindowsTest);
INSTANTIATE_ON_BOTH_ENGINES(ComputeGuardTest);

} // namespace
