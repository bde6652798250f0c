/*
 * Parameterised tests of a document session's line grid: column captions, the line check before
 * saving, dropping empty lines and renumbering them on save, the scan box, accumulating scans,
 * goods lookup with user replies, refilling a line, and the recalculation switch. Each case takes
 * a fresh session from the DocumentTest fixture and creates document kNumber. It edits rows
 * through lineEntry() and reads the results back through lines(), header(), the recording sink
 * messages and the scripted ui. The expected prices, packages and batches are those of goods A001,
 * B002, 1250, C003 and C004 in the fixture's database.
 */
#include "depotrix/documents/tests/DocumentFixture.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;
using Outcome = LineEntry::ScanOutcome;

// Every test creates this document number, and open must report Created, so no stored document may
// hold it when a case starts.
const QString kNumber = QStringLiteral("240310001100001");

// Adds no members; it gives the TEST_P cases below their own suite name for
// INSTANTIATE_ON_BOTH_ENGINES.
class DocumentLinesTest : public DocumentTest {};

// Reads a UTF-8 literal, which the Chinese messages need; QString::fromLatin1 would garble them.
QString str(const char *text)
{
    return QString::fromUtf8(text);
}

TEST_P(DocumentLinesTest, EveryShownLineColumnHasAChineseTitle)
{
    auto s = session();
    const CachedDataSet &lines = s->lines();
    // Each listed column must exist, and ASSERT stops at the first one that does not. Each must
    // also carry a caption other than its own name. The name is streamed so a failure says which
    // column.
    for (const char *name : {"XH", "JLDW", "MJSL", "PH", "SL", "JS", "SS", "DJ", "JE"}) {
        ASSERT_TRUE(lines.hasField(QString::fromLatin1(name))) << name;
        EXPECT_NE(lines.field(QString::fromLatin1(name)).caption(), QString::fromLatin1(name)) << name;
    }
    EXPECT_EQ(lines.field(QStringLiteral("XH")).caption(), QStringLiteral("序号"));
}

// Runs checkLines on one line per case. A zero quantity is refused for a stock-in, while a
// negative one passes for stock-in and stock-out but is refused for transfer and assembly. Costing
// A with no batch is reported before the quantity, and a line without goods is reported as no
// lines at all.
TEST_P(DocumentLinesTest, LineCheckTable)
{
    // Each row is one new document of the given kind, with row 0 filled from these texts; message
    // is what checkLines must return and the sink must show last.
    struct Case {
        DocumentKind kind;
        const char *goods; // "" leaves the line empty
        const char *quantity;
        const char *costing;
        const char *batch;
        const char *message; // "" passes
    } cases[] = {
        {DocumentKind::StockIn, "A001", "0", "M", "", "当前行的[数量]还没有填写呢！"},
        {DocumentKind::StockIn, "A001", "0", "A", "", "当前行的[批号]还没有填写呢！"}, // the batch item wins
        {DocumentKind::StockIn, "A001", "3", "A", "", "当前行的[批号]还没有填写呢！"},
        {DocumentKind::StockIn, "A001", "-2", "M", "", ""},
        {DocumentKind::StockIn, "A001", "1", "A", "20240310", ""},
        {DocumentKind::StockIn, "", "5", "M", "", "还没有填写货品明细呢！"},
        {DocumentKind::Transfer, "A001", "0", "M", "", "当前行的[数量(必须大于零)]还没有填写呢！"},
        {DocumentKind::Transfer, "A001", "-1", "M", "", "当前行的[数量(必须大于零)]还没有填写呢！"},
        {DocumentKind::Assembly, "A001", "-2", "M", "", "当前行的[数量(必须大于零)]还没有填写呢！"},
        {DocumentKind::Assembly, "A001", "2", "M", "", ""},
        {DocumentKind::StockOut, "A001", "-2", "M", "", ""},
    };
    for (const Case &c : cases) {
        // Labels every failure with the kind's code and the case's texts, since the same
        // assertions run for each row.
        SCOPED_TRACE(std::string(kindTraits(c.kind).code.toStdString()) + " " + c.goods + " " + c.quantity + " "
                     + c.costing);
        // Cleared so that lastText reflects this case alone, and a passing case finds no message
        // left over from the case before.
        messages.messages.clear();
        auto s = session(c.kind);
        // The document must be newly created so that row 0 holds only the values written below.
        ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
        // setValue puts the texts straight into row 0; an empty goods text leaves SPBM empty,
        // which turns the sixth case into a document with no goods.
        s->lineEntry().setValue(0, QStringLiteral("SPBM"), QString::fromUtf8(c.goods));
        s->lineEntry().setValue(0, QStringLiteral("SL"), QString::fromUtf8(c.quantity));
        s->lineEntry().setValue(0, QStringLiteral("CB"), QString::fromUtf8(c.costing));
        s->lineEntry().setValue(0, QStringLiteral("PH"), QString::fromUtf8(c.batch));
        // failure carries the message when the check fails; with no failure both the returned and
        // the shown text must equal the expected empty message.
        const auto failure = s->checkLines();
        EXPECT_EQ(failure ? failure->message : QString(), str(c.message));
        EXPECT_EQ(messages.lastText(), str(c.message));
        // The prompt caption is checked only when the failure was shown through the sink.
        if (failure && !messages.messages.isEmpty()) {
            EXPECT_EQ(messages.messages.last().caption, QStringLiteral("提示："));
        }
    }
}

