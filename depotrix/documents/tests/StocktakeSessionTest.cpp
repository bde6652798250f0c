/*
 * Tests a stocktake document session from generation to audit. Lines are made from the preparation
 * table or from stock, then counts, flags, batches and amounts are edited through lineEntry, while
 * the header totals ZSL and ZJE must equal the selected lines' SL and JE sums. prepare() wires a
 * PostingAuditor whose hook runs checkBookQuantities only while bookCheck is set, opens a
 * Stocktake session through it and keeps its StocktakeRules. The helpers insert stock and
 * preparation rows and read KC_KCDTB back, so audits and cancels are judged by their effect on
 * stock.
 */
#include "depotrix/documents/posting/PostingAuditor.h"
#include "depotrix/documents/stocktake/BookQuantityCheck.h"
#include "depotrix/documents/stocktake/StocktakeRules.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// The document number opened by openNew(), and the ID that the PDD_MX and PDD_ZB queries filter
// on.
const QString kNumber = QStringLiteral("PD240310001");
const QString kWarehouse = QStringLiteral("01");
// The batch codes of B002's two stock rows as inserted by batches().
const QString kOld = QStringLiteral("20240101");
const QString kNew = QStringLiteral("20240201");

class StocktakeSessionTest : public DocumentTest {
protected:
    void prepare() override
    {
        DocumentTest::prepare();
        // The company name, address and phone are filled because generation refuses without them;
        // GenerationNeedsTheCompanyData clears the phone to show this.
        login.companyFullName = QStringLiteral("测试公司");
        login.companyAddress = QStringLiteral("某路1号");
        login.companyPhone = QStringLiteral("123");
        auditor = std::make_unique<PostingAuditor>(
            messages, [this](Database &d, PostingAction action, const QString &id, const PostingOptions &options) {
                // bookCheck is read each time the hook runs, not when it is built, so a test can
                // turn the check off between two audits.
                if (bookCheck)
                    checkBookQuantities(d, action, id, options);
            });
        s = session(DocumentKind::Stocktake, auditor.get());
        // rules points into the session s and stays usable only while s holds that session.
        rules = &s->kindRules<StocktakeRules>();
    }
    void stock(const QString &goods, const QString &batch, const QString &quantity, const QString &value,
               const QString &cost)
    {
        db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES (?, ?, ?, ?, ?, ?)"),
                  {kWarehouse, goods, batch, quantity, value, cost});
    }
    // Gives B002 a book of 30: old 20 at cost 3 (value 60) and new 10 at cost 4 (value 40).
    void batches()
    {
        stock(QStringLiteral("B002"), kOld, QStringLiteral("20"), QStringLiteral("60"), QStringLiteral("3"));
        stock(QStringLiteral("B002"), kNew, QStringLiteral("10"), QStringLiteral("40"), QStringLiteral("4"));
    }
    void counted(int row, const QString &goods, const QString &costing, const QString &quantity)
    {
        db().exec(QStringLiteral("INSERT INTO PDD_FB (CKBM, XH, SPBM, CB, SPSL) VALUES (?, ?, ?, ?, ?)"),
                  {kWarehouse, row, goods, costing, quantity});
    }
    // Returns the stock quantity at four decimals as text, or "none" when the warehouse, goods and
    // batch match no row.
    QString stockOf(const QString &goods, const QString &batch)
    {
        const QVariant quantity = db().scalar(
            QStringLiteral("SELECT KCSL FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ? AND PH = ?"),
            {kWarehouse, goods, batch});
        return quantity.isValid() ? toDecimal(quantity, 4).toString() : QStringLiteral("none");
    }
    // Reads the named total from header row 0 as text.
    QString total(const char *column) { return s->header().decimal(0, QString::fromLatin1(column)).toString(); }
    // Counts the lines stored in PDD_MX for kNumber, which shows what a save kept or dropped.
    int storedLines() { return count(QStringLiteral("SELECT COUNT(*) FROM PDD_MX WHERE ID = ?"), {kNumber}); }
    void openNew() { ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created); }
    // Way two: one unselected line per stock row.
    void stockSheet()
    {
        openNew();
        ASSERT_TRUE(rules->generateFromStock(*s, {}));
    }

    StocktakeRules *rules = nullptr;
    std::unique_ptr<PostingAuditor> auditor;
    std::unique_ptr<DocumentSession> s;
    // Switches the book-quantity check in the audit hook on or off.
    bool bookCheck = true;
};

