#include "depotrix/FormRegistrations.h"
#include "depotrix/accounts/ui/AccountSetRegistryDialog.h"
#include "depotrix/accounts/ui/BackupDialog.h"
#include "depotrix/accounts/ui/RestoreDialog.h"
#include "depotrix/accounts/RegistryRows.h"
#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/documents/ui/OrderForm.h"
#include "depotrix/documents/ui/ReferencePickerDialog.h"
#include "depotrix/documents/ui/SplitForm.h"
#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/documents/ui/StockOutForm.h"
#include "depotrix/documents/ui/TransferForm.h"
#include "depotrix/documents/ui/GoodsHeaderPanel.h"
#include "depotrix/reports/ui/CurrentStockForm.h"
#include "depotrix/reports/ui/GoodsLedgerForm.h"
#include "depotrix/reports/ui/StockAnalysisForm.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/excel/SheetReader.h"
#include "depotrix/shell/tests/PdfText.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/login/LoginDialogs.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"
#include "depotrix/tests/endtoend/MasterDataSteps.h"

#include "common/PostgresAdmin.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace {

Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

// Runs `answer` on the modal dialog of type Dialog once the next call has shown it.
template <typename Dialog>
void answerModal(std::function<void(Dialog *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

void enterText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

int rowOfGoods(const CachedDataSet &lines, const QString &code, const QString &field = QStringLiteral("SPBM"))
{
    for (int r = 0; r < lines.rowCount(); ++r)
        if (lines.text(r, field) == code)
            return r;
    return -1;
}

// Goods of the day: G1 is costed at the moving average, G2 by batch, C1 (a carton, by batch) splits
// into 12 G2.
const QString kCola = QStringLiteral("G1");
const QString kBeer = QStringLiteral("G2");
const QString kCarton = QStringLiteral("C1");

// One shop's working day, every step through the menu item a user would choose. The steps run in
// order on one account set; a step that is still to come in the program slots in between them.
class WorkingDayTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::PostgreSQL && !testsupport::postgresServer())
            GTEST_SKIP() << "no PostgreSQL test server (DEPOTRIX_TEST_PG)";
    }
    void TearDown() override
    {
        window.reset();
        dm.reset();
        if (!m_serverDatabase.isEmpty())
            PostgresAdmin::dropDatabase(*testsupport::postgresServer(), m_serverDatabase);
    }

    // 帐套管理: a new, empty account set of this engine, made the default of the login list.
    void createAccountSet()
    {
        AccountSetRegistryDialog dialog(*dm);
        dialog.show();
        dialog.insertRow();
        ASSERT_EQ(dialog.rows()->rowCount(), 1);
        CachedDataSet &rows = *dialog.rows();
        ASSERT_TRUE(rows.setData(rows.index(0, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("门店")));
        if (GetParam() == Engine::SQLite) {
            enterText(dialog.findChild<QLineEdit *>(QStringLiteral("DBName1")), QStringLiteral("shop"));
        } else {
            const ConnectionSpec server = *testsupport::postgresServer();
            ASSERT_TRUE(rows.setData(rows.index(0, rows.fieldIndex(RegistryRows::kServerFlag)), QStringLiteral("T")));
            QCoreApplication::processEvents();
            m_serverDatabase = QStringLiteral("e2e_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
            enterText(dialog.findChild<QLineEdit *>(QStringLiteral("ServerName")),
                      (server.host.isEmpty() ? QStringLiteral("127.0.0.1") : server.host) + u',' + QString::number(server.port));
            enterText(dialog.findChild<QLineEdit *>(QStringLiteral("DBName2")), m_serverDatabase);
            enterText(dialog.findChild<QLineEdit *>(QStringLiteral("UserID")), server.user);
            enterText(dialog.findChild<QLineEdit *>(QStringLiteral("UserPass")), server.password);
            ASSERT_EQ(dialog.rowAt(0).dbType, 1);
        }
        ASSERT_TRUE(rows.setData(rows.index(0, rows.fieldIndex(RegistryRows::kDefaultFlag)), QStringLiteral("T")));
        QCoreApplication::processEvents();
        messages.replies = {MsgYes, MsgYes};
        ASSERT_TRUE(dialog.createDatabase(false)) << messages.lastText().toStdString();
        messages.replies.clear();
    }

    // The login dialog, then the main window with every form joined to its menu item.
    void logIn(const QString &name, const QString &password)
    {
        window.reset();
        LoginDialog login(*dm);
        login.loginName()->setCurrentText(name);
        login.password()->setText(password);
        login.logIn();
        ASSERT_EQ(login.result(), QDialog::Accepted) << messages.lastText().toStdString();
        window = std::make_unique<MainWindow>(*dm);
        registerForms(*window, *dm);
        window->applyMenuRights();
        window->resize(1280, 900);
        window->show();
    }

    template <typename Form>
    Form *openFromMenu(const QString &item)
    {
        QAction *action = window->action(item);
        EXPECT_NE(action, nullptr) << item.toStdString();
        if (!action)
            return nullptr;
        EXPECT_TRUE(action->isEnabled()) << item.toStdString();
        action->trigger();
        QMdiSubWindow *child = window->openChild(item);
        EXPECT_NE(child, nullptr) << item.toStdString();
        return child ? qobject_cast<Form *>(child->widget()) : nullptr;
    }

    // Master data: the partners and the employee through their forms; warehouses, goods, the carton's
    // split, the employee's rights (warehouse 01 only) and the company's name on paper as stored rows.
    void enterMasterData()
    {
        m_supplier = addPartnerThroughForm(*window, messages, 1, QStringLiteral("甲供应商"));
        m_customer = addPartnerThroughForm(*window, messages, 2, QStringLiteral("乙客户"));
        ASSERT_FALSE(m_supplier.isEmpty());
        ASSERT_FALSE(m_customer.isEmpty());
        const AddedEmployee employee = addEmployeeThroughForm(*window, messages, QStringLiteral("李四"));
        m_employee = employee.code;
        m_employeeLogin = employee.login;
        ASSERT_EQ(m_employeeLogin, QStringLiteral("LS"));
        Database &db = dm->main();
        db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('01', '主仓库', 1, 'T'), ('02', '分仓库', 1, 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) VALUES "
                               "('G1', '6900000000101', '可乐', '瓶', 0, 4, 'M', 'T', 'KL', '01'), "
                               "('G2', '6900000000102', '啤酒', '瓶', 0, 5, 'A', 'T', 'PJ', '01'), "
                               "('C1', '6900000000103', '啤酒整箱', '箱', 0, 50, 'A', 'T', 'PJZX', '01')"));
        db.exec(QStringLiteral("INSERT INTO SP_SPLIT (SPBM, SPLIT_SPBM, SPMC, JLDW, SPLIT_NUM, CBBL, XH) "
                               "VALUES ('C1', 'G2', '啤酒', '瓶', 12, 100, 1)"));
        db.exec(QStringLiteral("UPDATE BM_YG SET QX_CD = ?, QX_DJ = ?, QX_CK = ?, MRCK = '01' WHERE BM = ?"),
                {QStringLiteral("'YW','BB','CK_CKD','KC_KCMXB','KC_KCFX','KC_TZ'"), QStringLiteral("'CKD1','CKD2'"),
                 QStringLiteral("'01'"), m_employee});
        db.exec(QStringLiteral("UPDATE GG_XTBL SET DWMC = ?, DWJC = ?, DZ = ?, DH = ?"),
                {QStringLiteral("示范商店有限公司"), QStringLiteral("示范店"), QStringLiteral("中山路1号"), QStringLiteral("88886666")});
    }

    // A new document of the form's kind, its number given by the program.
    void startNew(DocumentForm *form)
    {
        form->action(QStringLiteral("new"))->trigger();
        ASSERT_EQ(form->session().state(), DocumentState::New) << messages.lastText().toStdString();
    }
    void audit(DocumentForm *form)
    {
        form->action(QStringLiteral("audit"))->trigger();
        ASSERT_TRUE(form->session().isAudited()) << messages.lastText().toStdString();
    }
    void setPartner(DocumentForm *form, const QString &code)
    {
        auto *partner = form->findChild<QLineEdit *>(QStringLiteral("partnerCode"));
        ASSERT_NE(partner, nullptr);
        enterText(partner, code);
    }
    // A goods line typed on the empty last line, or on a new one the grid appends below the others.
    void typeLine(DocumentForm *form, const QString &goods, const QString &quantity, const QString &price = {},
                  const QString &batch = {})
    {
        DocumentSession &s = form->session();
        int row = s.lines().rowCount() - 1;
        if (row < 0 || !s.lines().text(row, QStringLiteral("SPBM")).isEmpty())
            row = s.appendLine();
        ASSERT_TRUE(s.userEdit(row, QStringLiteral("SPBM"), goods)) << messages.lastText().toStdString();
        const int at = row;
        if (!batch.isEmpty()) {
            ASSERT_TRUE(s.userEdit(at, QStringLiteral("PH"), batch)) << messages.lastText().toStdString();
        }
        ASSERT_TRUE(s.userEdit(at, QStringLiteral("SL"), quantity)) << messages.lastText().toStdString();
        if (!price.isEmpty()) {
            ASSERT_TRUE(s.userEdit(at, QStringLiteral("DJ"), price)) << messages.lastText().toStdString();
        }
    }

    // 订货单: G1 10 at 2.50 and G2 20 at 3.00 from the supplier.
    void purchaseOrder()
    {
        auto *order = openFromMenu<OrderForm>(QStringLiteral("RK_DHD"));
        ASSERT_NE(order, nullptr);
        startNew(order);
        m_order = order->session().number();
        setPartner(order, m_supplier);
        typeLine(order, kCola, QStringLiteral("10"), QStringLiteral("2.5"));
        typeLine(order, kBeer, QStringLiteral("20"), QStringLiteral("3"));
        audit(order);
    }

    // 入库单 copied from the order through its reference menu; only 4 of the 10 G1 arrive.
    void stockInFromOrder()
    {
        auto *in = openFromMenu<StockInForm>(QStringLiteral("RK_RKD"));
        ASSERT_NE(in, nullptr);
        startNew(in);
        m_stockIn = in->session().number();
        setPartner(in, m_supplier);
        in->session().setWarehouse(QStringLiteral("01"));
        in->session().setStockKind(in->session().choices().kinds.value(0).code);
        auto *button = in->findChild<QToolButton *>(QStringLiteral("reference"));
        ASSERT_TRUE(button && button->menu());
        QAction *fromOrder = nullptr;
        for (QAction *action : button->menu()->actions())
            if (action->text() == QStringLiteral("订货单(&D)"))
                fromOrder = action;
        ASSERT_NE(fromOrder, nullptr);
        const QString number = m_order;
        answerModal<ReferencePickerDialog>([number](ReferencePickerDialog *picker) {
            picker->findChild<QLineEdit *>(QStringLiteral("numberPrefix"))->setText(number);
            picker->searchNumber();
            QTableView *view = picker->findChild<DataGrid *>()->view();
            view->setCurrentIndex(view->model()->index(0, 0));
            picker->choose();
        });
        fromOrder->trigger();
        CachedDataSet &lines = in->session().lines();
        ASSERT_EQ(lines.rowCount(), 2) << messages.lastText().toStdString();
        const int cola = rowOfGoods(lines, kCola);
        const int beer = rowOfGoods(lines, kBeer);
        ASSERT_GE(cola, 0);
        ASSERT_GE(beer, 0);
        EXPECT_EQ(lines.decimal(cola, QStringLiteral("SL")), Decimal(10));
        EXPECT_EQ(lines.decimal(beer, QStringLiteral("DJ")), Decimal(3));
        ASSERT_TRUE(in->session().userEdit(cola, QStringLiteral("SL"), QStringLiteral("4")));
        ASSERT_TRUE(in->session().userEdit(beer, QStringLiteral("PH"), QStringLiteral("B1")));
        audit(in);
    }

    // A second 入库单 at other prices: G1 6 at 3.00, G2 10 at 3.60 (batch B2), C1 2 cartons at 30.
    void secondStockIn()
    {
        auto *in = openFromMenu<StockInForm>(QStringLiteral("RK_RKD"));
        ASSERT_NE(in, nullptr);
        startNew(in);
        setPartner(in, m_supplier);
        in->session().setWarehouse(QStringLiteral("01"));
        in->session().setStockKind(in->session().choices().kinds.value(0).code);
        typeLine(in, kCola, QStringLiteral("6"), QStringLiteral("3"));
        typeLine(in, kBeer, QStringLiteral("10"), QStringLiteral("3.6"), QStringLiteral("B2"));
        typeLine(in, kCarton, QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("K1"));
        audit(in);
    }

    // 出库单: 25 G2 leave across B1 (20 at 3.00) and B2 (5 at 3.60), and 3 G1 at the average 2.80.
    void stockOutAcrossTwoBatches()
    {
        auto *out = openFromMenu<StockOutForm>(QStringLiteral("CK_CKD"));
        ASSERT_NE(out, nullptr);
        startNew(out);
        out->session().setWarehouse(QStringLiteral("01"));
        setPartner(out, m_customer);
        auto *kind = out->findChild<QComboBox *>(QStringLiteral("kindBox"));
        ASSERT_TRUE(kind && kind->count() > 0);
        emit kind->activated(0);
        typeLine(out, kBeer, QStringLiteral("25"));
        CachedDataSet &lines = out->session().lines();
        ASSERT_EQ(lines.rowCount(), 2);
        EXPECT_EQ(lines.text(0, QStringLiteral("PH")), QStringLiteral("B1"));
        EXPECT_EQ(lines.decimal(0, QStringLiteral("SL")), Decimal(20));
        EXPECT_EQ(lines.text(1, QStringLiteral("PH")), QStringLiteral("B2"));
        EXPECT_EQ(lines.decimal(1, QStringLiteral("SL")), Decimal(5));
        typeLine(out, kCola, QStringLiteral("3"));
        audit(out);
        m_stockOut = out->session().number();
        EXPECT_EQ(lines.decimal(0, QStringLiteral("JE")), Decimal(60));
        EXPECT_EQ(lines.decimal(1, QStringLiteral("JE")), dec("18"));
        EXPECT_EQ(lines.decimal(rowOfGoods(lines, kCola), QStringLiteral("JE")), dec("8.4"));
    }

    // 调拨单 from 01 to 02: 2 G1 and 3 G2 (of batch B2).
    void transfer()
    {
        auto *form = openFromMenu<TransferForm>(QStringLiteral("KC_DBD"));
        ASSERT_NE(form, nullptr);
        startNew(form);
        auto *source = form->findChild<QComboBox *>(QStringLiteral("sourceBox"));
        auto *target = form->findChild<QComboBox *>(QStringLiteral("targetBox"));
        ASSERT_TRUE(source && target);
        for (auto [box, code] : {std::pair{source, "01"}, std::pair{target, "02"}}) {
            const int index = box->findData(QString::fromLatin1(code));
            ASSERT_GE(index, 0) << code;
            box->setCurrentIndex(index);
            emit box->activated(index);
        }
        typeLine(form, kCola, QStringLiteral("2"));
        typeLine(form, kBeer, QStringLiteral("3"));
        EXPECT_EQ(form->session().lines().text(1, QStringLiteral("PH")), QStringLiteral("B2"));
        audit(form);
    }

    // 拆零单: one carton C1 of batch K1 becomes 12 G2 of the same batch, at the carton's cost.
    void split()
    {
        auto *form = openFromMenu<SplitForm>(QStringLiteral("KC_CLD"));
        ASSERT_NE(form, nullptr);
        startNew(form);
        enterText(form->panel()->goodsBox(), kCarton);
        EXPECT_EQ(form->panel()->batchBox()->text(), QStringLiteral("K1"));
        enterText(form->panel()->quantityBox(), QStringLiteral("1"));
        CachedDataSet &lines = form->session().lines();
        ASSERT_EQ(lines.rowCount(), 1);
        EXPECT_EQ(lines.decimal(0, QStringLiteral("SL")), Decimal(12));
        EXPECT_EQ(lines.decimal(0, QStringLiteral("JE")), Decimal(30));
        audit(form);
    }

    // The stock counted by hand after the day, per warehouse/goods/batch: quantity and amount.
    struct Expected {
        const char *warehouse, *goods, *batch;
        const char *quantity, *amount;
    };
    static inline const Expected kStockAfterTheDay[] = {
        {"01", "G1", "", "5", "14"},    {"02", "G1", "", "2", "5.6"},  {"01", "G2", "B2", "2", "7.2"},
        {"02", "G2", "B2", "3", "10.8"}, {"01", "G2", "K1", "12", "30"}, {"01", "C1", "K1", "1", "30"},
    };
    // Totals of each goods over the warehouses.
    static inline const Expected kTotalsAfterTheDay[] = {
        {"%", "G1", "", "7", "19.6"}, {"%", "G2", "", "17", "48"}, {"%", "C1", "", "1", "30"}};

    QMap<QString, std::pair<Decimal, Decimal>> currentStockShown(CurrentStockForm *form)
    {
        form->computeAction()->trigger();
        CachedDataSet &table = form->report().table();
        QMap<QString, std::pair<Decimal, Decimal>> shown;
        for (int row = 0; row < table.rowCount(); ++row) {
            if (!form->report().isGoodsRow(row))
                continue;
            const QString key = table.text(row, QStringLiteral("CKBM")) + u'/' + table.text(row, QStringLiteral("BM")) + u'/'
                                + table.text(row, QStringLiteral("PH"));
            shown.insert(key, {table.decimal(row, QStringLiteral("KCSL")), table.decimal(row, QStringLiteral("KCJE"))});
        }
        return shown;
    }

    // 货品库存明细表, 货品库存分析表 and 货品进出流水帐 agree with each other and with the hand count.
    void reportsAgree()
    {
        auto *stock = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCMXB"));
        ASSERT_NE(stock, nullptr);
        const auto shown = currentStockShown(stock);
        for (const Expected &e : kStockAfterTheDay) {
            const QString key = QStringLiteral("%1/%2/%3").arg(QLatin1String(e.warehouse), QLatin1String(e.goods), QLatin1String(e.batch));
            SCOPED_TRACE(key.toStdString());
            ASSERT_TRUE(shown.contains(key)) << QStringList(shown.keys()).join(u' ').toStdString();
            EXPECT_EQ(shown.value(key).first, dec(e.quantity));
            EXPECT_EQ(shown.value(key).second, dec(e.amount));
        }
        EXPECT_EQ(shown.size(), int(std::size(kStockAfterTheDay))) << QStringList(shown.keys()).join(u' ').toStdString();

        auto *analysis = openFromMenu<StockAnalysisForm>(QStringLiteral("KC_KCFX"));
        ASSERT_NE(analysis, nullptr);
        analysis->computeAction()->trigger();
        CachedDataSet *table = analysis->grid()->dataSet();
        for (const Expected &e : kTotalsAfterTheDay) {
            SCOPED_TRACE(e.goods);
            const int row = rowOfGoods(*table, QString::fromLatin1(e.goods));
            ASSERT_GE(row, 0);
            EXPECT_EQ(table->decimal(row, QStringLiteral("QCSL")), Decimal(0));
            EXPECT_EQ(table->decimal(row, QStringLiteral("JCSL")), dec(e.quantity));
            EXPECT_EQ(table->decimal(row, QStringLiteral("JCJE")), dec(e.amount));
            // The analysis's own closing stock is the stock table's: no difference shows.
            EXPECT_EQ(table->decimal(row, QStringLiteral("KCCY")), Decimal(0));
        }

        auto *ledger = openFromMenu<GoodsLedgerForm>(QStringLiteral("KC_TZ"));
        ASSERT_NE(ledger, nullptr);
        for (const Expected &e : kTotalsAfterTheDay) {
            SCOPED_TRACE(e.goods);
            ledger->openGoods(QString::fromLatin1(e.goods), QStringLiteral("%"));
            CachedDataSet *lines = ledger->grid()->dataSet();
            ASSERT_GE(lines->rowCount(), 2);
            const int last = lines->rowCount() - 2;  // the row before 合  计
            EXPECT_EQ(lines->decimal(last, QStringLiteral("JCSL")), dec(e.quantity));
            EXPECT_EQ(lines->text(lines->rowCount() - 1, QStringLiteral("LX")), QStringLiteral("合  计"));
        }
    }

    // The employee of warehouse 01 sees neither warehouse 02 nor its stock.
    void employeeSeesOnlyTheirWarehouse()
    {
        logIn(m_employeeLogin, QString());
        auto *stock = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCMXB"));
        ASSERT_NE(stock, nullptr);
        const auto shown = currentStockShown(stock);
        EXPECT_FALSE(shown.isEmpty());
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            EXPECT_TRUE(it.key().startsWith(QStringLiteral("01/"))) << it.key().toStdString();
        for (QComboBox *box : stock->findChildren<QComboBox *>())
            EXPECT_LT(box->findData(QStringLiteral("02")), 0) << "a warehouse choice of the report offers 02";

        auto *analysis = openFromMenu<StockAnalysisForm>(QStringLiteral("KC_KCFX"));
        ASSERT_NE(analysis, nullptr);
        analysis->computeAction()->trigger();
        const int cola = rowOfGoods(*analysis->grid()->dataSet(), kCola);
        ASSERT_GE(cola, 0);
        EXPECT_EQ(analysis->grid()->dataSet()->decimal(cola, QStringLiteral("JCSL")), Decimal(5));

        auto *out = openFromMenu<StockOutForm>(QStringLiteral("CK_CKD"));
        ASSERT_NE(out, nullptr);
        startNew(out);
        auto *warehouses = out->findChild<QComboBox *>(QStringLiteral("warehouseBox"));
        ASSERT_NE(warehouses, nullptr);
        EXPECT_EQ(warehouses->count(), 1);
        EXPECT_EQ(warehouses->itemData(0).toString(), QStringLiteral("01"));
        messages.replies = {MsgNo};  // leaving the new document unsaved
        window->openChild(QStringLiteral("CK_CKD"))->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        messages.replies.clear();
    }

    // 导出 of the current stock to a workbook, read back.
    void exportReportToExcel()
    {
        auto *stock = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCMXB"));
        ASSERT_NE(stock, nullptr);
        stock->computeAction()->trigger();
        const QString file = QDir(home.path()).filePath(QStringLiteral("库存.xlsx"));
        answerModal<QFileDialog>([file](QFileDialog *dialog) {
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        });
        stock->exportTable();
        ASSERT_TRUE(QFile::exists(file)) << messages.lastText().toStdString();
        const SheetData sheet = readSheet(file);
        QStringList cells;
        for (const QVariantList &row : sheet.rows)
            for (const QVariant &cell : row)
                cells << cell.toString();
        cells << sheet.columns;
        for (const char *text : {"可乐", "啤酒", "啤酒整箱", "G1", "B2", "K1"})
            EXPECT_TRUE(cells.contains(QString::fromUtf8(text))) << text;
    }

    // 打印 of the stock-out, from its preview onto a PDF file.
    void printDocumentToPdf()
    {
        auto *out = openFromMenu<StockOutForm>(QStringLiteral("CK_CKD"));
        ASSERT_NE(out, nullptr);
        enterText(out->numberBox(), m_stockOut);
        out->numberBox()->setFocus();
        QMetaObject::invokeMethod(out->numberBox(), "returnPressed");
        ASSERT_TRUE(out->session().isAudited()) << messages.lastText().toStdString();
        const QString pdf = QDir(home.path()).filePath(QStringLiteral("出库单.pdf"));
        sharedPrinter().setOutputFormat(QPrinter::PdfFormat);
        sharedPrinter().setOutputFileName(pdf);
        // The print format decides between the preview, printed from, and printing at once.
        answerModal<QPrintPreviewDialog>([](QPrintPreviewDialog *dialog) {
            dialog->findChild<QPrintPreviewWidget *>()->print();
            dialog->accept();
        });
        messages.messages.clear();
        out->action(QStringLiteral("print"))->trigger();
        sharedPrinter().setOutputFileName({});
        ASSERT_TRUE(QFile::exists(pdf)) << messages.lastText().toStdString();
        const QString text = pdfText(pdf);
        for (const char *shown : {"示范店出库单", "仓库：主仓库", "往来单位：乙客户", "G2", "啤酒", "可乐", "￥86.40"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    }

    // 数据备份, a change, 数据恢复: the backup's state is back.
    void backUpChangeAndRestore()
    {
        logIn(QStringLiteral("admin"), QStringLiteral("806"));
        answerModal<BackupDialog>([](BackupDialog *dialog) { EXPECT_TRUE(dialog->backUp()); });
        window->action(QStringLiteral("XT_Backup"))->trigger();
        const auto colaStock = [this] {
            return Decimal::fromText(
                dm->main().scalar(QStringLiteral("SELECT SUM(KCSL) FROM KC_KCDTB WHERE SPBM = 'G1'")).toString());
        };
        ASSERT_EQ(colaStock(), Decimal(7));

        // The change: the rest of the ordered G1 arrives.
        auto *in = openFromMenu<StockInForm>(QStringLiteral("RK_RKD"));
        ASSERT_NE(in, nullptr);
        startNew(in);
        setPartner(in, m_supplier);
        in->session().setWarehouse(QStringLiteral("01"));
        in->session().setStockKind(in->session().choices().kinds.value(0).code);
        typeLine(in, kCola, QStringLiteral("6"), QStringLiteral("2.5"));
        audit(in);
        const QString changed = in->session().number();
        ASSERT_EQ(colaStock(), Decimal(13));

        messages.replies = {MsgYes, MsgYes, MsgYes};
        answerModal<RestoreDialog>([this](RestoreDialog *dialog) {
            ASSERT_EQ(dialog->log().rowCount(), 1);
            dialog->log().setSelected(dm->main(), 0, true);
            dialog->file()->setText(dialog->log().file(0));
            EXPECT_TRUE(dialog->restore());
        });
        window->action(QStringLiteral("XT_Restore"))->trigger();
        messages.replies.clear();
        EXPECT_EQ(colaStock(), Decimal(7)) << messages.lastText().toStdString();
        EXPECT_EQ(dm->main().scalar(QStringLiteral("SELECT COUNT(*) FROM RKD_ZB WHERE ID = ?"), {changed}).toInt(), 0);
        EXPECT_EQ(dm->main().scalar(QStringLiteral("SELECT COUNT(*) FROM RKD_ZB WHERE ID = ?"), {m_stockIn}).toInt(), 1);
    }

    QTemporaryDir home;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    std::unique_ptr<DataModule> dm = std::make_unique<DataModule>(home.path(), messages, launcher);
    std::unique_ptr<MainWindow> window;
    QString m_serverDatabase;
    QString m_supplier, m_customer, m_employee, m_employeeLogin;
    QString m_order, m_stockIn, m_stockOut;
};

TEST_P(WorkingDayTest, AShopsDayAddsUpInEveryReport)
{
    ASSERT_NO_FATAL_FAILURE(createAccountSet());
    ASSERT_NO_FATAL_FAILURE(logIn(QStringLiteral("admin"), QStringLiteral("806")));
    ASSERT_NO_FATAL_FAILURE(enterMasterData());
    ASSERT_NO_FATAL_FAILURE(logIn(QStringLiteral("admin"), QStringLiteral("806")));
    ASSERT_NO_FATAL_FAILURE(purchaseOrder());
    ASSERT_NO_FATAL_FAILURE(stockInFromOrder());
    ASSERT_NO_FATAL_FAILURE(secondStockIn());
    ASSERT_NO_FATAL_FAILURE(stockOutAcrossTwoBatches());
    ASSERT_NO_FATAL_FAILURE(transfer());
    // The stocktake with a difference joins here, before the split, once the program has its form;
    // the hand-counted stock below then changes by its difference.
    ASSERT_NO_FATAL_FAILURE(split());
    ASSERT_NO_FATAL_FAILURE(reportsAgree());
    ASSERT_NO_FATAL_FAILURE(exportReportToExcel());
    ASSERT_NO_FATAL_FAILURE(printDocumentToPdf());
    ASSERT_NO_FATAL_FAILURE(employeeSeesOnlyTheirWarehouse());
    ASSERT_NO_FATAL_FAILURE(backUpChangeAndRestore());
}

INSTANTIATE_TEST_SUITE_P(Engines, WorkingDayTest, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         ::testsupport::engineName);

} // namespace
