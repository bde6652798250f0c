/*
 * Tests the stocktake preparation list of warehouse "01". They cover how scans, picks, typed
 * codes, device files and Excel rows become rows with a count SPSL, and how saving numbers those
 * rows in PDD_FB. They also cover how two connections editing one list are merged or refused, and
 * how missed goods are found against the list or a stocktake document. The fixture builds a
 * PreparationList on the test's database and loads it in prepare(). Each test then drives it
 * through enterGoods, correctQuantity, the import entry points and save, and checks rows(), the
 * stored table or the last message.
 */
#include "depotrix/documents/stocktake/PreparationList.h"
#include "depotrix/documents/stocktake/DeviceCounts.h"
#include "depotrix/documents/stocktake/MissedGoods.h"
#include "depotrix/documents/tests/DocumentFixture.h"
#include "depotrix/shell/tests/WorkbookFiles.h"

#include "depotrix/shell/data/RowWriter.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// Every list and every stock row in these tests belongs to this warehouse.
const QString kWarehouse = QStringLiteral("01");

// Counts are compared as text, so expectations read as plain numbers such as "3".
QString text(Decimal value)
{
    return value.toString();
}

// Five input rows give four counts. The row with a null code is dropped even though its quantity
// is 7. Quantities "0", "text" and a missing cell each become 1, and two rows with code A gives
// two counts.
TEST(DeviceCountsTest, AQuantityThatIsNoNumberZeroOrMissingCountsOneAndEmptyCodesAreSkipped)
{
    const QList<DeviceCount> counts = deviceCounts({{QStringLiteral("A"), QStringLiteral("5")},
                                                    {QStringLiteral("A"), QStringLiteral("0")},
                                                    {QVariant(), QStringLiteral("7")},
                                                    {QStringLiteral("B"), QStringLiteral("text")},
                                                    {QStringLiteral("C")}});
    ASSERT_EQ(counts.size(), 4);
    EXPECT_EQ(counts[0].barcode, QStringLiteral("A"));
    EXPECT_EQ(text(counts[0].quantity), QStringLiteral("5"));
    EXPECT_EQ(counts[1].barcode, QStringLiteral("A")) << "equal bar codes stay separate rows";
    EXPECT_EQ(text(counts[1].quantity), QStringLiteral("1"));
    EXPECT_EQ(text(counts[2].quantity), QStringLiteral("1"));
    EXPECT_EQ(counts[3].barcode, QStringLiteral("C"));
    EXPECT_EQ(text(counts[3].quantity), QStringLiteral("1")) << "no quantity cell at all";
}

class PreparationListTest : public DocumentTest {
protected:
    // The base prepare runs first so the database, login and message sink exist before the list is
    // built on them.
    void prepare() override
    {
        DocumentTest::prepare();
        list = std::make_unique<PreparationList>(db(), login, messages, ui, kWarehouse);
        list->load();
    }
    // Writes a stock row with the given quantity and zero value and cost. Only the missed-goods
    // tests need stock.
    void stock(const QString &goods, const QString &batch, const QString &quantity)
    {
        db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES (?, ?, ?, ?, 0, 0)"),
                  {kWarehouse, goods, batch, quantity});
    }
    // Reads SPSL of one list row as text.
    QString count(int row) { return text(list->rows().decimal(row, QStringLiteral("SPSL"))); }
    // Collects one column of every row, in row order.
    QStringList codes(CachedDataSet &rows, const QString &column)
    {
        QStringList result;
        for (int row = 0; row < rows.rowCount(); ++row)
            result << rows.text(row, column);
        return result;
    }

    std::unique_ptr<PreparationList> list;
};

// enterGoods returns the row it used. Passing that row back makes the next scan of the same goods
// add to it, so three scans give one row counting 3.
TEST_P(PreparationListTest, ScanningTheSameCodeThriceGivesOneRowOfThreeAndTheQuantityBoxCorrectsIt)
{
    int row = -1;
    for (int i = 0; i < 3; ++i)
        row = list->enterGoods(QStringLiteral("6901234567892"), PreparationList::Entry::Scanned, row);
    ASSERT_EQ(list->rows().rowCount(), 1);
    EXPECT_EQ(count(0), QStringLiteral("3"));
    EXPECT_EQ(list->rows().text(0, QStringLiteral("SPBM")), QStringLiteral("A001"));
    EXPECT_EQ(list->rows().text(0, QStringLiteral("CB")), QStringLiteral("M"));

    // The box value replaces the old box value within the count: 3 − 1 + 12 = 14.
    ASSERT_TRUE(list->correctQuantity(row, Decimal(1), QStringLiteral("12")));
    EXPECT_EQ(count(0), QStringLiteral("14"));
}