// Clearing the default warehouse makes generation stop at the warehouse message.
// mayListMissedGoods refuses because the document has not been saved yet.
TEST_P(StocktakeSessionTest, ANewStocktakeHasNoLineAndGenerationNeedsAWarehouse)
{
    login.defaultWarehouse.clear();
    openNew();
    EXPECT_EQ(s->lines().rowCount(), 0);
    EXPECT_FALSE(rules->generateFromPreparation(*s));
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先填写[仓库]！"));
    EXPECT_FALSE(rules->mayListMissedGoods(*s));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该先保存盘点单！"));
}

TEST_P(StocktakeSessionTest, GenerationNeedsTheCompanyData)
{
    login.companyPhone.clear();
    openNew();
    EXPECT_FALSE(rules->generateFromStock(*s, {}));
    EXPECT_EQ(s->lines().rowCount(), 0);
}

// Counting 25 against 30 yields two lines, and row 1 is the new batch counted at 5. The totals are
// -5 and -5×4=-20, because the old batch's difference is 0.
TEST_P(StocktakeSessionTest, PreparationLinesAreSelectedAndMakeTheTotals)
{
    batches();
    counted(1, QStringLiteral("B002"), QStringLiteral("A"), QStringLiteral("25"));
    openNew();
    ASSERT_TRUE(rules->generateFromPreparation(*s));
    ASSERT_EQ(s->lines().rowCount(), 2);
    EXPECT_EQ(s->lines().text(1, QStringLiteral("PH")), kNew);
    EXPECT_EQ(s->lines().decimal(1, QStringLiteral("SPSL")).toString(), QStringLiteral("5"));
    EXPECT_EQ(total("ZSL"), QStringLiteral("-5"));
    EXPECT_EQ(total("ZJE"), QStringLiteral("-20"));

    // Generating again asks first; No keeps the lines.
    messages.replies = {MsgNo};
    // Because messages.replies answers the question before regenerating with MsgNo, generation
    // returns false and leaves both lines as they are.
    EXPECT_FALSE(rules->generateFromPreparation(*s));
    EXPECT_EQ(s->lines().rowCount(), 2);
}

// Generation succeeds with zero lines and a congratulating message when every count equals its
// book.
TEST_P(StocktakeSessionTest, NoDifferenceAtAllIsCongratulated)
{
    batches();
    counted(1, QStringLiteral("B002"), QStringLiteral("A"), QStringLiteral("30"));
    openNew();
    ASSERT_TRUE(rules->generateFromPreparation(*s));
    EXPECT_EQ(s->lines().rowCount(), 0);
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("盘点准备表中所有货品的实盘数量与帐面数量相同，恭喜你，盘点顺利完成！"));
}

// Each unknown code is named with its preparation row number, and the names are joined by CRLF in
// one message. No line is made, not even for the valid B002 row.
TEST_P(StocktakeSessionTest, APreparationRowOfAnUnknownCodeStopsTheGenerationAndNamesIt)
{
    batches();
    counted(1, QStringLiteral("B002"), QStringLiteral("A"), QStringLiteral("25"));
    counted(2, QStringLiteral("A0O1"), QStringLiteral("M"), QStringLiteral("5"));
    counted(3, QStringLiteral("A0O2"), QStringLiteral(""), QStringLiteral("1"));
    openNew();
    EXPECT_FALSE(rules->generateFromPreparation(*s));
    EXPECT_EQ(messages.lastText(), QStringLiteral("生成失败！原因：盘点准备表第2行的货品编码[A0O1]不存在！\r\n"
                                                  "盘点准备表第3行的货品编码[A0O2]不存在！"));
    EXPECT_EQ(s->lines().rowCount(), 0);
}

