/*
 * Tests the document forms' commands run through runCommand: picking the header goods of a split
 * or assembly, showing a goods picture captioned with the stock of the document's warehouse,
 * finding a goods line through the search chooser, taking a stocktake count inside that search,
 * and opening the print format dialog. Every form is opened through the fixture's openFromMenu,
 * which installs TableGoodsChoosers. These choosers answer from canned values and record each
 * request, so the tests check both the options each chooser was asked with and the result on the
 * form. Picture dialogs are caught by pictureShownBy, which queues its check before running the
 * action that may open one.
 */
#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/tests/TableGoodsChoosers.h"
#include "depotrix/documents/ui/AssemblyForm.h"
#include "depotrix/documents/ui/GoodsHeaderPanel.h"
#include "depotrix/documents/ui/OpeningStockForm.h"
#include "depotrix/documents/ui/SplitForm.h"
#include "depotrix/documents/ui/StocktakeForm.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/masterdata/pictures/PictureCaption.h"
#include "depotrix/masterdata/ui/GoodsPictureDialog.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/printing/PrintFormatDialog.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace {

using namespace DocumentCommand;

// What a picture dialog showed: its goods code and its window title. The tests compare the title
// with goodsPictureCaption.
struct ShownPicture {
    QString goods;
    QString caption;
};

// The goods picture `action` shows, closed again at once; nothing when it shows none.
std::optional<ShownPicture> pictureShownBy(const std::function<void()> &action)
{
    // Captured by reference, so the queued lambda must run before this function returns.
    std::optional<ShownPicture> shown;
    // If the action opens a modal dialog, the timer fires inside its loop, records the picture and
    // closes the dialog. Otherwise the timer waits for the processEvents call below.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<GoodsPictureDialog *>(QApplication::activeModalWidget())) {
            shown = ShownPicture{dialog->pictures().goodsCode(), dialog->windowTitle()};
            dialog->reject();
        }
    });
    action();
    QCoreApplication::processEvents(); // the check above runs now when nothing was shown
    return shown;
}