// Six rows are filled, two of them without goods, and then saved. Only rows with goods are
// written, numbered 1 to 4 in grid order. After two deletions the survivors are renumbered without
// gaps.
TEST_P(DocumentLinesTest, EmptyLinesAreRemovedAndTheRestNumberedInGridOrder)
{
    auto s = session();
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    fillHeader(*s);
    for (const char *code : {"A001", "", "1250", "C003", "", "C004"}) {
        // The last row is the blank one: the first pass relies on open leaving one row, and each
        // pass appends another, so every pass fills a new row.
        const int row = s->lines().rowCount() - 1;
        if (*code)
            s->lineEntry().setValue(row, QStringLiteral("SPBM"), QString::fromLatin1(code));
        // Rows without goods still get quantity 1, so a quantity alone does not keep a line from
        // being dropped.
        s->lineEntry().setValue(row, QStringLiteral("SL"), 1);
        s->lineEntry().appendLine();
    }
    ASSERT_TRUE(s->save(DocumentSession::SaveKind::Explicit)) << messages.lastText().toStdString();
    // Reads each stored line back as XH:SPBM in XH order, e.g. 1:A001.
    QSqlQuery stored = db().exec(QStringLiteral("SELECT XH, SPBM FROM RKD_MX WHERE ID = ? ORDER BY XH"), {kNumber});
    QStringList rows;
    while (stored.next())
        rows << stored.value(0).toString() + u':' + stored.value(1).toString();
    EXPECT_EQ(rows, QStringList({QStringLiteral("1:A001"), QStringLiteral("2:1250"), QStringLiteral("3:C003"),
                                 QStringLiteral("4:C004")}));

    // Lines deleted in between: the rest move up.
    ASSERT_TRUE(s->lineEntry().deleteLine(1));
    ASSERT_TRUE(s->lineEntry().deleteLine(1));
    ASSERT_TRUE(s->save(DocumentSession::SaveKind::Explicit)) << messages.lastText().toStdString();
    stored = db().exec(QStringLiteral("SELECT XH, SPBM FROM RKD_MX WHERE ID = ? ORDER BY XH"), {kNumber});
    rows.clear();
    while (stored.next())
        rows << stored.value(0).toString() + u':' + stored.value(1).toString();
    EXPECT_EQ(rows, QStringList({QStringLiteral("1:A001"), QStringLiteral("2:C004")}));
}

// With only blank lines the save fails on the no-goods check, yet the grid is still emptied, and
// neither RKD_ZB nor RKD_MX gets a row.
TEST_P(DocumentLinesTest, AllLinesEmptyWritesNothing)
{
    auto s = session();
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    fillHeader(*s);
    // Appends a second blank row, so the save sees two empty lines.
    s->lineEntry().appendLine();
    EXPECT_FALSE(s->save(DocumentSession::SaveKind::Explicit));
    EXPECT_EQ(messages.lastText(), QStringLiteral("还没有填写货品明细呢！"));
    EXPECT_EQ(s->lines().rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_ZB")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_MX")), 0);
}