TEST_P(PreparationListTest, AQuantityBoxThatIsNoNumberLeavesTheRowUnchanged)
{
    const int row = list->enterGoods(QStringLiteral("A001"), PreparationList::Entry::Scanned, -1);
    // A box that isn't a number returns false and the count stays at the 1 the scan gave.
    EXPECT_FALSE(list->correctQuantity(row, Decimal(1), QStringLiteral("abc")));
    EXPECT_EQ(count(row), QStringLiteral("1"));
}

TEST_P(PreparationListTest, AScanMatchingNothingLeavesTheRowsAndSaysSo)
{
    list->enterGoods(QStringLiteral("A001"), PreparationList::Entry::Scanned, -1);
    // An unknown code returns −1 and the message is the last one sent. The existing row keeps its
    // count.
    EXPECT_EQ(list->enterGoods(QStringLiteral("NOSUCH"), PreparationList::Entry::Scanned, 0), -1);
    EXPECT_EQ(list->rows().rowCount(), 1);
    EXPECT_EQ(count(0), QStringLiteral("1"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("无符合条件的货品！"));
}

TEST_P(PreparationListTest, ScanningOtherGoodsAppendsARow)
{
    list->enterGoods(QStringLiteral("A001"), PreparationList::Entry::Scanned, -1);
    // A scan of other goods after row 0 appends a row instead of adding to row 0.
    list->enterGoods(QStringLiteral("6900000000036"), PreparationList::Entry::Scanned, 0);
    EXPECT_EQ(codes(list->rows(), QStringLiteral("SPBM")), QStringList({"A001", "C003"}));
}

// Device rows are never merged: the same barcode twice gives two rows. Quantities 5, 0 and "text"
// give counts 5, 1 and 1.
TEST_P(PreparationListTest, DeviceRowsGiveOneRowEachWithOneForNoNumberOrZero)
{
    const int added = list->importDeviceRows({{QStringLiteral("6901234567892"), QStringLiteral("5")},
                                              {QStringLiteral("6901234567892"), QStringLiteral("0")},
                                              {QStringLiteral("6900000000012"), QStringLiteral("text")}});
    EXPECT_EQ(added, 3);
    EXPECT_EQ(codes(list->rows(), QStringLiteral("SPBM")), QStringList({"A001", "A001", "B002"}));
    EXPECT_EQ(count(0), QStringLiteral("5"));
    EXPECT_EQ(count(1), QStringLiteral("1"));
    EXPECT_EQ(count(2), QStringLiteral("1"));
}

// The import replaces the list, so C003 is gone. It stops at the unknown barcode X, so the row
// after it is not added and the count returned is 1.
TEST_P(PreparationListTest, AnUnknownBarcodeStopsTheDeviceImportKeepingTheRowsBefore)
{
    list->enterGoods(QStringLiteral("C003"), PreparationList::Entry::Scanned, -1);
    const int added = list->importDeviceRows({{QStringLiteral("6901234567892"), QStringLiteral("5")},
                                              {QStringLiteral("X"), QStringLiteral("2")},
                                              {QStringLiteral("6900000000012"), QStringLiteral("1")}});
    EXPECT_EQ(added, 1);
    EXPECT_EQ(codes(list->rows(), QStringLiteral("SPBM")), QStringList({"A001"})) << "the list was replaced";
    EXPECT_EQ(messages.lastText(), QStringLiteral("[X],该条码无符合条件的货品与之对应！"));
}

TEST_P(PreparationListTest, ADeviceCountBeyondTheNumberRangeRefusesTheFileNamingItsRow)
{
    list->enterGoods(QStringLiteral("C003"), PreparationList::Entry::Scanned, -1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("counts.csv"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("条码,数量\n6901234567892,5\n\n6900000000012,8507059173023461586584365185794210.2864\n");
    f.close();

    EXPECT_EQ(list->importDeviceFile(file), 0);

    EXPECT_EQ(messages.lastText(),
              QStringLiteral("导入失败！原因：第4行第2列的值[8507059173023461586584365185794210.2864]超出允许范围"));
    EXPECT_EQ(codes(list->rows(), QStringLiteral("SPBM")), QStringList({"C003"}));
}

TEST_P(PreparationListTest, DisabledGoodsAreFoundByTheDevice)
{
    // One device row with this barcode gives one row of goods D005.
    EXPECT_EQ(list->importDeviceRows({{QStringLiteral("6900000000050"), QStringLiteral("2")}}), 1);
    EXPECT_EQ(list->rows().text(0, QStringLiteral("SPBM")), QStringLiteral("D005"));
}

// The Excel row import with the list's hooks, a sheet of code and count, the question answered Yes.
TEST_P(PreparationListTest, TheRowImportLeavesOutEachUnknownCodeAndNamesItWithItsRow)
{
    // The sheet's first row is its header, so the data rows are sheet rows 2 to 5. The unknown
    // codes A0O1 and X9 sit on rows 3 and 5, which the message names.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("counts.xlsx"));
    writeXlsx(file, {{QStringLiteral("编码"), QStringLiteral("数量")},
                     {QStringLiteral("A001"), QStringLiteral("3")},
                     {QStringLiteral("A0O1"), QStringLiteral("5")},
                     {QStringLiteral("b002"), QStringLiteral("2")},
                     {QStringLiteral("X9"), QStringLiteral("1")}});
    ExcelRowImport import(db(), messages, list->rows(), login, QStringLiteral("KC_Pdzbb"), list->importHooks());
    // Only the mapping lines whose target field ZD is SPBM or SPSL get a source column; the rest
    // stay unmapped.
    for (int line = 0; line < import.mapping().rowCount(); ++line) {
        const QString target = import.mapping().text(line, QStringLiteral("ZD"));
        if (target == u"SPBM")
            import.setSourceColumn(line, QStringLiteral("编码"));
        else if (target == u"SPSL")
            import.setSourceColumn(line, QStringLiteral("数量"));
    }
    ASSERT_TRUE(import.openSource(file));
    // The reply answers the question the import asks before it goes on.
    messages.replies = {MsgYes};

    EXPECT_EQ(import.importRows(), 2);
    EXPECT_EQ(messages.lastText(), QStringLiteral("导入了2条数据，以下2条没有导入：\r\n第3行：货品编码[A0O1]不存在\r\n"
                                                  "第5行：货品编码[X9]不存在"));
    // The lowercase b002 is taken, and every imported row gets the list's warehouse as CKBM.
    EXPECT_EQ(codes(list->rows(), QStringLiteral("SPBM")), QStringList({"A001", "b002"}));
    EXPECT_EQ(codes(list->rows(), QStringLiteral("CKBM")), QStringList({"01", "01"}));
    // Costing is filled in before the save, which then writes the two rows to PDD_FB.
    list->refillCosting();
    ASSERT_TRUE(list->save());
    EXPECT_EQ(DocumentTest::count(QStringLiteral("SELECT COUNT(*) FROM PDD_FB WHERE CKBM = '01'")), 2);
}

TEST_P(PreparationListTest, SavingDropsEmptyRowsAndNumbersTheRestWithoutGaps)
{
    // Rows made by appendRow and left without goods are dropped at save. Scanned, Picked and Typed
    // entries are all kept.
    list->enterGoods(QStringLiteral("A001"), PreparationList::Entry::Scanned, -1);
    list->appendRow();
    list->enterGoods(QStringLiteral("C003"), PreparationList::Entry::Picked, list->appendRow());
    list->appendRow();
    list->enterGoods(QStringLiteral("B002"), PreparationList::Entry::Typed, list->appendRow());
    ASSERT_TRUE(list->save());
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));

    // Stored rows are read in XH order to show the three kept rows numbered 1 to 3 with no gap
    // where empty rows were.
    QSqlQuery stored = db().exec(QStringLiteral("SELECT CKBM, XH, SPBM FROM PDD_FB ORDER BY XH"));
    QStringList rows;
    while (stored.next())
        rows << stored.value(0).toString() + u':' + stored.value(1).toString() + u':' + stored.value(2).toString();
    EXPECT_EQ(rows, QStringList({"01:1:A001", "01:2:C003", "01:3:B002"}));
    EXPECT_FALSE(list->hasPendingChanges());

    // A row inserted before the others is numbered after them: saved rows keep their numbers, as
    // another counter's rows may follow them.
    const int row = list->rows().insertRowAt(0);
    list->enterGoods(QStringLiteral("C004"), PreparationList::Entry::Picked, row);
    ASSERT_TRUE(list->save());
    // After the save the rows come back in XH order, so the row inserted at the top is shown last
    // with XH 4.
    EXPECT_EQ(codes(list->rows(), QStringLiteral("SPBM")), QStringList({"A001", "C003", "B002", "C004"}));
    EXPECT_EQ(codes(list->rows(), QStringLiteral("XH")), QStringList({"1", "2", "3", "4"}));
}

// Two counters on one warehouse's list: each save writes only what its list changed.
TEST_P(PreparationListTest, TwoCountersKeepEachOthersRowsAndAConflictOnOneRowIsRefused)
{
    // A second connection to the same database plays the other counter. Its list is loaded before
    // either side saves.
    auto otherConnection = scratch().openAnother();
    RecordingMessageSink otherMessages;
    PreparationList other(*otherConnection, login, otherMessages, ui, kWarehouse);
    other.load();
    const QString refusal = QStringLiteral("保存失败！原因：") + RowWriter::staleRowMessage();
    // Reads the stored rows as XH:SPBM:SPSL, with SPSL at four places and shown through text().
    const auto storedRows = [&] {
        QSqlQuery stored = db().exec(QStringLiteral("SELECT XH, SPBM, SPSL FROM PDD_FB WHERE CKBM = ? ORDER BY XH"),
                                     {kWarehouse});
        QStringList rows;
        while (stored.next())
            rows << stored.value(0).toString() + u':' + stored.value(1).toString() + u':'
                        + text(toDecimal(stored.value(2), 4));
        return rows;
    };

    // Both add rows to the same list: both are kept, numbered one after the other.
    list->enterGoods(QStringLiteral("A001"), PreparationList::Entry::Scanned, -1);
    other.enterGoods(QStringLiteral("B002"), PreparationList::Entry::Scanned, -1);
    ASSERT_TRUE(list->save());
    ASSERT_TRUE(other.save()) << otherMessages.lastText().toStdString();
    // Each save adds its own new row, numbered after what is already stored. The other list shows
    // both rows after its save.
    EXPECT_EQ(storedRows(), QStringList({"1:A001:1", "2:B002:1"}));
    EXPECT_EQ(codes(other.rows(), QStringLiteral("SPBM")), QStringList({"A001", "B002"}));
    // Reloading makes this list see row 2 before the conflict cases start.
    list->load();

    // Both change one row, or one changes it and the other removes it: the second is refused,
    // writes nothing and keeps its edits.
    struct Case {
        const char *label;
        bool otherRemoves;
    } cases[] = {{"edit-edit", false}, {"edit-remove", true}};
    // The first counter's value is 5 in the first case and 6 in the second, so each case leaves a
    // stored value different from the last.
    int firstCount = 5;
    for (const Case &c : cases) {
        // Passing the row's current count as the old box value replaces the count outright: c − c
        // + firstCount = firstCount.
        ASSERT_TRUE(
            list->correctQuantity(0, list->rows().decimal(0, QStringLiteral("SPSL")), QString::number(firstCount)));
        // The other counter also adds a C003 row, to show its new rows are kept in memory when its
        // save is refused.
        other.enterGoods(QStringLiteral("C003"), PreparationList::Entry::Picked, other.appendRow());
        if (c.otherRemoves)
            other.rows().deleteRow(0);
        else
            ASSERT_TRUE(other.correctQuantity(0, Decimal(0), QStringLiteral("7")));
        // This list saves first, so the other list's later save of the same row is the one
        // refused.
        ASSERT_TRUE(list->save());
        EXPECT_FALSE(other.save()) << c.label;
        EXPECT_EQ(otherMessages.lastText(), refusal) << c.label;
        EXPECT_EQ(storedRows(), QStringList({QStringLiteral("1:A001:%1").arg(firstCount), "2:B002:1"})) << c.label;
        EXPECT_TRUE(other.hasPendingChanges()) << c.label;
        EXPECT_EQ(codes(other.rows(), QStringLiteral("SPBM")).last(), QStringLiteral("C003")) << c.label;

        // Reloaded, the other counter's save goes through.
        other.load();
        other.enterGoods(QStringLiteral("C003"), PreparationList::Entry::Picked, other.appendRow());
        ASSERT_TRUE(other.save()) << c.label << ": " << otherMessages.lastText().toStdString();
        EXPECT_EQ(storedRows().last(), QStringLiteral("3:C003:0")) << c.label;
        // The C003 row is deleted and saved away, and this list reloads, so the next case starts
        // from the same two stored rows.
        other.rows().deleteRow(other.rows().rowCount() - 1);
        ASSERT_TRUE(other.save());
        list->load();
        ++firstCount;
    }
}

TEST_P(PreparationListTest, ClearingAsksAndDropsEveryRow)
{
    list->enterGoods(QStringLiteral("A001"), PreparationList::Entry::Scanned, -1);
    // Clearing asks first: No returns false and keeps the row, and Yes empties the list.
    messages.replies = {MsgNo};
    EXPECT_FALSE(list->clear());
    EXPECT_EQ(list->rows().rowCount(), 1);
    messages.replies = {MsgYes};
    EXPECT_TRUE(list->clear());
    EXPECT_EQ(list->rows().rowCount(), 0);
}

TEST_P(PreparationListTest, MissedGoodsLeaveOutGoodsOfThePreparationListOrOfTheDocument)
{
    // A001 has stock 5, B002 has two batches and C003 has zero stock, all in the list's warehouse.
    stock(QStringLiteral("A001"), QStringLiteral(""), QStringLiteral("5"));
    stock(QStringLiteral("B002"), QStringLiteral("20240101"), QStringLiteral("3"));
    stock(QStringLiteral("B002"), QStringLiteral("20240201"), QStringLiteral("2"));
    stock(QStringLiteral("C003"), QStringLiteral(""), QStringLiteral("0"));
    list->enterGoods(QStringLiteral("A001"), PreparationList::Entry::Scanned, -1);
    list->appendRow(); // a row without goods must not hide every stock row
    ASSERT_TRUE(list->save());
    // A stored list row with NULL goods is added on top of the empty row that was saved.
    db().exec(QStringLiteral("INSERT INTO PDD_FB (CKBM, XH, SPBM) VALUES (?, 9, NULL)"), {kWarehouse});

    CachedDataSet missed;
    loadMissedGoods(db(), missed, {MissedGoodsSource::Against::Preparation, {}, kWarehouse, {}, {}});
    // Against the list, only A001 is hidden: both batches of B002 are listed, and so is C003 with
    // zero stock.
    EXPECT_EQ(codes(missed, QStringLiteral("BM")), QStringList({"B002", "B002", "C003"})) << "zero stock is listed";

    // Lines of the document hide their goods whatever their batch and selection.
    db().exec(QStringLiteral("INSERT INTO PDD_MX (ID, XH, SPBM, PH, FLAG) VALUES ('P1', 1, 'B002', '20240101', 'F')"));
    loadMissedGoods(db(), missed, {MissedGoodsSource::Against::Document, QStringLiteral("P1"), kWarehouse, {}, {}});
    EXPECT_EQ(codes(missed, QStringLiteral("BM")), QStringList({"A001", "C003"}));
}

TEST_P(PreparationListTest, MissedGoodsLocationFilterTakesWildcardsLiterally)
{
    // Two location codes that differ only where "_" stands.
    db().exec(QStringLiteral("UPDATE BM_SP SET HWBH = 'A_1' WHERE BM = 'A001'"));
    db().exec(QStringLiteral("UPDATE BM_SP SET HWBH = 'AB1' WHERE BM = 'C003'"));
    stock(QStringLiteral("A001"), QStringLiteral(""), QStringLiteral("5"));
    stock(QStringLiteral("C003"), QStringLiteral(""), QStringLiteral("5"));
    CachedDataSet missed;
    // The filter "A_" matches HWBH A_1 but not AB1, so the underscore is compared as itself, not
    // as a LIKE wildcard.
    loadMissedGoods(db(), missed, {MissedGoodsSource::Against::Preparation, {}, kWarehouse, QStringLiteral("A_"), {}});
    EXPECT_EQ(codes(missed, QStringLiteral("BM")), QStringList({"A001"}));
}

// Instantiates every TEST_P above for the test engines.
INSTANTIATE_ON_BOTH_ENGINES(PreparationListTest);

} // namespace