// Y200, a carton of beer costed by batch, splits into 12 bottles B002; SET1 is assembled from 2 B002.
// Warehouse 01 holds 5 B002 and 2 Y200, warehouse 02 holds 7 B002.
class DocumentHotKeysTest : public documentstest::DocumentWindowTest {
protected:
    void fill(Database &db) override
    {
        // Warehouse 02 lets the picture captions differ from one warehouse to another.
        db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('02', '分仓库', 1, 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, QY_FLAG) VALUES ('G01', '甲供应商', 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) VALUES "
                               "('B002', '6900000000012', '啤酒', '瓶', 0, 3, 'A', 'T', 'PJ', '01'), "
                               "('Y200', '6900000000200', '啤酒整箱', '箱', 0, 30, 'A', 'T', 'PJZX', '01'), "
                               "('SET1', '6900000000300', '啤酒礼盒', '盒', 0, 0, 'M', 'T', 'PJLH', '01'), "
                               "('A001', '6901234567892', '可乐', '瓶', 0, 2, 'M', 'T', 'KL', '01')"));
        // A001's 10 units in warehouse 01 carry no batch, so its PH is empty.
        db.exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES "
                               "('01', 'B002', '20240301', 5, 10, 2), ('01', 'Y200', '20240308', 2, 48, 24), "
                               "('02', 'B002', '20240301', 7, 14, 2), ('01', 'A001', '', 10, 20, 2)"));
        // These two rows give the split and the assembly their one line once the header goods is
        // chosen.
        db.exec(QStringLiteral("INSERT INTO SP_SPLIT (SPBM, SPLIT_SPBM, SPMC, JLDW, SPLIT_NUM, CBBL, XH) "
                               "VALUES ('Y200', 'B002', '啤酒', '瓶', 12, 100, 1)"));
        db.exec(QStringLiteral("INSERT INTO SP_ASS (SPBM, ASS_SPBM, SPMC, JLDW, ASS_NUM, XH) VALUES ('SET1', 'B002', "
                               "'啤酒', '瓶', 2, 1)"));
        // Stored documents of two lines each (A001, then B002) for the kinds opened by number.
        db.exec(QStringLiteral("INSERT INTO RKD_ZB (ID, RQ, CKBM, DWBM, LXBM, JBRBM, ZDRBM, SH) VALUES "
                               "('R1', '2024-03-01 00:00:00', '02', 'G01', '01', '001', '001', 'F')"));
        db.exec(QStringLiteral("INSERT INTO DBD_ZB (ID, RQ, DCCKBM, DRCKBM, JBRBM, ZDRBM, SH) VALUES "
                               "('D1', '2024-03-01 00:00:00', '02', '01', '001', '001', 'F')"));
        db.exec(QStringLiteral(
            "INSERT INTO QCKCD_ZB (ID, RQ, CKBM, ZDRBM, SH) VALUES ('Q1', '2024-01-01 00:00:00', '02', '001', 'F')"));
        db.exec(QStringLiteral("INSERT INTO DHD_ZB (ID, RQ, DWBM, JBRBM, ZDRBM, SH) VALUES "
                               "('H1', '2024-03-01 00:00:00', 'G01', '001', '001', 'F')"));
        // Each line table gets the same two lines, A001 then B002, under its document's ID. The ID
        // is bound twice, once for each row.
        const std::pair<const char *, const char *> stored[] = {
            {"RKD_MX", "R1"}, {"DBD_MX", "D1"}, {"QCKCD_MX", "Q1"}, {"DHD_MX", "H1"}};
        for (const auto &[table, id] : stored)
            db.exec(QStringLiteral(
                        "INSERT INTO %1 (ID, XH, SPBM, SPMC, SL, DJ, JE) VALUES (?, 1, 'A001', '可乐', 1, 2, 2), "
                        "(?, 2, 'B002', '啤酒', 1, 2, 2)")
                        .arg(QString::fromLatin1(table)),
                    {QString::fromLatin1(id), QString::fromLatin1(id)});
    }
    void logIn(LoginState &s) override
    {
        s.menuRights = QStringLiteral("'YW','RK_RKD','RK_DHD','KC_DBD','ZT_SPKC','KC_CLD','KC_ZZD','KC_PDD'");
        s.docRights = documentstest::allDocumentRights({"RKD", "DHD", "DBD", "QCKCD", "CLD", "ASS", "PDD"});
        s.warehouseRights = QStringLiteral("'01','02'");
        s.priceDecimals = 2;
        s.qtyDecimals = 2;
        s.companyFullName = QStringLiteral("测试公司");
        s.companyAddress = QStringLiteral("某路1号");
        s.companyPhone = QStringLiteral("123");
    }

    // Hides the base's template with an overload taking a char* that also installs `choosers`, so
    // the form's goods choosers answer from the fixture instead of showing a dialog. A null form
    // is passed through unchanged.
    template <typename Form = DocumentForm>
    Form *openFromMenu(const char *item)
    {
        auto *form = DocumentWindowTest::openFromMenu<Form>(QString::fromLatin1(item));
        if (form)
            form->setGoodsChoosers(&choosers);
        return form;
    }
    // Builds the expected caption with the same function over the test database. An empty
    // warehouse gives the caption expected for an order.
    QString captionFor(const char *goods, const char *warehouse)
    {
        return goodsPictureCaption(dm.main(), dm.state(), QString::fromLatin1(goods), QString::fromLatin1(warehouse));
    }
    // Commands act on the grid's current cell, so a test first sets it at the named field of a
    // line.
    void makeCurrent(DocumentForm *form, int row, const char *field)
    {
        CachedDataSet &lines = form->session().lines();
        form->grid()->view()->setCurrentIndex(lines.index(row, lines.fieldIndex(QString::fromLatin1(field))));
    }
    // Emits doubleClicked on the line's SPMC cell directly, instead of sending a mouse event, and
    // returns the picture this shows.
    std::optional<ShownPicture> doubleClickLine(DocumentForm *form, int row)
    {
        const QModelIndex index = form->session().lines().index(
            row, form->session().lines().fieldIndex(QStringLiteral("SPMC")));
        return pictureShownBy([&] { emit form->grid()->view()->doubleClicked(index); });
    }

    // Its request lists build up over a test, so counts such as searches.size() grow with each
    // command.
    documentstest::TableGoodsChoosers choosers;
};

// The split's header goods comes from the stock chooser, asked once with the options {01, 0}. Y200
// in the header adds one line, and the double click below shows that line to be B002.
TEST_F(DocumentHotKeysTest, TheSplitShowsItsSourcePictureFindsALineAndPicksItsSource)
{
    auto *form = openFromMenu<SplitForm>("KC_CLD");
    ASSERT_NE(form, nullptr);
    form->action(QStringLiteral("new"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::New);

    // The source picker of the header, through the form's goods dialogs.
    choosers.stockAnswers = {{QStringLiteral("Y200")}};
    EXPECT_TRUE(form->runCommand(PickGoods));
    ASSERT_EQ(choosers.stockOptions.size(), 1);
    EXPECT_EQ(choosers.stockOptions.first(), QStringList({"01", "0"}));
    EXPECT_EQ(form->panel()->goodsBox()->text(), QStringLiteral("Y200"));
    ASSERT_EQ(form->session().lines().rowCount(), 1);

    // 404 shows the header goods with the warehouse's stock, a double click the line's goods.
    std::optional<ShownPicture> shown = pictureShownBy([&] { EXPECT_TRUE(form->runCommand(ShowGoodsPicture)); });
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->goods, QStringLiteral("Y200"));
    EXPECT_EQ(shown->caption, captionFor("Y200", "01"));
    // The caption with the warehouse must differ from the one without it, which proves the stock
    // of 01 is part of the caption.
    EXPECT_NE(shown->caption, captionFor("Y200", ""));
    shown = doubleClickLine(form, 0);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->goods, QStringLiteral("B002"));
    EXPECT_EQ(shown->caption, captionFor("B002", "01"));

    // 405 finds a line in the plain search and makes it current.
    choosers.searchAnswer = [](CachedDataSet &, int &line) { line = 0; };
    EXPECT_TRUE(form->runCommand(FindGoodsLine));
    ASSERT_EQ(choosers.searches.size(), 1);
    EXPECT_FALSE(choosers.searches.first().second);
    EXPECT_EQ(form->grid()->view()->currentIndex().row(), 0);
}

