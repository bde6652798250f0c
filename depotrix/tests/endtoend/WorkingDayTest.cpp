#include "depotrix/accounts/ui/BackupDialog.h"
#include "depotrix/accounts/ui/RestoreDialog.h"
#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/documents/ui/GoodsHeaderPanel.h"
#include "depotrix/documents/ui/OrderForm.h"
#include "depotrix/documents/ui/ReferencePickerDialog.h"
#include "depotrix/documents/ui/SplitForm.h"
#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/documents/ui/StockOutForm.h"
#include "depotrix/documents/ui/StocktakeForm.h"
#include "depotrix/documents/ui/TransferForm.h"
#include "depotrix/masterdata/ui/GoodsStockPickerDialog.h"
#include "depotrix/reports/ui/ConditionDialog.h"
#include "depotrix/reports/ui/CurrentStockForm.h"
#include "depotrix/reports/ui/GoodsLedgerForm.h"
#include "depotrix/reports/ui/MovementReportForm.h"
#include "depotrix/reports/ui/StockAnalysisForm.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/excel/SheetReader.h"
#include "depotrix/shell/tests/PdfText.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"
#include "depotrix/tests/endtoend/AccountSetSteps.h"
#include "depotrix/tests/endtoend/MasterDataSteps.h"
#include "depotrix/tests/endtoend/ModalAnswer.h"

#include "common/PostgresAdmin.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>

namespace {

Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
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

// The document forms the employee of warehouse 01 works with.
const char *const kDocumentItems[] = {"RK_RKD", "CK_CKD", "KC_DBD", "KC_CLD", "KC_PDD"};

// Every report with a warehouse choice or warehouse rows; `showsRows`: the employee's warehouse has
// rows in it after the day on the report's first choices (the transfer detail wants a side chosen,
// the goods analyses a goods item). The document search is walked through kind by kind below.
struct WarehouseReport {
    const char *item;
    bool showsRows;
};
const WarehouseReport kWarehouseReports[] = {
    {"KC_KCMXB", true}, {"KC_KCHZB", true},  {"KC_KCFX", true}, {"KC_ZJBDB", true}, {"KC_TZ", false},
    {"KC_KCBJ", false}, {"KC_DBMXB", false}, {"RK_HZB", true},  {"RK_MXB", true},   {"RK_LSZ", true},
    {"CK_HZB", true},   {"CK_MXB", true},    {"CK_LSZ", true},  {"RK_JJFX", false}, {"CK_LXB", false},
};

const QString kOtherWarehouse = QStringLiteral("02");
const QString kOtherWarehouseName = QStringLiteral("分仓库");
const QString kOwnWarehouseName = QStringLiteral("主仓库");

// No box under `parent` names warehouse 02, and a warehouse choice (a box offering 主仓库) has no 02
// among its codes either. Returns how many warehouse choices there were.
int expectNoChoiceOfTheOtherWarehouse(const QWidget *parent)
{
    int warehouseChoices = 0;
    for (const QComboBox *box : parent->findChildren<QComboBox *>()) {
        bool offersOwn = false;
        for (int i = 0; i < box->count(); ++i) {
            EXPECT_FALSE(box->itemText(i).contains(kOtherWarehouseName)) << box->objectName().toStdString();
            offersOwn = offersOwn || box->itemText(i).contains(kOwnWarehouseName);
        }
        if (offersOwn) {
            ++warehouseChoices;
            EXPECT_LT(box->findData(kOtherWarehouse), 0) << box->objectName().toStdString();
        }
    }
    return warehouseChoices;
}

// No computed row is one of warehouse 02 or names it. A transfer is the employee's when either side
// is warehouse 01; the other side may then be 02.
void expectNoRowOfTheOtherWarehouse(const CachedDataSet &table)
{
    const auto sideIsOwn = [&table](int row, const char *side) {
        const QString code = QString::fromLatin1(side) + QStringLiteral("CKBM");
        const QString name = QString::fromLatin1(side) + QStringLiteral("CKMC");
        return (table.hasField(code) && table.text(row, code).trimmed() == QStringLiteral("01"))
               || (table.hasField(name) && table.text(row, name).trimmed() == kOwnWarehouseName);
    };
    const bool transfers = (table.hasField(QStringLiteral("DCCKBM")) || table.hasField(QStringLiteral("DCCKMC")))
                           && (table.hasField(QStringLiteral("DRCKBM")) || table.hasField(QStringLiteral("DRCKMC")));
    for (int row = 0; row < table.rowCount(); ++row) {
        if (transfers && (sideIsOwn(row, "DC") || sideIsOwn(row, "DR")))
            continue;
        for (int f = 0; f < table.fieldCount(); ++f) {
            const QString name = table.field(f).name;
            const QString text = table.text(row, name);
            if (name.endsWith(QStringLiteral("CKBM"), Qt::CaseInsensitive)) {
                EXPECT_NE(text.trimmed(), kOtherWarehouse) << name.toStdString() << " of row " << row;
            }
            EXPECT_FALSE(text.contains(kOtherWarehouseName)) << name.toStdString() << " of row " << row;
        }
    }
}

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

