/*
 * Tests how fields of a CachedDataSet get their captions and formats. applyFieldFormats derives
 * captions from the login state's goods word and attribute labels, and decimal display formats
 * from the GG_TB_XS rows. DecimalFormats looks names up in comma-delimited lists, and
 * applyCostHiding conceals cost fields for an operator who may not see costs. addCustomFields
 * builds fields from GG_ZD rows and throws DbError on a bad name. addClientField and
 * applyComputedNumberFormats set the kinds, widths and decimals of computed report fields. The
 * engine-bound tests run on both engines; the addClientField tests need no database.
 */
#include "depotrix/shell/tests/GridTables.h"

#include "common/DbError.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/session/LoginState.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

class FieldPresentationTest : public EngineTest {
protected:
    void prepare() override
    {
        createGridTables(db());
        state.goodsWord = QStringLiteral("商品");
        // Only the first two attribute labels are set, so SX01 is captioned by the first.
        state.attributeLabels = {QStringLiteral("颜色"), QStringLiteral("尺码"), {}, {}};

        ds.addField({.name = QStringLiteral("SPBM")});
        ds.addField({.name = QStringLiteral("SPMC")});
        ds.addField({.name = QStringLiteral("SL"), .kind = FieldKind::Number, .label = QStringLiteral("数量")});
        ds.addField({.name = QStringLiteral("DJ"), .kind = FieldKind::Number, .label = QStringLiteral("单价")});
        ds.addField({.name = QStringLiteral("JE"), .kind = FieldKind::Number, .label = QStringLiteral("金额")});
        ds.addField({.name = QStringLiteral("ZJE"), .kind = FieldKind::Number, .label = QStringLiteral("总金额")});
        ds.addField({.name = QStringLiteral("SX01")});
        // TM, BH and PM carry goods tags and no goods-like name, so their captions come from the
        // tag.
        ds.addField({.name = QStringLiteral("TM"), .tag = FieldTag::GoodsBarcode});
        ds.addField({.name = QStringLiteral("BH"), .tag = FieldTag::GoodsCode});
        ds.addField({.name = QStringLiteral("PM"), .tag = FieldTag::GoodsName});
    }

    int col(const char *name) { return ds.fieldIndex(QString::fromLatin1(name)); }

    LoginState state;
    CachedDataSet ds;
};

TEST_P(FieldPresentationTest, LabelsAndDecimalFormats)
{
    // FW lists field names between commas and XSW gives their decimal places: three for SL and
    // KCSL, four for DJ.
    db().exec(QStringLiteral("INSERT INTO GG_TB_XS (FW, XSW) VALUES (?, ?)"), {QStringLiteral(",SL,KCSL,"), 3});
    db().exec(QStringLiteral("INSERT INTO GG_TB_XS (FW, XSW) VALUES (?, ?)"), {QStringLiteral(",DJ,"), 4});
    applyFieldFormats(ds, db(), state);
    // The goods word from the login state prefixes the code, name and barcode captions, whether a
    // field is found by name or by tag.
    EXPECT_EQ(ds.field(col("SPBM")).caption(), QStringLiteral("商品编码"));
    EXPECT_EQ(ds.field(col("SPMC")).caption(), QStringLiteral("商品名称"));
    EXPECT_EQ(ds.field(col("TM")).caption(), QStringLiteral("商品条码"));
    EXPECT_EQ(ds.field(col("BH")).caption(), QStringLiteral("商品编码"));
    EXPECT_EQ(ds.field(col("PM")).caption(), QStringLiteral("商品名称"));
    EXPECT_EQ(ds.field(col("SX01")).caption(), QStringLiteral("颜色"));
    EXPECT_EQ(ds.field(col("SL")).displayFormat, QStringLiteral("0.000"));
    // Besides the format, the listed decimals also become the field's size, 3 here.
    EXPECT_EQ(ds.field(col("SL")).size, 3);
    EXPECT_EQ(ds.field(col("DJ")).displayFormat, QStringLiteral("0.0000"));
    EXPECT_EQ(ds.field(col("JE")).displayFormat, QStringLiteral("0.00")); // not listed

    // "_" or a name inside another does not match: the name is looked up between commas.
    DecimalFormats formats;
    formats.add(QStringLiteral(",S_L,XSL,"), 5);
    EXPECT_EQ(formats.formatFor(QStringLiteral("SL")), QStringLiteral("0.00"));
    // The lookup ignores case: xsl finds XSL and gets five decimals.
    EXPECT_EQ(formats.formatFor(QStringLiteral("xsl")), QStringLiteral("0.00000"));
}

