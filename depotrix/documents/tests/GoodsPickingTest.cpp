/*
 * Tests how goods reach document lines through scripted choosers. It covers choosing among several
 * search matches, adding goods in the picker, filling lines from picked goods, and stock-out
 * picking limited to the warehouse's stock. TableGoodsChoosers answers each chooser from a
 * prepared list and records what it was shown and which options it got, so the tests check both
 * the result and how the chooser was called. Each test runs on both database engines.
 */
#include "depotrix/documents/session/GoodsPicking.h"
#include "depotrix/documents/stockout/StockOutRules.h"
#include "depotrix/documents/tests/DocumentFixture.h"
#include "depotrix/documents/tests/TableGoodsChoosers.h"

#include "common/Database.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;
using documentstest::TableGoodsChoosers;

// One document number that every test opens as a new document.
const QString kNumber = QStringLiteral("240310001100001");

// Builds a QString from UTF-8, for the Chinese names and messages compared below.
QString str(const char *text)
{
    return QString::fromUtf8(text);
}

class GoodsPickingTest : public DocumentTest {
protected:
    // Opens kNumber as a new document of the given kind and fills its header. The open must report
    // Created, so this only works on an empty database.
    std::unique_ptr<DocumentSession> opened(DocumentKind kind = DocumentKind::StockIn)
    {
        auto s = session(kind);
        EXPECT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
        fillHeader(*s);
        return s;
    }
    // Lists the goods code (SPBM) of every line, in row order.
    QStringList goodsOf(DocumentSession &s)
    {
        QStringList codes;
        for (int r = 0; r < s.lines().rowCount(); ++r)
            codes << s.lines().text(r, QStringLiteral("SPBM"));
        return codes;
    }
    // Shared by each test: the answers put in before a call are used by that call, and the
    // recorded options are read afterwards.
    TableGoodsChoosers choosers;
};

TEST_P(GoodsPickingTest, SeveralMatchesAreOfferedInTheMatchesListAndTheChosenRowsCodeReturns)
{
    // "XB" matches two goods by code, barcode or initials. Answer 1 picks the second match, C004.
    const QList<GoodsRow> matches = findGoods(db(), QStringLiteral("XB"), GoodsMatch::CodeBarcodeOrInitials);
    ASSERT_EQ(matches.size(), 2);
    choosers.matchAnswers = {1};
    EXPECT_EQ(chooseAmongGoodsRows(choosers, matches), QStringLiteral("C004"));
    ASSERT_EQ(choosers.shownMatches.size(), 1);
    // The matches list shows each goods as its code, a space, then its name.
    EXPECT_EQ(choosers.shownMatches.first(), (QStringList{str("C003 小白菜"), str("C004 小白兔")}));

    // Cancelled: nothing.
    EXPECT_EQ(chooseAmongGoodsRows(choosers, matches), std::nullopt);
}

TEST_P(GoodsPickingTest, NewGoodsComeFromThePickerInNewGoodsModeWithOneItem)
{
    choosers.pickerAnswers = {{QStringLiteral("C003")}};
    // The first call uses the scripted C003. The second has no answer, so it is cancelled and
    // returns nullopt.
    EXPECT_EQ(addGoodsInPicker(choosers), QStringLiteral("C003"));
    EXPECT_EQ(addGoodsInPicker(choosers), std::nullopt);
    // The same two options go to the picker on both calls, including the cancelled one.
    EXPECT_EQ(choosers.pickerOptions, (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("0")},
                                                          {QStringLiteral("1"), QStringLiteral("0")}}));
}

TEST_P(GoodsPickingTest, PickedGoodsFillTheCurrentLineAndOneNewLineEach)
{
    auto s = opened();
    choosers.pickerAnswers = {{QStringLiteral("A001"), QStringLiteral("D005"), QStringLiteral("C003")}};
    // Three picks fill row 0 and append one line per further pick. D005 gets no line, so the lines
    // hold only A001 and C003.
    EXPECT_EQ(pickGoods(*s, choosers, 0), 1);
    EXPECT_EQ(choosers.pickerOptions, QList<QStringList>{QStringList{}});
    EXPECT_EQ(goodsOf(*s), (QStringList{QStringLiteral("A001"), QStringLiteral("C003")}));
    // The appended line starts with quantity 1.
    EXPECT_EQ(s->lines().decimal(1, QStringLiteral("SL")), Decimal(1));

    // Cancelled: the lines stay.
    EXPECT_EQ(pickGoods(*s, choosers, 1), -1);
    EXPECT_EQ(goodsOf(*s), (QStringList{QStringLiteral("A001"), QStringLiteral("C003")}));
}

TEST_P(GoodsPickingTest, AStockOutPicksAmongTheGoodsWithStockInItsWarehouse)
{
    // Puts 5 of B002 into warehouse 01 on batch P1, with amount 10 and cost 2, so only B002 has
    // stock there.
    db().exec(QStringLiteral(
        "INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES ('01', 'B002', 'P1', 5, 10, 2)"));
    auto s = session(DocumentKind::StockOut);
    StockOutRules &rules = s->kindRules<StockOutRules>();
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    fillHeader(*s);

    // A001 has no stock here: refused, and no line is left empty for it.
    choosers.stockAnswers = {{QStringLiteral("A001"), QStringLiteral("B002")}};
    EXPECT_EQ(rules.pickGoodsWithStock(*s, choosers, 0), 0);
    // The stock picker is given the header's warehouse 01 as its only option.
    EXPECT_EQ(choosers.stockOptions, QList<QStringList>{QStringList{QStringLiteral("01")}});
    EXPECT_EQ(goodsOf(*s), QStringList{QStringLiteral("B002")});
    // The picked line takes the batch and cost from the stock row, not the goods' own price.
    EXPECT_EQ(s->lines().text(0, QStringLiteral("PH")), QStringLiteral("P1"));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("DJ")), Decimal(2));
}

TEST_P(GoodsPickingTest, AStockOutWithoutWarehouseOpensNoPicker)
{
    auto s = session(DocumentKind::StockOut);
    StockOutRules &rules = s->kindRules<StockOutRules>();
    // Clearing the login's default warehouse and not calling fillHeader leaves the header without
    // a warehouse.
    login.defaultWarehouse.clear(); // the new document's header gets no warehouse
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    choosers.stockAnswers = {{QStringLiteral("B002")}};
    EXPECT_EQ(rules.pickGoodsWithStock(*s, choosers, 0), -1);
    // The warehouse is checked before the picker would open, so no options were recorded.
    EXPECT_TRUE(choosers.stockOptions.isEmpty());
    EXPECT_EQ(messages.lastText(), str("请先填写[仓库]！"));
}

INSTANTIATE_ON_BOTH_ENGINES(GoodsPickingTest);

} // namespace
