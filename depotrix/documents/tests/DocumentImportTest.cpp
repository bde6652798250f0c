/*
 * Tests the import of spreadsheet rows into a stock-in's lines, run once per database engine. Each
 * test writes an .xlsx file into a temporary directory and saves a column mapping for the "RKD"
 * lines. It then drives LineEntry::importLines with a callback that runs ExcelRowImport, as the
 * import dialog would. The checks cover how imported lines are numbered and filled from the goods,
 * how totals are computed, and that the recalculation switch is back on however the import ends.
 * They also check that the lines are left untouched when nothing is imported, and that no import
 * runs without an open, unaudited document.
 */
#include "depotrix/documents/tests/DocumentFixture.h"
#include "depotrix/shell/tests/WorkbookFiles.h"

#include "depotrix/shell/excel/ExcelRowImport.h"

#include "common/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using documentstest::DocumentTest;
using documentstest::FlagOnlyAuditor;

// With the fixture's login this is the six server-date digits, user code 001, account-set tag 10
// and serial 0001; it is also the first number openNew would offer.
const QString kNumber = QStringLiteral("240310001100001");

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

class DocumentImportTest : public DocumentTest {
protected:
    QString sheet(const QList<QVariantList> &rows)
    {
        // The counter gives each call its own file name, so sheets written in one test do not
        // overwrite each other.
        const QString file = m_dir.filePath(QStringLiteral("sheet%1.xlsx").arg(++m_files));
        writeXlsx(file, rows);
        return file;
    }

    static void mapColumn(ExcelRowImport &import, const QString &field, const QString &column)
    {
        // Mapping rows are matched on their ZD field name; the first match gets the source column
        // and the search stops.
        for (int line = 0; line < import.mapping().rowCount(); ++line) {
            if (import.mapping().text(line, QStringLiteral("ZD")) == field) {
                import.setSourceColumn(line, column);
                return;
            }
        }
        // FAIL() records a fatal failure and returns from this helper only, so the calling test
        // continues unless it checks for failures itself.
        FAIL() << field.toStdString() << " is not a field of the lines";
    }

    // The stock-in's mapping as an operator saves it once: code, bar code, quantity, price.
    void saveStockInMapping(DocumentSession &s)
    {
        // The setup import is built without hooks, only to edit and store the mapping; the
        // ExcelRowImport created later for the same "RKD" lines uses the saved mapping.
        ExcelRowImport setup(db(), messages, s.lines(), login, QStringLiteral("RKD"));
        mapColumn(setup, QStringLiteral("SPBM"), str("编码"));
        mapColumn(setup, QStringLiteral("SPTM"), str("条码"));
        mapColumn(setup, QStringLiteral("SL"), str("数量"));
        mapColumn(setup, QStringLiteral("DJ"), str("单价"));
        ASSERT_TRUE(setup.saveDefinition());
    }

    // What the import dialog does with `file`: the saved mapping, the question answered `answer`.
    int importSheet(DocumentSession &s, const QString &file, MsgButton answer, bool *switchOffMeanwhile = nullptr)
    {
        return s.lineEntry().importLines([&](const RowImportHooks &hooks) {
            // Runs inside importLines, which hands over the hooks that the row import uses to
            // reach the session while lines are added.
            ExcelRowImport import(db(), messages, s.lines(), login, QStringLiteral("RKD"), hooks);
            // A sheet that cannot be opened returns 0 rows, the same result as a cancelled dialog.
            if (!import.openSource(file))
                return 0;
            if (switchOffMeanwhile)
                *switchOffMeanwhile = !s.lineEntry().recalculates();
            // The reply is queued just before importRows, so the question asked during the import
            // is answered with `answer`.
            messages.replies = {answer};
            return import.importRows();
        });
    }

    QTemporaryDir m_dir;
    int m_files = 0;
};