// Each case scans A001 into row 0, then scans text. A leading plus sets the quantity and a number
// with a decimal point sets the price. 1250 without a point, a bar code, or letters look up goods.
// An empty scan only moves focus on.
TEST_P(DocumentLinesTest, ScanBoxTable)
{
    struct Case {
        const char *text;
        Outcome outcome;
        const char *goods;    // SPBM of the current line afterwards
        const char *quantity; // SL
        const char *price;    // DJ
    } cases[] = {
        {"+5", Outcome::QuantitySet, "A001", "5", "2.5"},
        {"12.50", Outcome::PriceSet, "A001", "1", "12.5"},
        {"1250", Outcome::GoodsFilled, "1250", "1", "0.1"},          // a code
        {"6900000000036", Outcome::GoodsFilled, "C003", "1", "1.2"}, // a bar code
        {"ls", Outcome::GoodsFilled, "1250", "1", "0.1"},            // pinyin initials, any letter case
        {"", Outcome::MoveFocusOn, "A001", "1", "2.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto s = session();
        ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
        // The starting line is A001 at quantity 1 and price 2.5, as the empty-scan case shows.
        ASSERT_EQ(s->lineEntry().scan(QStringLiteral("A001"), 0).outcome, Outcome::GoodsFilled);
        const auto result = s->lineEntry().scan(QString::fromLatin1(c.text), 0);
        EXPECT_EQ(result.outcome, c.outcome);
        // A negative result.row names no row; those outcomes are read at row 0, where the starting
        // line stays.
        const int row = result.row >= 0 ? result.row : 0;
        EXPECT_EQ(s->lines().text(row, QStringLiteral("SPBM")), QString::fromLatin1(c.goods));
        EXPECT_EQ(s->lines().decimal(row, QStringLiteral("SL")), Decimal::fromText(QString::fromLatin1(c.quantity)));
        EXPECT_EQ(s->lines().decimal(row, QStringLiteral("DJ")), Decimal::fromText(QString::fromLatin1(c.price)));
        // The amount must be quantity times price, rounded to two places: +5 at 2.5 gives 12.5,
        // and 1 at 0.1 gives 0.1.
        EXPECT_EQ(s->lines().decimal(row, QStringLiteral("JE")),
                  Decimal::fromText(QString::fromLatin1(c.quantity))
                      .multipliedRounded(Decimal::fromText(QString::fromLatin1(c.price)), 2));
    }
}

TEST_P(DocumentLinesTest, ScanningTheSameGoodsAccumulatesOnlyWithLj)
{
    // Each pass scans the same goods three times: by bar code, by its code in lower case, and by
    // bar code again.
    for (const bool accumulate : {true, false}) {
        SCOPED_TRACE(accumulate);
        auto s = session();
        s->lineEntry().setAccumulate(accumulate);
        ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
        s->lineEntry().scan(QStringLiteral("6901234567892"), 0);
        s->lineEntry().scan(QStringLiteral("a001"), 0); // the same goods by its code, in another letter case
        s->lineEntry().scan(QStringLiteral("6901234567892"), 0);
        // With accumulation the scans add to one row, so 3 at 2.5 makes 7.5; without it each scan
        // adds a row of 1.
        if (accumulate) {
            ASSERT_EQ(s->lines().rowCount(), 1);
            EXPECT_EQ(s->lines().decimal(0, QStringLiteral("SL")), Decimal(3));
            EXPECT_EQ(s->lines().decimal(0, QStringLiteral("JE")), Decimal::fromText(u"7.5"));
        } else {
            ASSERT_EQ(s->lines().rowCount(), 3);
            for (int row = 0; row < 3; ++row)
                EXPECT_EQ(s->lines().decimal(row, QStringLiteral("SL")), Decimal(1));
        }
        // The header totals are 3 and 7.5 either way, so they follow quantities and amounts, not
        // the number of rows.
        EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZSL")), Decimal(3));
        EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZJE")), Decimal::fromText(u"7.5"));
    }
}

// messages.replies scripts the answer to the add prompt, ui.addedGoods and ui.chosenGoods give the
// dialogs' results, and ui.offered records how many goods were offered.
TEST_P(DocumentLinesTest, GoodsNotFoundOrAmbiguousAskTheUser)
{
    auto s = session();
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);

    // Nothing matches (disabled goods count as missing); No returns to the goods cell, the line stays empty.
    messages.replies = {MsgNo};
    // A row of -1 means nothing was filled.
    auto result = s->lineEntry().fillGoods(QStringLiteral("TYP"), LineEntry::FillMode::Typed, 0);
    EXPECT_EQ(result.row, -1);
    EXPECT_TRUE(result.backToGoodsCell);
    EXPECT_EQ(messages.lastText(), QStringLiteral("无符合条件的货品,您打算现在添加吗?"));
    EXPECT_TRUE(s->lines().text(0, QStringLiteral("SPBM")).isEmpty());

    // Yes: the goods added are filled in.
    messages.replies = {MsgYes};
    ui.addedGoods = {QStringLiteral("C004")};
    // Yes leads to the add-goods dialog, whose C004 is filled into row 0.
    result = s->lineEntry().fillGoods(QStringLiteral("nothing"), LineEntry::FillMode::Typed, 0);
    EXPECT_EQ(result.row, 0);
    EXPECT_EQ(s->lines().text(0, QStringLiteral("SPBM")), QStringLiteral("C004"));

    // Two match "xb": the one chosen is taken; cancelling fills nothing.
    ui.chosenGoods = {QStringLiteral("C003")};
    // Two goods match, so two are offered, and the chosen C003 replaces C004 in row 0.
    result = s->lineEntry().fillGoods(QStringLiteral("xb"), LineEntry::FillMode::Typed, 0);
    EXPECT_EQ(ui.offered.last(), 2);
    EXPECT_EQ(s->lines().text(0, QStringLiteral("SPBM")), QStringLiteral("C003"));
    // With no choice left in ui.chosenGoods the choice is cancelled; nothing is filled and row 0
    // keeps C003.
    result = s->lineEntry().fillGoods(QStringLiteral("xb"), LineEntry::FillMode::Typed, 0);
    EXPECT_EQ(result.row, -1);
    EXPECT_TRUE(result.backToGoodsCell);
    EXPECT_EQ(s->lines().text(0, QStringLiteral("SPBM")), QStringLiteral("C003"));
}