// The stock sheet starts with FLAG "F" on both lines and totals of 0. Typing 18 on row 0 (old
// batch, book 20, cost 3) selects it and gives SL 18-20=-2 and JE -2×3=-6. Clearing the flag or
// selecting none removes the line from the totals. Text that is not a number is refused and the
// count stays 18.
TEST_P(StocktakeSessionTest, TypingACountSelectsTheLineAndUnselectingTakesItOutOfTheTotals)
{
    batches();
    stockSheet();
    ASSERT_EQ(s->lines().rowCount(), 2);
    EXPECT_EQ(total("ZSL"), QStringLiteral("0"));
    EXPECT_EQ(s->lines().text(0, QStringLiteral("FLAG")), QStringLiteral("F"));

    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPSL"), QStringLiteral("18")));
    EXPECT_EQ(s->lines().text(0, QStringLiteral("FLAG")), QStringLiteral("T"));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("SL")).toString(), QStringLiteral("-2"));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("JE")).toString(), QStringLiteral("-6"));
    EXPECT_EQ(total("ZSL"), QStringLiteral("-2"));
    EXPECT_EQ(total("ZJE"), QStringLiteral("-6"));

    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("FLAG"), QStringLiteral("F")));
    EXPECT_EQ(total("ZSL"), QStringLiteral("0"));
    rules->selectAll(*s, true);
    EXPECT_EQ(total("ZSL"), QStringLiteral("-2"));
    rules->selectAll(*s, false);
    EXPECT_EQ(total("ZJE"), QStringLiteral("0"));

    EXPECT_FALSE(s->lineEntry().userEdit(0, QStringLiteral("SPSL"), QStringLiteral("abc")));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("SPSL")).toString(), QStringLiteral("18"));
}

// What a full walk over the lines gives: the selected lines' column, rounded as the header keeps it.
QString selectedSum(CachedDataSet &lines, const QString &column)
{
    // Rounds to two places, as the header keeps its totals, so the comparison with total() is
    // exact.
    Decimal sum;
    for (int row = 0; row < lines.rowCount(); ++row)
        if (lines.text(row, QStringLiteral("FLAG")) == u"T")
            sum += lines.decimal(row, column);
    return sum.rounded(2).toString();
}

TEST_P(StocktakeSessionTest, TheTotalsAfterEveryEditAreThoseOfAWalkOverEveryLine)
{
    batches();
    stock(QStringLiteral("A001"), QStringLiteral(""), QStringLiteral("7"), QStringLiteral("17.5"),
          QStringLiteral("2.5"));
    stock(QStringLiteral("C003"), QStringLiteral(""), QStringLiteral("3.5"), QStringLiteral("4.2"),
          QStringLiteral("1.2"));
    stockSheet();
    ASSERT_EQ(s->lines().rowCount(), 4);
    CachedDataSet &lines = s->lines();
    // Builds a deferred edit so each table entry runs only when the loop reaches it, in the listed
    // order.
    const auto type = [this](int row, const char *field, const char *text) {
        return [=, this] {
            ASSERT_TRUE(s->lineEntry().userEdit(row, QString::fromLatin1(field), QString::fromUtf8(text)));
        };
    };
    const struct {
        const char *edit;
        std::function<void()> apply;
    } edits[] = {
        {"a count", type(0, "SPSL", "9")},
        {"a count with decimals", type(3, "SPSL", "1.25")},
        {"the same line again", type(3, "SPSL", "4.75")},
        {"another line", type(1, "SPSL", "11")},
        {"a typed amount", type(1, "JE", "-7.33")},
        {"unselected by its flag", type(0, "FLAG", "F")},
        {"selected by the check box",
         [&] {
             // Setting FLAG directly goes around userEdit, so calculate() is called to bring the
             // totals up to date.
             lines.setValue(0, QStringLiteral("FLAG"), QStringLiteral("T"));
             s->lineEntry().calculate();
         }},
        {"all unselected", [&] { rules->selectAll(*s, false); }},
        {"a count while the others are unselected", type(2, "SPSL", "0")},
        {"all selected", [&] { rules->selectAll(*s, true); }},
        {"a line deleted", [&] { ASSERT_TRUE(s->lineEntry().deleteLine(1)); }},
        {"a count after the deletion", type(2, "SPSL", "8.5")},
        {"goods typed on a new line",
         [&] {
             // appendLine returns the new row's index, which the goods code is then typed into.
             const int row = s->lineEntry().appendLine();
             ASSERT_TRUE(s->lineEntry().userEdit(row, QStringLiteral("SPBM"), QStringLiteral("A001")));
         }},
        {"a count on the new line", type(3, "SPSL", "2")},
        {"the lines sorted", [&] { lines.sort(lines.fieldIndex(QStringLiteral("SPBM")), Qt::DescendingOrder); }},
        {"a count after sorting", type(0, "SPSL", "6")},
        {"a batch typed",
         [&] {
             // The row is looked up by goods because sorting has moved the lines.
             int row = 0;
             while (lines.text(row, QStringLiteral("SPBM")) != u"B002")
                 ++row;
             ASSERT_TRUE(s->lineEntry().userEdit(row, QStringLiteral("PH"), kOld));
         }},
        {"unselected lines dropped by the silent save",
         [&] {
             // Row 0 is unselected first, so the BeforeAction save has a line to drop while the
             // totals must still match.
             ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("FLAG"), QStringLiteral("F")));
             ASSERT_TRUE(s->save(DocumentSession::SaveKind::BeforeAction)) << messages.lastText().toStdString();
         }},
        {"a count after the save", type(0, "SPSL", "3")},
    };
    // After every edit both totals are compared with a fresh walk over the lines, so no edit path
    // may leave a stale total.
    for (const auto &e : edits) {
        e.apply();
        EXPECT_EQ(total("ZSL"), selectedSum(lines, QStringLiteral("SL"))) << e.edit;
        EXPECT_EQ(total("ZJE"), selectedSum(lines, QStringLiteral("JE"))) << e.edit;
    }
}