TEST_P(DocumentImportTest, SheetLinesAreNumberedCompletedFromTheGoodsAndSaved)
{
    auto s = session();
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    fillHeader(*s);
    saveStockInMapping(*s);
    // The caption row names the mapped columns; the three data rows give only a code, only a bar
    // code, and a code with a price.
    const QString file = sheet({{str("编码"), str("条码"), str("数量"), str("单价")},
                                {str("A001"), QVariant(), 24, QVariant()},
                                {QVariant(), str("6900000000036"), 5, QVariant()},
                                {str("1250"), QVariant(), 10, 0.5}});

    bool switchOff = false;
    // 3 is the number of rows imported; the switch must be off during the import and on again
    // afterwards.
    EXPECT_EQ(importSheet(*s, file, MsgYes, &switchOff), 3);
    EXPECT_TRUE(switchOff);
    EXPECT_TRUE(s->lineEntry().recalculates());

    CachedDataSet &lines = s->lines();
    ASSERT_EQ(lines.rowCount(), 4); // the new document's empty line, then the sheet's
    // Imported rows take XH 2 to 4 because the new document's empty line already holds 1, and each
    // row gets the document's number as ID.
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(lines.value(row, QStringLiteral("XH")).toInt(), row + 1);
        EXPECT_EQ(lines.text(row, QStringLiteral("ID")), kNumber);
    }
    // Only a code: the goods fill the rest, the packages follow the quantity, price and amount the goods.
    EXPECT_EQ(lines.text(1, QStringLiteral("SPMC")), str("可乐"));
    EXPECT_EQ(lines.text(1, QStringLiteral("SPTM")), QStringLiteral("6901234567892"));
    EXPECT_EQ(lines.text(1, QStringLiteral("JLDW")), str("瓶"));
    EXPECT_EQ(lines.text(1, QStringLiteral("CB")), QStringLiteral("M"));
    EXPECT_EQ(lines.decimal(1, QStringLiteral("MJSL")), Decimal(12));
    // 24 at a package size of 12 gives JS 2 and SS 0; the amount is 24 × 2.5 = 60.
    EXPECT_EQ(lines.decimal(1, QStringLiteral("JS")), Decimal(2));
    EXPECT_EQ(lines.decimal(1, QStringLiteral("SS")), Decimal(0));
    EXPECT_EQ(lines.decimal(1, QStringLiteral("DJ")), Decimal::fromText(QStringLiteral("2.5")));
    EXPECT_EQ(lines.decimal(1, QStringLiteral("JE")), Decimal(60));
    // Only a bar code: found by it, and the line gets the goods' code.
    EXPECT_EQ(lines.text(2, QStringLiteral("SPBM")), QStringLiteral("C003"));
    EXPECT_EQ(lines.text(2, QStringLiteral("SPMC")), str("小白菜"));
    // C003 is found by its bar code, and 5 × 1.2 = 6.
    EXPECT_EQ(lines.decimal(2, QStringLiteral("JE")), Decimal(6));
    // A price in the sheet stays.
    EXPECT_EQ(lines.decimal(3, QStringLiteral("DJ")), Decimal::fromText(QStringLiteral("0.5")));
    EXPECT_EQ(lines.decimal(3, QStringLiteral("JE")), Decimal(5));
    EXPECT_EQ(lines.text(3, QStringLiteral("PH")), QString());
    // The totals ran once the switch was on again.
    EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZSL")), Decimal(39));
    EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZJE")), Decimal(71));

    ASSERT_TRUE(s->save(DocumentSession::SaveKind::Explicit)) << messages.lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_MX WHERE ID = ?"), {kNumber}), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SPBM FROM RKD_MX WHERE ID = ? AND XH = 2"), {kNumber}).toString(),
              QStringLiteral("C003"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SPMC FROM RKD_MX WHERE ID = ? AND XH = 1"), {kNumber}).toString(),
              str("可乐"));
}

// However the import ends without lines, the lines stay as they were and a typed quantity
// recomputes the amount again.
TEST_P(DocumentImportTest, ACancelledOrFailedImportLeavesTheLinesAndTheSwitchOn)
{
    const QVariantList captions = {str("编码"), str("条码"), str("数量"), str("单价")};
    const QList<QVariantList> goodSheet = {captions, {str("A001"), QVariant(), 2, QVariant()}};
    // The second sheet's only row carries a huge quantity that the import refuses, so no row is
    // imported.
    const QList<QVariantList> refusedSheet = {captions, {str("A001"), QVariant(), 123456789012345.0, QVariant()}};
    struct Case {
        const char *name;
        std::function<int(DocumentSession &)> run;
    } cases[] = {
        {"the question answered No", [&](DocumentSession &s) { return importSheet(s, sheet(goodSheet), MsgNo); }},
        {"the first row refused", [&](DocumentSession &s) { return importSheet(s, sheet(refusedSheet), MsgYes); }},
        {"the dialog closed without importing",
         [](DocumentSession &s) { return s.lineEntry().importLines([](const RowImportHooks &) { return 0; }); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = session();
        ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
        saveStockInMapping(*s);
        ASSERT_GE(s->lineEntry().fillGoods(QStringLiteral("A001"), LineEntry::FillMode::Picked, 0).row, 0);

        EXPECT_EQ(c.run(*s), 0);

        EXPECT_EQ(s->lines().rowCount(), 1);
        EXPECT_EQ(s->lines().text(0, QStringLiteral("SPBM")), QStringLiteral("A001"));
        EXPECT_TRUE(s->lineEntry().recalculates());
        // Editing the quantity after the import proves recalculation is live: 4 × 2.5 = 10 for the
        // line and for the header's ZJE.
        ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("4")));
        EXPECT_EQ(s->lines().decimal(0, QStringLiteral("JE")), Decimal(10));
        EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZJE")), Decimal(10));
    }
}

TEST_P(DocumentImportTest, AnImportThatThrowsStillTurnsTheSwitchOn)
{
    auto s = session();
    ASSERT_EQ(s->open(kNumber), DocumentSession::OpenOutcome::Created);
    // The exception passes through importLines, and the switch is still restored afterwards, so a
    // failure inside the callback does not leave the amounts frozen.
    EXPECT_THROW(
        s->lineEntry().importLines([](const RowImportHooks &) -> int { throw std::runtime_error("lost connection"); }),
        std::runtime_error);
    EXPECT_TRUE(s->lineEntry().recalculates());
    EXPECT_EQ(s->lines().rowCount(), 1);
}

TEST_P(DocumentImportTest, NothingIsImportedIntoAnAuditedDocumentOrWithoutOne)
{
    FlagOnlyAuditor auditor;
    auto s = session(DocumentKind::StockIn, &auditor);
    bool ran = false;
    const auto run = [&](const RowImportHooks &) {
        ran = true;
        return 0;
    };
    // No document is open yet, so importLines returns without calling the callback.
    s->lineEntry().importLines(run);
    EXPECT_FALSE(ran);

    saveStockIn(*s, kNumber);
    ASSERT_TRUE(s->audit());
    ASSERT_TRUE(s->isAudited());
    // Once the document is audited its lines are closed to imports, and the callback is skipped
    // again.
    s->lineEntry().importLines(run);
    EXPECT_FALSE(ran);
}

} // namespace

// Instantiates every test above once for each database engine the fixture supports.
INSTANTIATE_ON_BOTH_ENGINES(DocumentImportTest);