TEST_P(FieldPresentationTest, CostFieldsAreConcealedForGoodFromAnOperatorWithoutTheCostRight)
{
    LoginState boss = state;
    // Without hideCosts, nothing is concealed, even with ZJE named in the bracketed list.
    applyCostHiding(ds, boss, QStringLiteral("[ZJE]"));
    EXPECT_TRUE(ds.field(col("JE")).visible);

    state.hideCosts = true;
    // With hideCosts set, DJ and JE are concealed along with ZJE from the list, and each of the
    // three is made invisible. SL stays as it was.
    applyCostHiding(ds, state, QStringLiteral("[ZJE]"));
    for (const char *name : {"DJ", "JE", "ZJE"}) {
        EXPECT_TRUE(ds.field(col(name)).concealed) << name;
        EXPECT_FALSE(ds.field(col(name)).visible) << name;
    }
    EXPECT_FALSE(ds.field(col("SL")).concealed);

    // A concealed field cannot be shown again by updating it with visible set to true.
    DataField je = ds.field(col("JE"));
    je.visible = true;
    ds.updateField(col("JE"), je);
    EXPECT_FALSE(ds.field(col("JE")).visible);
}

TEST_P(FieldPresentationTest, CustomFieldsFromTheAccountSet)
{
    const struct {
        const char *mc, *lx;
        int kd, xsw;
        const char *sm;
    } rows[] = {{"ZD1", "字符型", 20, 0, "产地"}, {"ZD2", "数值型", 12, 3, "重量"}, {"ZD3", "图片", 0, 0, "照片"}};
    int xh = 0;
    // XH counts from 1 in insertion order.
    for (const auto &r : rows)
        db().exec(QStringLiteral("INSERT INTO GG_ZD (MC, LX, KD, XSW, SM, XH) VALUES (?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(r.mc), QString::fromUtf8(r.lx), r.kd, r.xsw, QString::fromUtf8(r.sm), ++xh});
    // Editable access is used here; the read-only view below is built from the same rows.
    addCustomFields(ds, db(), CustomFieldAccess::Editable);
    const DataField &text = ds.field(QStringLiteral("ZD1"));
    // The 字符型 row becomes a hidden text field whose size is KD, 20.
    EXPECT_EQ(text.kind, FieldKind::Text);
    EXPECT_EQ(text.size, 20);
    EXPECT_EQ(text.caption(), QStringLiteral("产地"));
    EXPECT_FALSE(text.visible);
    const DataField &number = ds.field(QStringLiteral("ZD2"));
    // The 数值型 row takes KD 12 as its precision and XSW 3 as its size, and gets an editable,
    // writable title.
    EXPECT_EQ(number.kind, FieldKind::Number);
    EXPECT_EQ(number.precision, 12);
    EXPECT_EQ(number.size, 3);
    EXPECT_TRUE(number.editableTitle);
    EXPECT_FALSE(number.readOnly);
    // The image row yields a field that is not stored, still captioned by SM.
    EXPECT_FALSE(ds.field(QStringLiteral("ZD3")).stored);
    EXPECT_EQ(ds.field(QStringLiteral("ZD3")).caption(), QStringLiteral("照片"));

    CachedDataSet view;
    // ReadOnly access makes every custom field read-only, with a title that cannot be edited.
    addCustomFields(view, db(), CustomFieldAccess::ReadOnly);
    EXPECT_TRUE(view.field(QStringLiteral("ZD1")).readOnly);
    EXPECT_FALSE(view.field(QStringLiteral("ZD1")).editableTitle);

    // A field name that is not a plain identifier makes the whole addCustomFields call throw
    // DbError, leaving no partial result to rely on.
    db().exec(QStringLiteral("INSERT INTO GG_ZD (MC, LX, KD, XSW, SM, XH) VALUES (?, ?, 1, 0, ?, 9)"),
              {QStringLiteral("X; DROP TABLE GG_ZD"), QStringLiteral("字符型"), QStringLiteral("坏")});
    CachedDataSet bad;
    EXPECT_THROW(addCustomFields(bad, db(), CustomFieldAccess::Editable), DbError);
}

INSTANTIATE_ON_BOTH_ENGINES(FieldPresentationTest);

// A report's computed numbers show as the set says: amounts as its amounts, prices and costs as its
// prices, whatever the report calls them; quantities keep their own digits. Screen and print read
// the same text.
TEST(addClientField, ComputedNumbersTakeTheSetsDecimals)
{
    DecimalFormats formats;
    formats.add(QStringLiteral(",SL,KCSL,"), 3);
    formats.add(QStringLiteral(",DJ,CBJJ,"), 4);
    formats.add(QStringLiteral(",JE,KCJE,"), 2);
    CachedDataSet table;
    // The last four arguments are the width, size and kind; none of these fields has a format of
    // its own except KCCY below.
    for (const char *name : {"QCJE", "CBJJ", "RKDJ", "JCSL", "KCSL", "KCCY"})
        addClientField(table, QString::fromLatin1(name), QString(), true, 0, 0, ClientFieldKind::Number);
    DataField given = table.field(QStringLiteral("KCCY"));
    given.displayFormat = QStringLiteral("0.0");
    table.updateField(table.fieldIndex(QStringLiteral("KCCY")), given);
    // Results for 290: QCJE shows two decimals and RKDJ four, although neither is listed. CBJJ and
    // KCSL take their listed four and three. JCSL shows plain 290, and KCCY keeps its own 0.0.
    applyComputedNumberFormats(table, formats);
    const int row = table.appendRow();
    for (int f = 0; f < table.fieldCount(); ++f)
        table.setValue(row, table.field(f).name, QVariant::fromValue(Decimal::fromText(u"290")));
    const QStringList shown = {table.displayText(row, 0), table.displayText(row, 1), table.displayText(row, 2),
                               table.displayText(row, 3), table.displayText(row, 4), table.displayText(row, 5)};
    EXPECT_EQ(shown, (QStringList{QStringLiteral("290.00"), QStringLiteral("290.0000"), QStringLiteral("290.0000"),
                                  QStringLiteral("290"), QStringLiteral("290.000"), QStringLiteral("290.0")}));
}

TEST(addClientField, KindsAndWidths)
{
    CachedDataSet ds;
    // addClientField returns the new field's index, counting from 0 in call order. The fifth
    // argument, 40, becomes the text field's size and yields a positive display width.
    EXPECT_EQ(addClientField(ds, QStringLiteral("MC"), QStringLiteral("名称"), true, 20, 40, ClientFieldKind::Text), 0);
    EXPECT_EQ(addClientField(ds, QStringLiteral("SL"), QString(), true, 0, 0, ClientFieldKind::Number), 1);
    EXPECT_EQ(
        addClientField(ds, QStringLiteral("RQ"), QStringLiteral("日期"), false, 0, 10, ClientFieldKind::DateTimeAsDate),
        2);
    EXPECT_EQ(addClientField(ds, QStringLiteral("N"), QString(), true, 0, 0, ClientFieldKind::Integer), 3);
    EXPECT_EQ(addClientField(ds, QStringLiteral("ZDSJ"), QString(), true, 0, 0, ClientFieldKind::DateTime), 4);
    EXPECT_EQ(addClientField(ds, QStringLiteral("SHRQ"), QString(), true, 0, 0, ClientFieldKind::Date), 5);
    ASSERT_EQ(ds.fieldCount(), 6);
    EXPECT_EQ(ds.field(0).size, 40);
    EXPECT_GT(ds.field(0).displayWidth, 0);
    EXPECT_EQ(ds.field(1).kind, FieldKind::Number);
    // A number field without settings gets precision 16 and size 4, and its caption falls back to
    // the field name.
    EXPECT_EQ(ds.field(1).precision, 16);
    EXPECT_EQ(ds.field(1).size, 4);
    EXPECT_EQ(ds.field(1).caption(), QStringLiteral("SL"));
    // Date-only kinds get the yyyy-MM-dd format. The false third argument hides RQ, and RQ's width
    // of 10 gives it a positive display width, while the fields given 0 keep width 0.
    EXPECT_EQ(ds.field(2).displayFormat, QStringLiteral("yyyy-MM-dd"));
    EXPECT_FALSE(ds.field(2).visible);
    EXPECT_GT(ds.field(2).displayWidth, 0);
    EXPECT_EQ(ds.field(3).kind, FieldKind::Integer);
    EXPECT_EQ(ds.field(4).kind, FieldKind::DateTime);
    EXPECT_EQ(ds.field(4).displayFormat, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(ds.field(4).displayWidth, 0);
    EXPECT_EQ(ds.field(5).displayFormat, QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(ds.field(5).displayWidth, 0);
}

} // namespace