// An Explicit save stores both lines. A BeforeAction save drops the unselected old-batch line from
// storage and from the grid and renumbers the remaining line's XH to 1.
TEST_P(StocktakeSessionTest, TheSaveButtonKeepsUnselectedLinesAndPrintingDropsThem)
{
    batches();
    stockSheet();
    ASSERT_TRUE(s->lineEntry().userEdit(1, QStringLiteral("SPSL"), QStringLiteral("9")));
    ASSERT_TRUE(s->save(DocumentSession::SaveKind::Explicit));
    EXPECT_EQ(storedLines(), 2);

    ASSERT_TRUE(s->save(DocumentSession::SaveKind::BeforeAction));
    EXPECT_EQ(storedLines(), 1);
    ASSERT_EQ(s->lines().rowCount(), 1);
    EXPECT_EQ(s->lines().text(0, QStringLiteral("PH")), kNew);
    EXPECT_EQ(s->lines().value(0, QStringLiteral("XH")).toInt(), 1);
}

// With no line selected, the BeforeAction save keeps every line. The audit then refuses with the
// no-lines message and leaves the stored lines untouched.
TEST_P(StocktakeSessionTest, ASheetWithNothingSelectedPrintsWholeAndIsNotAudited)
{
    batches();
    stockSheet();
    ASSERT_TRUE(s->save(DocumentSession::SaveKind::BeforeAction));
    EXPECT_EQ(s->lines().rowCount(), 2);
    EXPECT_EQ(storedLines(), 2);

    EXPECT_FALSE(s->audit());
    EXPECT_EQ(messages.lastText(), QStringLiteral("还没有填写盘点货品明细呢！"));
    EXPECT_EQ(s->lines().rowCount(), 2);
    EXPECT_EQ(storedLines(), 2);
}

// Emptying PH on the selected line makes the BeforeAction save fail with the missing-batch
// message, and the unselected line is still there.
TEST_P(StocktakeSessionTest, ARefusedSilentSaveDeletesNoLine)
{
    batches();
    stockSheet();
    ASSERT_TRUE(s->lineEntry().userEdit(1, QStringLiteral("SPSL"), QStringLiteral("9")));
    s->lines().setValue(1, QStringLiteral("PH"), QString());
    EXPECT_FALSE(s->save(DocumentSession::SaveKind::BeforeAction));
    EXPECT_EQ(messages.lastText(), QStringLiteral("当前行的[批号]还没有填写呢！"));
    EXPECT_EQ(s->lines().rowCount(), 2);
}

// A count of 15 posts -5 and -10, leaving old at 15 and new at 0. cancelAudit restores the books
// of 20 and 10.
TEST_P(StocktakeSessionTest, AuditPostsTheDifferencesOfSelectedLinesAndCancelTakesThemBack)
{
    batches();
    counted(1, QStringLiteral("B002"), QStringLiteral("A"), QStringLiteral("15"));
    openNew();
    ASSERT_TRUE(rules->generateFromPreparation(*s));
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockOf(QStringLiteral("B002"), kOld), QStringLiteral("15"));
    EXPECT_EQ(stockOf(QStringLiteral("B002"), kNew), QStringLiteral("0"));
    ASSERT_TRUE(s->cancelAudit());
    EXPECT_EQ(stockOf(QStringLiteral("B002"), kOld), QStringLiteral("20"));
    EXPECT_EQ(stockOf(QStringLiteral("B002"), kNew), QStringLiteral("10"));
}

