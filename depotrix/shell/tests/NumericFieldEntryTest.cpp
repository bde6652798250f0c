/*
 * Checks checkTypedDecimals, which hooks a CachedDataSet so that text typed into number fields is
 * parsed and checked against the field's decimal places before setData stores it. Every refusal
 * leaves the old value and reports a message to the sink. Number fields tagged OwnTextCheck are
 * refused without that message, and text fields are not checked. The allowed decimal places come
 * from the field at the moment the text arrives, and for a table column from its scale.
 */
#include "depotrix/shell/tests/CatalogueTables.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/values/NumericFieldEntry.h"

#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

TEST(checkTypedDecimals, TypedTextOfUntaggedAndNotInLayoutDecimalFieldsIsChecked)
{
    CachedDataSet lines;
    // Here size is the number of decimal places allowed: 2, so "1.234" is too long.
    lines.addField({.name = QStringLiteral("SL"),
                    .kind = FieldKind::Number,
                    .label = QStringLiteral("数量"),
                    .size = 2,
                    .precision = 12});
    lines.addField({.name = QStringLiteral("JS"),
                    .kind = FieldKind::Number,
                    .label = QStringLiteral("件数"),
                    .tag = FieldTag::OwnTextCheck,
                    .size = 2,
                    .precision = 12});
    lines.addField({.name = QStringLiteral("SPMC"), .kind = FieldKind::Text, .size = 40});
    lines.addField({.name = QStringLiteral("HJ"),
                    .kind = FieldKind::Number,
                    .tag = FieldTag::NotInLayout,
                    .size = 2,
                    .precision = 12});
    lines.appendRow();
    RecordingMessageSink messages;
    checkTypedDecimals(lines, messages);

    EXPECT_TRUE(lines.setData(lines.index(0, 0), QStringLiteral("12.5")));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("SL")), Decimal::fromText(u"12.5"));
    // Text that is not a number is refused, and the stored 12.5 stays.
    EXPECT_FALSE(lines.setData(lines.index(0, 0), QStringLiteral("12x")));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("SL")), Decimal::fromText(u"12.5"));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_FALSE(lines.setData(lines.index(0, 0), QStringLiteral("1.234")));
    EXPECT_EQ(messages.messages.size(), 2);
    // Empty text is accepted and stores null, not zero.
    EXPECT_TRUE(lines.setData(lines.index(0, 0), QString()));
    EXPECT_FALSE(lines.value(0, QStringLiteral("SL")).isValid());

    // A field outside the layout is still checked.
    EXPECT_FALSE(lines.setData(lines.index(0, 3), QStringLiteral("1x")));
    EXPECT_EQ(messages.messages.size(), 3);

    // FieldTag::OwnTextCheck keeps its own handling; text fields are not numbers.
    EXPECT_FALSE(lines.setData(lines.index(0, 1), QStringLiteral("abc")));
    EXPECT_EQ(messages.messages.size(), 3);
    EXPECT_TRUE(lines.setData(lines.index(0, 2), QStringLiteral("螺丝")));
}

namespace {

class CheckTypedDecimalsOnColumns : public testsupport::EngineTest {};

// The scale a typed text is checked against is the column's, and whatever the field's decimals
// are when the text comes, not when the field was hooked.
TEST_P(CheckTypedDecimalsOnColumns, ScaleComesFromTheColumnWhenTheTextIsChecked)
{
    createCatalogueTables(db(), {QStringLiteral("BM_SP")});
    CachedDataSet goods;
    goods.load(db(), QStringLiteral("SELECT BM, DJ FROM BM_SP"));
    goods.setUpdateTable(QStringLiteral("BM_SP"), {QStringLiteral("BM")});
    goods.appendRow();
    RecordingMessageSink messages;
    // Hooked before any caption or size is set, so the later checks show that the scale is read
    // when the text is typed.
    checkTypedDecimals(goods, messages);
    const int dj = goods.fieldIndex(QStringLiteral("DJ"));
    const QModelIndex price = goods.index(0, dj);

    EXPECT_TRUE(goods.setData(price, QStringLiteral("2.5"))) << qPrintable(messages.lastText());
    EXPECT_EQ(goods.decimal(0, QStringLiteral("DJ")), Decimal::fromText(u"2.5"));
    // Four decimals pass and five fail, which is the DJ column's scale here. The message names the
    // field's caption and the typed text.
    EXPECT_TRUE(goods.setData(price, QStringLiteral("2.1234")));
    EXPECT_FALSE(goods.setData(price, QStringLiteral("2.12345")));
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("对于[%1]的值[2.12345],其小数部分超出允许范围！").arg(goods.field(dj).caption()));

    // The account set's decimals for the field, applied after hooking, count from then on.
    DataField shown = goods.field(dj);
    shown.size = 2;
    shown.label = QStringLiteral("单价");
    // After the field changes to 2 decimals and the label "单价", the next check uses both: "2.125"
    // is refused under that label and "2.12" is stored.
    goods.updateField(dj, shown);
    EXPECT_FALSE(goods.setData(price, QStringLiteral("2.125")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("对于[单价]的值[2.125],其小数部分超出允许范围！"));
    EXPECT_TRUE(goods.setData(price, QStringLiteral("2.12")));
    EXPECT_EQ(goods.decimal(0, QStringLiteral("DJ")), Decimal::fromText(u"2.12"));
}

INSTANTIATE_ON_BOTH_ENGINES(CheckTypedDecimalsOnColumns);

} // namespace
