/*
 * Imports one line at a time into a new stock-in through the line entry's importLines hook and
 * checks how each line is completed from the goods table. Fields the import filled are kept, and
 * empty ones are filled from the goods. Quantity, packages, singles and amount are derived from
 * one another.
 */
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"
#include "depotrix/shell/excel/ExcelRowImport.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

class StockInImportFillTest : public DocumentTest {};

TEST_P(StockInImportFillTest, ImportedLinesAreCompletedFromTheGoods)
{
    // A001 holds 12 per package at price 2.5. So 24 units give 2 packages and 0 singles worth 60,
    // and 1 package plus 3 singles give 1 × 12 + 3 = 15 units worth 37.5. B002 holds 0 per
    // package, so its single unit stays a single.
    const struct {
        const char *name;
        QList<std::pair<const char *, const char *>> imported;
        const char *completed; // SPBM|SPTM|SPMC|JLDW|MJSL|CB|PH|SL|JS|SS|DJ|JE
    } cases[] = {
        {"empty fields are filled", {{"SPBM", "A001"}, {"SL", "2"}}, "A001|6901234567892|可乐|瓶|12|M||2|0|2|2.5|5"},
        {"filled fields are kept",
         {{"SPBM", "A001"}, {"SPMC", "自定"}, {"JLDW", "箱"}, {"SL", "1"}, {"DJ", "9"}},
         "A001|6901234567892|自定|箱|12|M||1|0|1|9|9"},
        {"a bar code alone",
         {{"SPTM", "6901234567892"}, {"SL", "24"}},
         "A001|6901234567892|可乐|瓶|12|M||24|2|0|2.5|60"},
        {"packages give the quantity",
         {{"SPBM", "A001"}, {"JS", "1"}, {"SS", "3"}},
         "A001|6901234567892|可乐|瓶|12|M||15|1|3|2.5|37.5"},
        {"an amount given is kept",
         {{"SPBM", "A001"}, {"SL", "2"}, {"JE", "7"}},
         "A001|6901234567892|可乐|瓶|12|M||2|0|2|2.5|7"},
        {"goods costed by batch get no batch",
         {{"SPBM", "B002"}, {"SL", "1"}},
         "B002|6900000000012|啤酒|瓶|0|A||1|0|1|3|3"},
        {"unknown goods", {{"SPBM", "Z999"}, {"SL", "2"}}, "Z999|||||||2|0|2|0|0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = session();
        ASSERT_EQ(s->open(QStringLiteral("240310001100001")), DocumentSession::OpenOutcome::Created);
        CachedDataSet &lines = s->lines();
        int row = -1;
        // The callback stands in for the import source: it appends a row, lets the hooks prepare
        // it before the imported values are set, and returns 1, which importLines must pass back.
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
        // MJSL is printed empty when null, which tells unknown goods apart from B002's 0.
        values << (lines.value(row, QStringLiteral("MJSL")).isNull()
                       ? QString()
                       : lines.decimal(row, QStringLiteral("MJSL")).toString());
        values << lines.text(row, QStringLiteral("CB")) << lines.text(row, QStringLiteral("PH"));
        for (const char *name : {"SL", "JS", "SS", "DJ", "JE"})
            values << lines.decimal(row, QString::fromLatin1(name)).toString();
        EXPECT_EQ(values.join(u'|'), QString::fromUtf8(c.completed));
    }
}

INSTANTIATE_ON_BOTH_ENGINES(StockInImportFillTest);

} // namespace