TEST_P(StocktakeSessionTest, AChangedBookStopsTheAuditOnlyWhileTheCheckIsOn)
{
    batches();
    stockSheet();
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPSL"), QStringLiteral("18")));
    ASSERT_TRUE(s->save(DocumentSession::SaveKind::Explicit));
    db().exec(QStringLiteral("UPDATE KC_KCDTB SET KCSL = 21 WHERE SPBM = 'B002' AND PH = ?"), {kOld});

    EXPECT_FALSE(s->audit());
    EXPECT_TRUE(
        messages.lastText().contains(QStringLiteral("当前行货品的[帐面数量]发生变化，其值(即当前库存数量)"
                                                    "为21。\r\n\r\n建议在该盘点单中取消选择该货品或重新生成盘点单。")))
        << messages.lastText().toStdString();
    EXPECT_EQ(stockOf(QStringLiteral("B002"), kOld), QStringLiteral("21"));
    EXPECT_EQ(s->shortLine(), std::optional<int>(1));

    bookCheck = false;
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockOf(QStringLiteral("B002"), kOld), QStringLiteral("19")) << "the recorded difference -2 is posted";
}

TEST_P(StocktakeSessionTest, EveryLineWhoseBookChangedIsToldInOneMessage)
{
    stock(QStringLiteral("A001"), QStringLiteral(""), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("2"));
    batches();
    stockSheet();
    ASSERT_EQ(s->lines().rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        ASSERT_TRUE(s->lineEntry().userEdit(row, QStringLiteral("SPSL"), QStringLiteral("1")));
    ASSERT_TRUE(s->save(DocumentSession::SaveKind::Explicit));
    db().exec(QStringLiteral("UPDATE KC_KCDTB SET KCSL = 26 WHERE SPBM = 'A001'"));
    db().exec(QStringLiteral("UPDATE KC_KCDTB SET KCSL = 21 WHERE SPBM = 'B002' AND PH = ?"), {kNew});
    messages.messages.clear();

    EXPECT_FALSE(s->audit());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("审核通过失败！原因：第1行货品的[帐面数量]发生变化，其值(即当前库存数量)为26。\r\n"
                             "第3行货品的[帐面数量]发生变化，其值(即当前库存数量)为21。\r\n\r\n"
                             "建议在该盘点单中取消选择该货品或重新生成盘点单。"));
    EXPECT_EQ(s->shortLine(), std::optional<int>(1));
    EXPECT_EQ(stockOf(QStringLiteral("A001"), QStringLiteral("")), QStringLiteral("26"));
    EXPECT_EQ(stockOf(QStringLiteral("B002"), kOld), QStringLiteral("20"));
    EXPECT_EQ(stockOf(QStringLiteral("B002"), kNew), QStringLiteral("21"));
}

TEST_P(StocktakeSessionTest, AChangedBookAndALossBelowZeroAreToldTogether)
{
    stock(QStringLiteral("A001"), QStringLiteral(""), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("2"));
    batches();
    stockSheet();
    ASSERT_EQ(s->lines().rowCount(), 3);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPSL"), QStringLiteral("2")));
    // Writing SL directly skips the recalculation, so the difference is -8 against a stock of 5.
    s->lines().setValue(0, QStringLiteral("SL"), QVariant::fromValue(Decimal(-8)));
    ASSERT_TRUE(s->lineEntry().userEdit(1, QStringLiteral("SPSL"), QStringLiteral("20")));
    ASSERT_TRUE(s->lineEntry().userEdit(2, QStringLiteral("SPSL"), QStringLiteral("9")));
    ASSERT_TRUE(s->save(DocumentSession::SaveKind::Explicit));
    db().exec(QStringLiteral("UPDATE KC_KCDTB SET KCSL = 12 WHERE SPBM = 'B002' AND PH = ?"), {kNew});
    messages.messages.clear();

    EXPECT_FALSE(s->audit());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("审核通过失败！原因：审核通过后，第1行货品的库存数量(5)将为负数！\r\n"
                                                  "第3行货品的[帐面数量]发生变化，其值(即当前库存数量)为12。\r\n\r\n"
                                                  "建议在该盘点单中取消选择该货品或重新生成盘点单。"));
    EXPECT_EQ(s->shortLine(), std::optional<int>(1));
    EXPECT_EQ(stockOf(QStringLiteral("A001"), QStringLiteral("")), QStringLiteral("5"));
    EXPECT_EQ(stockOf(QStringLiteral("B002"), kNew), QStringLiteral("12"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SH FROM PDD_ZB WHERE ID = ?"), {kNumber}).toString(),
              QStringLiteral("F"));
}