// Typing B002 over A001 with 2 packages restarts the line instead of keeping the old quantities.
TEST_P(DocumentLinesTest, FillingALineThatHeldGoodsStartsItAfresh)
{
    auto s = session();
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    EXPECT_EQ(s->lines().text(0, QStringLiteral("PH")), QString());
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("JS"), QStringLiteral("2")));
    // 2 packages make 24 units, so A001 holds 12 per package; the header's package total follows
    // at 2.
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("SL")), Decimal(24));
    EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZJS")), Decimal(2));

    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("B002")));
    // B002 starts at quantity 1 with SS at 1 and no packages, and the header's package total
    // returns to 0. Its amount of 3 is 1 unit at B002's price.
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("SL")), Decimal(1));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("SS")), Decimal(1));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("JS")), Decimal(0));
    EXPECT_EQ(s->lines().text(0, QStringLiteral("PH")), QStringLiteral("20240310"))
        << "goods costed by batch get today's batch";
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("JE")), Decimal(3));
    EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZJS")), Decimal(0));
}

// Shows which edits derive other values with recalculation on, that setValue derives nothing while
// it is off, and which typed values userEdit refuses.
TEST_P(DocumentLinesTest, RecalculationSwitch)
{
    auto s = session();
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("1250")));
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("4")));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("JE")), Decimal::fromText(u"0.4"));

    // Typing the amount derives the price as 10 / 4 = 2.5, and the header amount total becomes 10.
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("JE"), QStringLiteral("10")));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("DJ")), Decimal::fromText(u"2.5"));
    EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZJE")), Decimal(10));

    s->lineEntry().setRecalculation(false);
    // With recalculation off, these writes leave the amount at 10, and SS and the quantity total
    // keep the 4 from before.
    s->lineEntry().setValue(0, QStringLiteral("SL"), 8);
    s->lineEntry().setValue(0, QStringLiteral("DJ"), 3);
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("JE")), Decimal(10));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("SS")), Decimal(4));
    EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZSL")), Decimal(4));
    s->lineEntry().setRecalculation(true);
    // calculate() after switching back recomputes the totals from the stored quantity of 8.
    s->lineEntry().calculate();
    EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZSL")), Decimal(8));

    // Packages need units per package; goods 1250 has none.
    EXPECT_FALSE(s->lineEntry().userEdit(0, QStringLiteral("JS"), QStringLiteral("2")));
    // A refused edit returns false and leaves the line as it was.
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("SL")), Decimal(8));
    // A batch typed for goods not costed by batch is ignored.
    EXPECT_FALSE(s->lineEntry().userEdit(0, QStringLiteral("PH"), QStringLiteral("X1")));
    EXPECT_TRUE(s->lines().text(0, QStringLiteral("PH")).isEmpty());
    // A typed number is checked.
    EXPECT_FALSE(s->lineEntry().userEdit(0, QStringLiteral("DJ"), QStringLiteral("abc")));
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("DJ")), Decimal(3));
}

// Runs each TEST_P case of this suite once per engine the macro sets up.
INSTANTIATE_ON_BOTH_ENGINES(DocumentLinesTest);

} // namespace