    void createAccountSet() { createAccountSetThroughRegistry(*dm, messages, GetParam(), m_serverDatabase); }

    void logIn(const QString &name, const QString &password, const QString &firstPassword = {})
    {
        window.reset();
        window = logInThroughDialog(*dm, messages, name, password, firstPassword);
        ASSERT_NE(window, nullptr);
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

    // Master data through the forms a user fills in, in the order they depend on each other: the
    // company on paper, warehouses, goods, partners, the employee of warehouse 01 and his rights.
    void enterMasterData()
    {
        ASSERT_TRUE(enterCompanyThroughOptions(*window, messages,
                                               {QStringLiteral("示范商店有限公司"), QStringLiteral("示范店"),
                                                QStringLiteral("中山路1号"), QStringLiteral("88886666")}));
        ASSERT_EQ(addWarehousesThroughForm(*window, messages, {QStringLiteral("主仓库"), QStringLiteral("分仓库")}),
                  QStringList({QStringLiteral("01"), QStringLiteral("02")}));
        // A goods item's unit comes from the unit list a new account set is given (个, 箱 among them).
        ASSERT_TRUE(addGoodsThroughForm(*window, messages,
                                        {{kCola, QStringLiteral("6900000000101"), QStringLiteral("可乐"),
                                          QStringLiteral("个"), QStringLiteral("4"), QStringLiteral("M")},
                                         {kBeer, QStringLiteral("6900000000102"), QStringLiteral("啤酒"),
                                          QStringLiteral("个"), QStringLiteral("5"), QStringLiteral("A")},
                                         {kCarton, QStringLiteral("6900000000103"), QStringLiteral("啤酒整箱"),
                                          QStringLiteral("箱"), QStringLiteral("50"), QStringLiteral("A")}}));
        m_supplier = addPartnerThroughForm(*window, messages, 1, QStringLiteral("甲供应商"));
        m_customer = addPartnerThroughForm(*window, messages, 2, QStringLiteral("乙客户"));
        ASSERT_FALSE(m_supplier.isEmpty());
        ASSERT_FALSE(m_customer.isEmpty());
        const AddedEmployee employee = addEmployeeThroughForm(*window, messages, QStringLiteral("李四"),
                                                              QStringLiteral("01"));
        m_employee = employee.code;
        m_employeeLogin = employee.login;
        ASSERT_EQ(m_employeeLogin, QStringLiteral("LS"));
        ASSERT_TRUE(grantRightsThroughEditor(*window, messages, m_employee, employeeRights()));
    }

    // The employee of warehouse 01 works with its documents and reads every report that has a warehouse.
    static GrantedRights employeeRights()
    {
        GrantedRights rights;
        for (const char *item : kDocumentItems)
            rights.menuItems << QString::fromLatin1(item);
        for (const WarehouseReport &report : kWarehouseReports)
            rights.menuItems << QString::fromLatin1(report.item);
        rights.menuItems << QStringLiteral("CX_FindDJ");
        for (const char *kind : {"入库单", "出库单", "调拨单", "拆零单", "盘点单"})
            rights.documents.append({QString::fromUtf8(kind), {1, 2}});
        rights.warehouses = {QStringLiteral("01")};
        return rights;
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
            row = s.lineEntry().appendLine();
        ASSERT_TRUE(s.lineEntry().userEdit(row, QStringLiteral("SPBM"), goods)) << messages.lastText().toStdString();
        const int at = row;
        if (!batch.isEmpty()) {
            ASSERT_TRUE(s.lineEntry().userEdit(at, QStringLiteral("PH"), batch)) << messages.lastText().toStdString();
        }
        ASSERT_TRUE(s.lineEntry().userEdit(at, QStringLiteral("SL"), quantity)) << messages.lastText().toStdString();
        if (!price.isEmpty()) {
            ASSERT_TRUE(s.lineEntry().userEdit(at, QStringLiteral("DJ"), price)) << messages.lastText().toStdString();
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
        ASSERT_TRUE(in->session().lineEntry().userEdit(cola, QStringLiteral("SL"), QStringLiteral("4")));
        ASSERT_TRUE(in->session().lineEntry().userEdit(beer, QStringLiteral("PH"), QStringLiteral("B1")));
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

    // 盘点单 of warehouse 01 from its book stock: one G1 is missing, batch B2 has one G2 more than the
    // book. Only these two counted lines are selected and posted, at the rows' average costs.
    void stocktakeWithADifference()
    {
        auto *form = openFromMenu<StocktakeForm>(QStringLiteral("KC_PDD"));
        ASSERT_NE(form, nullptr);
        startNew(form);
        form->session().setWarehouse(QStringLiteral("01"));
        form->findChild<QPushButton *>(QStringLiteral("fromStock"))->click();
        CachedDataSet &lines = form->session().lines();
        const int cola = rowOfGoods(lines, kCola);
        int beer = -1;
        for (int r = 0; r < lines.rowCount(); ++r)
            if (lines.text(r, QStringLiteral("SPBM")) == kBeer
                && lines.text(r, QStringLiteral("PH")) == QStringLiteral("B2"))
                beer = r;
        ASSERT_GE(cola, 0) << messages.lastText().toStdString();
        ASSERT_GE(beer, 0) << messages.lastText().toStdString();
        EXPECT_EQ(lines.decimal(cola, QStringLiteral("ZMSL")), Decimal(5));
        EXPECT_EQ(lines.decimal(beer, QStringLiteral("ZMSL")), Decimal(2));
        ASSERT_TRUE(form->session().lineEntry().userEdit(cola, QStringLiteral("SPSL"), QStringLiteral("4")));
        ASSERT_TRUE(form->session().lineEntry().userEdit(beer, QStringLiteral("SPSL"), QStringLiteral("3")));
        EXPECT_EQ(lines.decimal(cola, QStringLiteral("SL")), Decimal(-1));
        EXPECT_EQ(lines.decimal(cola, QStringLiteral("JE")), dec("-2.8"));
        EXPECT_EQ(lines.decimal(beer, QStringLiteral("SL")), Decimal(1));
        EXPECT_EQ(lines.decimal(beer, QStringLiteral("JE")), dec("3.6"));
        audit(form);
        EXPECT_EQ(lines.rowCount(), 2) << "only the counted lines are kept";
    }

    // 拆零单: one carton C1 of batch K1 becomes 12 G2 of the same batch, at the carton's cost. The
    // carton has no split definition yet: the form's "定义" gives it one; the document that found none
    // is left unsaved and a new one started, which builds its lines from the definition.
    void split()
    {
        auto *form = openFromMenu<SplitForm>(QStringLiteral("KC_CLD"));
        ASSERT_NE(form, nullptr);
        startNew(form);
        enterText(form->panel()->goodsBox(), kCarton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("该货品无拆零信息！"));
        answerSplitDefinition(messages, kBeer, QStringLiteral("12"));
        form->action(QStringLiteral("definition"))->trigger();
        messages.replies = {MsgNo}; // leaving the document without lines unsaved
        startNew(form);
        messages.replies.clear();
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
    //   G1 (moving average): in 4 x 2.50 + 6 x 3.00 = 10 for 28.00 (average 2.80); out 3 x 2.80 = 8.40
    //     leaves 7 for 19.60; 2 x 2.80 = 5.60 go to 02, leaving 5 for 14.00 in 01; the stocktake's
    //     missing one at 2.80 leaves 4 for 11.20 in 01.
    //   G2 B1: in 20 x 3.00, out 20: nothing left.
    //   G2 B2: in 10 x 3.60 = 36.00; out 5 (18.00) leaves 5 for 18.00; 3 (10.80) go to 02, leaving 2
    //     for 7.20 in 01; the stocktake's extra one at 3.60 makes 3 for 10.80 in 01.
    //   C1 K1: in 2 x 30.00; one carton split leaves 1 for 30.00 and makes 12 G2 of K1 for 30.00.
    struct Expected {
        const char *warehouse, *goods, *batch;
        const char *quantity, *amount;
    };
    static inline const Expected kStockAfterTheDay[] = {
        {"01", "G1", "", "4", "11.2"},   {"02", "G1", "", "2", "5.6"},   {"01", "G2", "B2", "3", "10.8"},
        {"02", "G2", "B2", "3", "10.8"}, {"01", "G2", "K1", "12", "30"}, {"01", "C1", "K1", "1", "30"},
    };
    // Totals of each goods over the warehouses: G1 4 + 2 for 11.20 + 5.60; G2 3 + 3 + 12 for
    // 10.80 + 10.80 + 30.00; C1 the one carton left.
    static inline const Expected kTotalsAfterTheDay[] = {
        {"%", "G1", "", "6", "16.8"}, {"%", "G2", "", "18", "51.6"}, {"%", "C1", "", "1", "30"}};

    QMap<QString, std::pair<Decimal, Decimal>> currentStockShown(CurrentStockForm *form)
    {
        form->computeAction()->trigger();
        CachedDataSet &table = form->report().table();
        QMap<QString, std::pair<Decimal, Decimal>> shown;
        for (int row = 0; row < table.rowCount(); ++row) {
            if (!form->report().isGoodsRow(row))
                continue;
            const QString key = table.text(row, QStringLiteral("CKBM")) + u'/' + table.text(row, QStringLiteral("BM"))
                                + u'/' + table.text(row, QStringLiteral("PH"));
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
            const QString key = QStringLiteral("%1/%2/%3")
                                    .arg(QLatin1String(e.warehouse), QLatin1String(e.goods), QLatin1String(e.batch));
            SCOPED_TRACE(key.toStdString());
            ASSERT_TRUE(shown.contains(key)) << QStringList(shown.keys()).join(u' ').toStdString();
            EXPECT_EQ(shown.value(key).first, dec(e.quantity));
            EXPECT_EQ(shown.value(key).second, dec(e.amount));
        }
        EXPECT_EQ(shown.size(), int(std::size(kStockAfterTheDay)))
            << QStringList(shown.keys()).join(u' ').toStdString();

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

        movementsAgree();

        auto *ledger = openFromMenu<GoodsLedgerForm>(QStringLiteral("KC_TZ"));
        ASSERT_NE(ledger, nullptr);
        for (const Expected &e : kTotalsAfterTheDay) {
            SCOPED_TRACE(e.goods);
            ledger->openGoods(QString::fromLatin1(e.goods), QStringLiteral("%"));
            CachedDataSet *lines = ledger->grid()->dataSet();
            ASSERT_GE(lines->rowCount(), 2);
            const int last = lines->rowCount() - 2; // the row before 合  计
            EXPECT_EQ(lines->decimal(last, QStringLiteral("JCSL")), dec(e.quantity));
            EXPECT_EQ(lines->text(lines->rowCount() - 1, QStringLiteral("LX")), QStringLiteral("合  计"));
        }
    }

    // 货品增减变动表 over both warehouses, by quantity and by amount: each movement of the day in its
    // column, the transfer both out of 01 and into 02, and every row's closing figure its opening plus
    // its increases less its decreases. Columns not named are empty.
    void movementsAgree()
    {
        struct Movements {
            const char *goods;
            std::initializer_list<std::pair<const char *, const char *>> columns;
        };
        const Movements quantities[] = {
            {"G1", {{"RK", "10"}, {"DR", "2"}, {"CK", "3"}, {"DC", "2"}, {"PK", "1"}, {"QM", "6"}}},
            {"G2", {{"RK", "30"}, {"DR", "3"}, {"PY", "1"}, {"CR", "12"}, {"CK", "25"}, {"DC", "3"}, {"QM", "18"}}},
            {"C1", {{"RK", "2"}, {"CC", "1"}, {"QM", "1"}}},
        };
        const Movements amounts[] = {
            {"G1", {{"RK", "28"}, {"DR", "5.6"}, {"CK", "8.4"}, {"DC", "5.6"}, {"PK", "2.8"}, {"QM", "16.8"}}},
            {"G2",
             {{"RK", "96"}, {"DR", "10.8"}, {"PY", "3.6"}, {"CR", "30"}, {"CK", "78"}, {"DC", "10.8"}, {"QM", "51.6"}}},
            {"C1", {{"RK", "60"}, {"CC", "30"}, {"QM", "30"}}},
        };
        auto *form = openFromMenu<MovementReportForm>(QStringLiteral("KC_ZJBDB"));
        ASSERT_NE(form, nullptr);
        for (const auto &[mode, expected] : {std::pair{MovementMode::Quantity, std::span<const Movements>(quantities)},
                                             std::pair{MovementMode::Amount, std::span<const Movements>(amounts)}}) {
            SCOPED_TRACE(movementModeText(mode).toStdString());
            form->modeChoice()->button(int(mode))->click();
            form->computeAction()->trigger();
            const CachedDataSet &table = form->report().table();
            static const char *const increases[] = {"RK", "DR", "PY", "CR", "ZR"};
            static const char *const decreases[] = {"CK", "DC", "PK", "CC", "ZC"};
            for (const Movements &m : expected) {
                SCOPED_TRACE(m.goods);
                const int row = rowOfGoods(table, QString::fromLatin1(m.goods));
                ASSERT_GE(row, 0);
                EXPECT_EQ(table.decimal(row, QStringLiteral("QC")), Decimal(0));
                Decimal balance = table.decimal(row, QStringLiteral("QC"));
                for (const char *column : increases)
                    balance += table.decimal(row, QString::fromLatin1(column));
                for (const char *column : decreases)
                    balance -= table.decimal(row, QString::fromLatin1(column));
                EXPECT_EQ(balance, table.decimal(row, QStringLiteral("QM")));
                const auto named = [&m](const char *column) {
                    for (const auto &[name, value] : m.columns)
                        if (qstrcmp(name, column) == 0)
                            return dec(value);
                    return Decimal(0);
                };
                for (const auto &columns : {std::span(increases), std::span(decreases)})
                    for (const char *column : columns)
                        EXPECT_EQ(table.decimal(row, QString::fromLatin1(column)), named(column)) << column;
                EXPECT_EQ(table.decimal(row, QStringLiteral("QM")), named("QM"));
            }
        }
    }

    // The employee of warehouse 01 sees neither warehouse 02 nor its stock: in no warehouse choice of
    // a document, a report or a report's conditions, and in no computed row.
    void employeeSeesOnlyTheirWarehouse()
    {
        // A new employee has no password: he sets one at his first login.
        logIn(m_employeeLogin, QString(), QStringLiteral("ls2026"));
        for (const char *item : kDocumentItems) {
            SCOPED_TRACE(item);
            auto *form = openFromMenu<DocumentForm>(QString::fromLatin1(item));
            ASSERT_NE(form, nullptr);
            startNew(form);
            expectNoChoiceOfTheOtherWarehouse(form);
            const QList<QComboBox *> boxes = form->findChildren<QComboBox *>();
            EXPECT_TRUE(std::any_of(boxes.cbegin(), boxes.cend(), [](const QComboBox *box) {
                return box->count() == 1 && box->itemData(0).toString() == QStringLiteral("01");
            })) << "the document's warehouse choice offers 01 alone";
            if (qstrcmp(item, "CK_CKD") == 0)
                expectThePickerShowsTheOwnStock(form);
            messages.replies = {MsgNo}; // leaving the new document unsaved
            window->openChild(QString::fromLatin1(item))->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            messages.replies.clear();
        }

        for (const WarehouseReport &report : kWarehouseReports) {
            SCOPED_TRACE(report.item);
            auto *form = openFromMenu<ReportForm>(QString::fromLatin1(report.item));
            ASSERT_NE(form, nullptr);
            EXPECT_GT(expectNoChoiceOfTheOtherWarehouse(form), 0) << "the report has a warehouse choice";
            if (auto *conditions = form->findChild<QAction *>(QStringLiteral("tbTJ")))
                expectNoConditionOfTheOtherWarehouse(conditions);
            form->computeAction()->trigger();
            const CachedDataSet &table = *form->grid()->dataSet();
            expectNoRowOfTheOtherWarehouse(table);
            if (report.showsRows) {
                EXPECT_GT(table.rowCount(), 0) << messages.lastText().toStdString();
            }
        }

        // 业务单据查找, kind by kind: the employee's kinds list only documents of warehouse 01.
        auto *search = openFromMenu<ReportForm>(QStringLiteral("CX_FindDJ"));
        ASSERT_NE(search, nullptr);
        QComboBox *kinds = nullptr;
        for (QComboBox *box : search->findChildren<QComboBox *>())
            if (box->findText(QStringLiteral("入库单")) >= 0)
                kinds = box;
        ASSERT_NE(kinds, nullptr);
        for (const char *kind : {"入库单", "出库单", "调拨单", "拆零单", "盘点单"}) {
            SCOPED_TRACE(kind);
            const int index = kinds->findText(QString::fromUtf8(kind));
            ASSERT_GE(index, 0);
            kinds->setCurrentIndex(index);
            expectNoChoiceOfTheOtherWarehouse(search);
            expectNoConditionOfTheOtherWarehouse(search->findChild<QAction *>(QStringLiteral("tbTJ")));
            search->computeAction()->trigger();
            expectNoRowOfTheOtherWarehouse(*search->grid()->dataSet());
        }
        kinds->setCurrentIndex(kinds->findText(QStringLiteral("入库单")));
        search->computeAction()->trigger();
        EXPECT_EQ(search->grid()->dataSet()->rowCount(), 2) << "the two stock-ins of the day";

        // The warehouse's own figures: G1 is 4 in 01 (6 in both).
        auto *stock = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCMXB"));
        ASSERT_NE(stock, nullptr);
        const auto shown = currentStockShown(stock);
        EXPECT_FALSE(shown.isEmpty());
        for (auto it = shown.cbegin(); it != shown.cend(); ++it)
            EXPECT_TRUE(it.key().startsWith(QStringLiteral("01/"))) << it.key().toStdString();
        auto *analysis = openFromMenu<StockAnalysisForm>(QStringLiteral("KC_KCFX"));
        ASSERT_NE(analysis, nullptr);
        analysis->computeAction()->trigger();
        const int cola = rowOfGoods(*analysis->grid()->dataSet(), kCola);
        ASSERT_GE(cola, 0);
        EXPECT_EQ(analysis->grid()->dataSet()->decimal(cola, QStringLiteral("JCSL")), Decimal(4));
        auto *ledger = openFromMenu<GoodsLedgerForm>(QStringLiteral("KC_TZ"));
        ASSERT_NE(ledger, nullptr);
        ledger->openGoods(kCola, QStringLiteral("%"));
        const CachedDataSet &lines = *ledger->grid()->dataSet();
        ASSERT_GE(lines.rowCount(), 2);
        EXPECT_EQ(lines.decimal(lines.rowCount() - 2, QStringLiteral("JCSL")), Decimal(4));
        expectNoRowOfTheOtherWarehouse(lines);
    }

    // The stock-out's goods picker with stock: the stock of the document's warehouse, 01, alone.
    void expectThePickerShowsTheOwnStock(DocumentForm *out)
    {
        bool shown = false;
        answerModal<GoodsStockPickerDialog>([this, &shown](GoodsStockPickerDialog *picker) {
            shown = true;
            EXPECT_EQ(picker->goods().scope().warehouse, QStringLiteral("01"));
            const CachedDataSet &rows = picker->goods().rows();
            expectNoRowOfTheOtherWarehouse(rows);
            const int cola = rowOfGoods(rows, kCola, QStringLiteral("BM"));
            ASSERT_GE(cola, 0) << messages.lastText().toStdString();
            EXPECT_EQ(rows.decimal(cola, QStringLiteral("SL")), Decimal(4));
        });
        out->runCommand(DocumentCommand::PickGoods);
        EXPECT_TRUE(shown) << messages.lastText().toStdString();
    }

    // The report's "条件": every item of the condition dialog is looked at; those that choose a
    // warehouse do not offer 02.
    void expectNoConditionOfTheOtherWarehouse(QAction *conditions)
    {
        ASSERT_NE(conditions, nullptr);
        int warehouseItems = 0;
        answerModal<ConditionDialog>([&warehouseItems](ConditionDialog *dialog) {
            for (int row = 0; row < dialog->itemList()->count(); ++row) {
                dialog->itemList()->setCurrentRow(row);
                warehouseItems += expectNoChoiceOfTheOtherWarehouse(dialog);
            }
        });
        conditions->trigger();
        EXPECT_GT(warehouseItems, 0) << "the conditions offer a warehouse";
    }

    // 导出 of the current stock to a workbook, read back.
    void exportReportToExcel()
    {
        auto *stock = openFromMenu<CurrentStockForm>(QStringLiteral("KC_KCMXB"));
        ASSERT_NE(stock, nullptr);
        stock->computeAction()->trigger();
        const QString file = QDir(home.path()).filePath(QStringLiteral("库存.xlsx"));
        answerModal<QFileDialog>([file](QFileDialog *dialog) { acceptFileName(dialog, file); });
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
        ASSERT_EQ(colaStock(), Decimal(6));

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
        ASSERT_EQ(colaStock(), Decimal(12));

        messages.replies = {MsgYes, MsgYes, MsgYes};
        answerModal<RestoreDialog>([this](RestoreDialog *dialog) {
            ASSERT_EQ(dialog->log().rowCount(), 1);
            dialog->log().setSelected(dm->main(), 0, true);
            dialog->file()->setText(dialog->log().file(0));
            EXPECT_TRUE(dialog->restore());
        });
        window->action(QStringLiteral("XT_Restore"))->trigger();
        messages.replies.clear();
        EXPECT_EQ(colaStock(), Decimal(6)) << messages.lastText().toStdString();
        EXPECT_EQ(dm->main().scalar(QStringLiteral("SELECT COUNT(*) FROM RKD_ZB WHERE ID = ?"), {changed}).toInt(), 0);
        EXPECT_EQ(dm->main().scalar(QStringLiteral("SELECT COUNT(*) FROM RKD_ZB WHERE ID = ?"), {m_stockIn}).toInt(),
                  1);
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
    ASSERT_NO_FATAL_FAILURE(stocktakeWithADifference());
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