// Both lines take the book 25, and the counts give differences of -1 and -2. The check accepts
// both lines, and the audit posts both: 25-3=22.
TEST_P(StocktakeSessionTest, TwoLinesOfOneBatchPassTheBookCheck)
{
    stock(QStringLiteral("A001"), QStringLiteral(""), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("2"));
    openNew();
    for (int row : {0, 1}) {
        s->lineEntry().appendLine();
        ASSERT_TRUE(s->lineEntry().userEdit(row, QStringLiteral("SPBM"), QStringLiteral("A001")));
        EXPECT_EQ(s->lines().decimal(row, QStringLiteral("ZMSL")).toString(), QStringLiteral("25"));
    }
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPSL"), QStringLiteral("24")));
    ASSERT_TRUE(s->lineEntry().userEdit(1, QStringLiteral("SPSL"), QStringLiteral("23")));
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockOf(QStringLiteral("A001"), QStringLiteral("")), QStringLiteral("22"));
}

// Posting -8 against 5 would leave -3, so the audit fails, stock stays 5 and the header's SH stays
// "F".
TEST_P(StocktakeSessionTest, AnAuditThatWouldLeaveStockNegativeChangesNothing)
{
    stock(QStringLiteral("A001"), QStringLiteral(""), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("2"));
    stockSheet();
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPSL"), QStringLiteral("2")));
    s->lines().setValue(0, QStringLiteral("SL"), QVariant::fromValue(Decimal(-8)));
    EXPECT_FALSE(s->audit());
    EXPECT_EQ(stockOf(QStringLiteral("A001"), QStringLiteral("")), QStringLiteral("5"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SH FROM PDD_ZB WHERE ID = ?"), {kNumber}).toString(),
              QStringLiteral("F"));
}

// A count of 5 against a book of 5 has difference 0. The typed JE of 5 is reset to zero, so the
// total, the stored JE and the stock value of 10 are all unchanged by the audit.
TEST_P(StocktakeSessionTest, ACountEqualToTheBookIsWorthNothingWhateverAmountIsTyped)
{
    stock(QStringLiteral("A001"), QStringLiteral(""), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("2"));
    stockSheet();
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPSL"), QStringLiteral("5")));
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("JE"), QStringLiteral("5")));
    EXPECT_TRUE(s->lines().decimal(0, QStringLiteral("JE")).isZero());
    EXPECT_EQ(total("ZJE"), QStringLiteral("0"));

    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    EXPECT_EQ(
        toDecimal(
            db().scalar(QStringLiteral("SELECT KCJE FROM KC_KCDTB WHERE CKBM = ? AND SPBM = 'A001'"), {kWarehouse}), 2),
        Decimal(10));
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT JE FROM PDD_MX WHERE ID = ?"), {kNumber}), 2), Decimal());
}

// With CB_FLAG 'N', C003 is refused with the no-matching-goods message. B002 has two batches, so
// PH stays empty until one is typed. Typing the new batch fills book 10 and price 4 and selects
// the line.
TEST_P(StocktakeSessionTest, HandEntryTakesOnlyCountedGoodsAndTheirBook)
{
    db().exec(QStringLiteral("UPDATE BM_SP SET CB_FLAG = 'N' WHERE BM = 'C003'"));
    batches();
    openNew();
    s->lineEntry().appendLine();
    EXPECT_FALSE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("C003")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("无符合条件的货品！"));

    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("B002")));
    EXPECT_EQ(s->lines().text(0, QStringLiteral("PH")), QString()) << "two batches: one is chosen next";
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("PH"), kNew));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("ZMSL")).toString(), QStringLiteral("10"));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("DJ")).toString(), QStringLiteral("4"));
    EXPECT_EQ(s->lines().text(0, QStringLiteral("FLAG")), QStringLiteral("T"));
}

