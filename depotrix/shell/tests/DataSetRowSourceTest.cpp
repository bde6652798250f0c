/*
 * Tests DataSetRowSource, the row view that print templates read from a CachedDataSet. Fields are
 * found by name ignoring case, never by label. Values come by row index or from the current row. A
 * row past the end or an unknown name gives an invalid QVariant. Fields concealed from the grid
 * are left out, and cost fields are too when hideCosts is set.
 */
#include "depotrix/shell/printing/DataSetRowSource.h"
#include "depotrix/shell/printing/PrintVariables.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DataSetRowSource, ReadsFieldsByNameWhateverTheirCaption)
{
    testsupport::ScratchDatabase scratch(Engine::SQLite);
    Database &db = scratch.db();
    const SqlDialect &d = db.dialect();
    // Column types come from the dialect, so the SQL matches the engine.
    db.exec(QStringLiteral("CREATE TABLE RKD_MX (SPBM %1, SL %2)")
                .arg(d.columnType(ColumnKind::Text, 30), d.columnType(ColumnKind::Number, 16, 4)));
    db.exec(QStringLiteral("INSERT INTO RKD_MX (SPBM, SL) VALUES ('S1', 2.5), ('S2', 10)"));

    CachedDataSet lines;
    DataField quantity;
    quantity.name = QStringLiteral("SL");
    quantity.kind = FieldKind::Number;
    quantity.size = 4;
    // The label is only a caption, and hasField must not answer to it.
    quantity.label = QStringLiteral("数量");
    lines.addField(quantity);
    lines.load(db, QStringLiteral("SELECT SPBM, SL FROM RKD_MX ORDER BY SPBM"));

    // A default OperatorRights stands for an operator who sees costs.
    const OperatorRights seesCosts;
    DataSetRowSource rows(lines, seesCosts);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_TRUE(rows.hasField(QStringLiteral("sl")));
    EXPECT_FALSE(rows.hasField(QStringLiteral("数量")));
    EXPECT_EQ(printValueText(rows.value(0, QStringLiteral("SL"))), QStringLiteral("2.5"));
    rows.setCurrentRow(1);
    EXPECT_EQ(rows.currentValue(QStringLiteral("spbm")).toString(), QStringLiteral("S2"));
    // Row 2 lies past the two loaded rows, so the value is invalid.
    EXPECT_FALSE(rows.value(2, QStringLiteral("SL")).isValid());
    EXPECT_FALSE(rows.value(0, QStringLiteral("NOSUCH")).isValid());
}

// What the grid conceals and the costs the operator may not read are not there for a template either;
// a field merely hidden from the grid is.
TEST(DataSetRowSource, LeavesOutTheFieldsTheOperatorMayNotRead)
{
    CachedDataSet header;
    for (const char *name : {"DJBH", "CKBM", "ZJE", "MM"})
        header.addField({.name = QString::fromLatin1(name)});
    // Hiding from the grid keeps CKBM readable, while concealField(3) removes MM entirely.
    header.updateField(1, {.name = QStringLiteral("CKBM"), .visible = false});
    header.concealField(3);
    const int row = header.appendRow();
    for (const char *name : {"DJBH", "CKBM", "ZJE", "MM"})
        header.setValue(row, QString::fromLatin1(name), QStringLiteral("v-%1").arg(QString::fromLatin1(name)));

    OperatorRights state;
    for (const bool hidden : {false, true}) {
        state.hideCosts = hidden;
        DataSetRowSource source(header, state);
        EXPECT_EQ(source.value(0, QStringLiteral("DJBH")).toString(), QStringLiteral("v-DJBH"));
        EXPECT_EQ(source.value(0, QStringLiteral("ckbm")).toString(), QStringLiteral("v-CKBM"));
        EXPECT_FALSE(source.hasField(QStringLiteral("MM")));
        EXPECT_FALSE(source.value(0, QStringLiteral("MM")).isValid());
        // ZJE is present only while costs are not hidden, checked for both values of hideCosts.
        EXPECT_EQ(source.hasField(QStringLiteral("ZJE")), !hidden);
        EXPECT_EQ(source.value(0, QStringLiteral("zje")).isValid(), !hidden);
    }
}

} // namespace