// The assembly's product comes from the picker chooser rather than the stock chooser, asked with
// {0, 0}. Its one line is B002, the component of SET1.
TEST_F(DocumentHotKeysTest, TheAssemblyShowsItsProductPictureAndPicksItsProduct)
{
    auto *form = openFromMenu<AssemblyForm>("KC_ZZD");
    ASSERT_NE(form, nullptr);
    form->action(QStringLiteral("new"))->trigger();
    choosers.pickerAnswers = {{QStringLiteral("SET1")}};
    EXPECT_TRUE(form->runCommand(PickGoods));
    ASSERT_EQ(choosers.pickerOptions.size(), 1);
    EXPECT_EQ(choosers.pickerOptions.first(), QStringList({"0", "0"}));
    EXPECT_EQ(form->panel()->goodsBox()->text(), QStringLiteral("SET1"));
    ASSERT_EQ(form->session().lines().rowCount(), 1);

    std::optional<ShownPicture> shown = pictureShownBy([&] { EXPECT_TRUE(form->runCommand(ShowGoodsPicture)); });
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->goods, QStringLiteral("SET1"));
    EXPECT_EQ(shown->caption, captionFor("SET1", "01"));
    shown = doubleClickLine(form, 0);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->goods, QStringLiteral("B002"));
    EXPECT_EQ(shown->caption, captionFor("B002", "01"));
}

TEST_F(DocumentHotKeysTest, TheStocktakeSearchTakesTheCountBeforeTheAuditOnly)
{
    auto *form = openFromMenu<StocktakeForm>("KC_PDD");
    ASSERT_NE(form, nullptr);
    form->action(QStringLiteral("new"))->trigger();
    // Filling from stock gives 3 lines, one for each of the three goods warehouse 01 holds. B002's
    // row is looked up because the order of the lines is not fixed here.
    form->findChild<QPushButton *>(QStringLiteral("fromStock"))->click();
    CachedDataSet &lines = form->session().lines();
    ASSERT_EQ(lines.rowCount(), 3) << messages.lastText().toStdString();
    int row = -1;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (lines.text(r, QStringLiteral("SPBM")) == u"B002")
            row = r;
    ASSERT_GE(row, 0);

    std::optional<ShownPicture> shown = pictureShownBy([&] {
        makeCurrent(form, row, "SPMC");
        EXPECT_TRUE(form->runCommand(ShowGoodsPicture));
    });
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->goods, QStringLiteral("B002"));
    EXPECT_EQ(shown->caption, captionFor("B002", "01"));

    // The count typed in the search runs the rules of a count typed into the line.
    makeCurrent(form, 0, "SPMC");
    // The search answer types 8 into SPSL of the found set. The line's FLAG must then be T and its
    // SL 3, which equals 8 less the 5 B002 held in warehouse 01; the header total ZSL must also be
    // 3.
    choosers.searchAnswer = [row](CachedDataSet &found, int &line) {
        line = row;
        found.setData(found.index(row, found.fieldIndex(QStringLiteral("SPSL"))), QStringLiteral("8"));
    };
    EXPECT_TRUE(form->runCommand(FindGoodsLine));
    ASSERT_EQ(choosers.searches.size(), 1);
    // Before the audit, the search is offered with count entry.
    EXPECT_TRUE(choosers.searches.last().second);
    EXPECT_EQ(lines.text(row, QStringLiteral("FLAG")), QStringLiteral("T"));
    EXPECT_EQ(lines.decimal(row, QStringLiteral("SL")), Decimal(3));
    EXPECT_EQ(form->session().header().decimal(0, QStringLiteral("ZSL")), Decimal(3));
    const QModelIndex current = form->grid()->view()->currentIndex();
    EXPECT_EQ(current.row(), row);
    EXPECT_EQ(current.column(), lines.fieldIndex(QStringLiteral("SPSL")));

    form->action(QStringLiteral("audit"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::Audited) << messages.lastText().toStdString();
    // After the audit, the second search is offered without count entry. The count reaches 2
    // because the list keeps the first search.
    choosers.searchAnswer = [](CachedDataSet &, int &line) { line = 0; };
    EXPECT_TRUE(form->runCommand(FindGoodsLine));
    ASSERT_EQ(choosers.searches.size(), 2);
    EXPECT_FALSE(choosers.searches.last().second);
}