TEST_P(StocktakeSessionTest, TheBatchPickerEntersTheChosenBatchWithItsBook)
{
    batches();
    openNew();
    s->lineEntry().appendLine();
    // Goods with two batches in the warehouse ask for one at once.
    ui.chosenBatches = {BatchStock{kNew, Decimal(10), Decimal(4)}};
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("B002")));
    EXPECT_EQ(ui.askedBatches, QStringList{QStringLiteral("01/B002")});
    EXPECT_EQ(s->lines().text(0, QStringLiteral("PH")), kNew);
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("ZMSL")).toString(), QStringLiteral("10"));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("DJ")).toString(), QStringLiteral("4"));

    // The column's own picker changes the batch and its book; a cancelled one changes nothing.
    ui.chosenBatches = {BatchStock{kOld, Decimal(20), Decimal(3)}};
    // Picking the old batch through chooseBatch replaces PH and the book with 20. The next call
    // returns false and PH stays kOld.
    ASSERT_TRUE(rules->chooseBatch(*s, 0));
    EXPECT_EQ(s->lines().text(0, QStringLiteral("PH")), kOld);
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("ZMSL")).toString(), QStringLiteral("20"));
    EXPECT_FALSE(rules->chooseBatch(*s, 0));
    EXPECT_EQ(s->lines().text(0, QStringLiteral("PH")), kOld);

    // Goods at the moving average have no batches to choose from.
    s->lineEntry().appendLine();
    // A001 is a single-row goods, so chooseBatch returns false without asking the picker.
    ASSERT_TRUE(s->lineEntry().userEdit(1, QStringLiteral("SPBM"), QStringLiteral("A001")));
    ui.askedBatches.clear();
    EXPECT_FALSE(rules->chooseBatch(*s, 1));
    EXPECT_TRUE(ui.askedBatches.isEmpty());
}

// The user's steps: B002 counted 7 against its book batch P1 (5 at 10.00), then the batch P0 typed,
// whose row is empty at a cost of 3: the amount follows the new price, and so does what is posted.
TEST_P(StocktakeSessionTest, ABatchTypedAfterTheCountPricesTheDifferenceAnew)
{
    stock(QStringLiteral("B002"), QStringLiteral("P1"), QStringLiteral("5"), QStringLiteral("50"),
          QStringLiteral("10"));
    stock(QStringLiteral("B002"), QStringLiteral("P0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("3"));
    openNew();
    s->setHandler(QStringLiteral("001"));
    s->lineEntry().appendLine();
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("B002")));
    ASSERT_EQ(s->lines().text(0, QStringLiteral("PH")), QStringLiteral("P1"));
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPSL"), QStringLiteral("7")));
    // P1 has book 5, count 7, difference 2 at price 10, amount 20.
    ASSERT_EQ(s->lines().decimal(0, QStringLiteral("JE")).toString(), QStringLiteral("20"));

    // P0 has book 0, so SL becomes 7, DJ becomes 3 and JE becomes 7×3=21. The audit then posts 7
    // and 21 onto the P0 row.
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("PH"), QStringLiteral("P0")));

    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("SL")).toString(), QStringLiteral("7"));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("DJ")).toString(), QStringLiteral("3"));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("JE")).toString(), QStringLiteral("21"));
    EXPECT_EQ(total("ZJE"), QStringLiteral("21"));
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockOf(QStringLiteral("B002"), QStringLiteral("P0")), QStringLiteral("7"));
    EXPECT_EQ(toDecimal(db().scalar(
                            QStringLiteral("SELECT KCJE FROM KC_KCDTB WHERE CKBM = ? AND SPBM = 'B002' AND PH = 'P0'"),
                            {kWarehouse}),
                        2)
                  .toString(),
              QStringLiteral("21"));
}

TEST_P(StocktakeSessionTest, TheBatchPickerNeedsAWarehouse)
{
    login.defaultWarehouse.clear();
    openNew();
    s->lineEntry().appendLine();
    // CB "A" marks the line as batch-kept, so chooseBatch gets as far as the warehouse check and
    // stops there without asking the picker.
    s->lines().setValue(0, QStringLiteral("CB"), QStringLiteral("A"));
    EXPECT_FALSE(rules->chooseBatch(*s, 0));
    EXPECT_EQ(messages.lastText(), QStringLiteral("请先填写[仓库]！"));
    EXPECT_TRUE(ui.askedBatches.isEmpty());
}

TEST_P(StocktakeSessionTest, ChangingTheWarehouseDeletesEveryLine)
{
    batches();
    stockSheet();
    ASSERT_GT(s->lines().rowCount(), 0);
    // Switching to warehouse "02" removes every generated line.
    ASSERT_TRUE(s->setWarehouse(QStringLiteral("02")));
    EXPECT_EQ(s->lines().rowCount(), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(StocktakeSessionTest);

} // namespace
