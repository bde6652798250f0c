/*
 * Checks that a stock-out line filled through the row import is completed from the goods and the
 * KC_KCDTB stock row, whatever the sheet supplied. Each case opens a fresh document and imports
 * one row through importLines. It then joins twelve line columns with '|', compares them to the
 * expected string, and checks that the header's ZJE equals that single line's JE.
 */
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/stockout/StockOutRules.h"
#include "depotrix/documents/tests/DocumentFixture.h"
#include "depotrix/shell/excel/ExcelRowImport.h"

#include "common/Database.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

class StockOutImportFillTest : public DocumentTest {};

TEST_P(StockOutImportFillTest, ImportedLinesTakeTheGoodsAndTheWarehouseCost)
{
    // Three KC_KCDTB rows, each with KCSL 10. A001 has CBJJ 2.2 under CKBM 01 and 7 under 02, and
    // C003 has CBJJ 0; C004 and B002 get no row. Every A001 case expects the 2.2 of the 01 row,
    // not the 7 of 02.
    const QString stock = QStringLiteral(
        "INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES (?, ?, '', 10, 0, ?)");
    db().exec(stock, {QStringLiteral("01"), QStringLiteral("A001"), QStringLiteral("2.2")});
    db().exec(stock, {QStringLiteral("02"), QStringLiteral("A001"), QStringLiteral("7")});
    db().exec(stock, {QStringLiteral("01"), QStringLiteral("C003"), QStringLiteral("0")});
    // In the first case the sheet's DJ 9 and JE 7 are dropped: DJ becomes 2.2 and JE = 2 × 2.2 =
    // 4.4. With MJSL 12, JS 1 and SS 3 give SL 1 × 12 + 3 = 15. A bar code alone with SL 24 gives
    // JS 2, SS 0 and JE 24 × 2.2 = 52.8.
    const struct {
        const char *name;
        QList<std::pair<const char *, const char *>> imported;
        const char *completed; // SPBM|SPTM|SPMC|JLDW|MJSL|CB|PH|SL|JS|SS|DJ|JE
    } cases[] = {
        {"average cost, amount recomputed",
         {{"SPBM", "A001"}, {"SL", "2"}, {"DJ", "9"}, {"JE", "7"}},
         "A001|6901234567892|可乐|瓶|12|M||2|0|2|2.2|4.4"},
        {"the goods overwrite the sheet",
         {{"SPBM", "A001"}, {"SPMC", "自定"}, {"JLDW", "箱"}, {"CB", "A"}, {"SL", "1"}},
         "A001|6901234567892|可乐|瓶|12|M||1|0|1|2.2|2.2"},
        {"a bar code alone",
         {{"SPTM", "6901234567892"}, {"SL", "24"}},
         "A001|6901234567892|可乐|瓶|12|M||24|2|0|2.2|52.8"},
        {"packages give the quantity",
         {{"SPBM", "A001"}, {"JS", "1"}, {"SS", "3"}},
         "A001|6901234567892|可乐|瓶|12|M||15|1|3|2.2|33"},
        {"an average of 0 takes the goods price",
         {{"SPBM", "C003"}, {"SL", "2"}},
         "C003|6900000000036|小白菜|斤|0|M||2|0|2|1.2|2.4"},
        {"no stock takes the goods price",
         {{"SPBM", "C004"}, {"SL", "1"}},
         "C004|6900000000043|小白兔|只|0|M||1|0|1|30|30"},
        {"batch goods get neither batch nor price",
         {{"SPBM", "B002"}, {"SL", "1"}},
         "B002|6900000000012|啤酒|瓶|0|A||1|0|1|0|0"},
        {"unknown goods", {{"SPBM", "Z999"}, {"SL", "2"}}, "Z999|||||||2|0|2|0|0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = session(DocumentKind::StockOut);
        ASSERT_EQ(s->open(QStringLiteral("240310001100001")), DocumentSession::OpenOutcome::Created);
        fillHeader(*s);
        CachedDataSet &lines = s->lines();
        int row = -1;
        // The callback plays the sheet reader. It appends a row and lets hooks.prepareRow ready it
        // before any imported value is written. It then sets the case's columns and returns 1, and
        // importLines must return 1 as well.
        ASSERT_EQ(s->lineEntry().importLines([&](const RowImportHooks &hooks) {
            row = lines.appendRow();
            hooks.prepareRow(lines, row);
            for (const auto &[name, value] : c.imported)
                lines.setValue(row, QString::fromLatin1(name), QString::fromUtf8(value));
            return 1;
        }),
                  1);

        QStringList values;
        for (const char *name : {"SPBM", "SPTM", "SPMC", "JLDW"})
            values << lines.text(row, QString::fromLatin1(name));
        // A null MJSL joins as an empty field instead of a decimal, as the unknown goods Z999
        // expects; a zero MJSL still shows as 0.
        values << (lines.value(row, QStringLiteral("MJSL")).isNull()
                       ? QString()
                       : lines.decimal(row, QStringLiteral("MJSL")).toString());
        values << lines.text(row, QStringLiteral("CB")) << lines.text(row, QStringLiteral("PH"));
        for (const char *name : {"SL", "JS", "SS", "DJ", "JE"})
            values << lines.decimal(row, QString::fromLatin1(name)).toString();
        EXPECT_EQ(values.join(u'|'), QString::fromUtf8(c.completed));
        // With only one line, the header total ZJE must equal that line's JE once the import is
        // done.
        EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZJE")), lines.decimal(row, QStringLiteral("JE")));
    }
}

INSTANTIATE_ON_BOTH_ENGINES(StockOutImportFillTest);

} // namespace