TEST_F(DocumentHotKeysTest, ThePrintFormatKeyOpensTheFormatOfEachKind)
{
    const char *items[] = {"KC_CLD", "KC_ZZD", "KC_PDD"};
    for (const char *item : items) {
        DocumentForm *form = openFromMenu(item);
        ASSERT_NE(form, nullptr) << item;
        bool opened = false;
        // Each kind gets its own check. The processEvents call below makes it run even when no
        // dialog opened, so `opened` stays false and the last message is reported.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<PrintFormatDialog *>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->reject();
            }
        });
        // It needs no document.
        EXPECT_TRUE(form->runCommand(PrintFormatSetup)) << item;
        QCoreApplication::processEvents();
        EXPECT_TRUE(opened) << item << " " << messages.lastText().toStdString();
    }
}

// The picture key and a double click show the line's goods with the stock of the warehouse the
// document takes from: the header's, a transfer's source, none for an order.
TEST_F(DocumentHotKeysTest, ThePictureOfALineCarriesTheStockOfTheDocumentsWarehouse)
{
    struct Case {
        const char *item;
        const char *number;
        const char *warehouse;
    };
    // Stock-in R1 takes from its header warehouse 02, transfer D1 from its source DCCKBM 02, and
    // order H1 from none, so the order's caption uses an empty warehouse.
    const Case cases[] = {{"RK_RKD", "R1", "02"}, {"KC_DBD", "D1", "02"}, {"RK_DHD", "H1", ""}};
    for (const Case &c : cases) {
        DocumentForm *form = openFromMenu(c.item);
        ASSERT_NE(form, nullptr) << c.item;
        form->openNumber(QString::fromLatin1(c.number));
        ASSERT_EQ(form->session().lines().rowCount(), 2) << c.item << " " << messages.lastText().toStdString();
        std::optional<ShownPicture> shown = pictureShownBy([&] {
            makeCurrent(form, 1, "SPMC");
            EXPECT_TRUE(form->runCommand(ShowGoodsPicture)) << c.item;
        });
        ASSERT_TRUE(shown.has_value()) << c.item;
        EXPECT_EQ(shown->goods, QStringLiteral("B002")) << c.item;
        EXPECT_EQ(shown->caption, captionFor("B002", c.warehouse)) << c.item;
        shown = doubleClickLine(form, 0);
        ASSERT_TRUE(shown.has_value()) << c.item;
        EXPECT_EQ(shown->goods, QStringLiteral("A001")) << c.item;
        EXPECT_EQ(shown->caption, captionFor("A001", c.warehouse)) << c.item;
    }
    // Warehouses 01 and 02 hold different amounts of B002, so their captions differ and the checks
    // above can tell 02 from 01.
    EXPECT_NE(captionFor("B002", "02"), captionFor("B002", "01"));
}

TEST_F(DocumentHotKeysTest, TheOpeningStockShowsThePictureOnItsBatchKeyAndFindsOnItsPictureKey)
{
    auto *form = openFromMenu<OpeningStockForm>("ZT_SPKC");
    ASSERT_NE(form, nullptr);
    form->openNumber(QStringLiteral("Q1"));
    ASSERT_EQ(form->session().lines().rowCount(), 2) << messages.lastText().toStdString();
    makeCurrent(form, 1, "SPMC");
    std::optional<ShownPicture> shown = pictureShownBy([&] { EXPECT_TRUE(form->runCommand(PickBatch)); });
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->goods, QStringLiteral("B002"));
    EXPECT_EQ(shown->caption, captionFor("B002", "02"));

    choosers.searchAnswer = [](CachedDataSet &, int &line) { line = 0; };
    shown = pictureShownBy([&] { EXPECT_TRUE(form->runCommand(ShowGoodsPicture)); });
    EXPECT_FALSE(shown.has_value());
    ASSERT_EQ(choosers.searches.size(), 1);
    EXPECT_EQ(choosers.searches.first(), std::make_pair(1, false));
    EXPECT_EQ(form->grid()->view()->currentIndex().row(), 0);
    EXPECT_EQ(form->grid()->view()->currentIndex().column(),
              form->session().lines().fieldIndex(QStringLiteral("SPMC")));
}

} // namespace
