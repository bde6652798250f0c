#include "depotrix/shell/grid/CachedDataSet.h"
#include "depotrix/shell/values/NumericFieldEntry.h"

#include "testsupport/RecordingMessageSink.h"

#include <gtest/gtest.h>

TEST(HookBcdSetText, TypedTextOfDecimalFieldsBelowTagTwoIsChecked)
{
    CachedDataSet lines;
    lines.addField({.name = QStringLiteral("SL"), .kind = FieldKind::Number, .label = QStringLiteral("数量"), .size = 2, .precision = 12});
    lines.addField({.name = QStringLiteral("JS"), .kind = FieldKind::Number, .label = QStringLiteral("件数"), .tag = 9, .size = 2, .precision = 12});
    lines.addField({.name = QStringLiteral("SPMC"), .kind = FieldKind::Text, .size = 40});
    lines.appendRow();
    RecordingMessageSink messages;
    HookBcdSetText(lines, messages);

    EXPECT_TRUE(lines.setData(lines.index(0, 0), QStringLiteral("12.5")));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("SL")), Decimal::fromText(u"12.5"));
    EXPECT_FALSE(lines.setData(lines.index(0, 0), QStringLiteral("12x")));
    EXPECT_EQ(lines.decimal(0, QStringLiteral("SL")), Decimal::fromText(u"12.5"));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_FALSE(lines.setData(lines.index(0, 0), QStringLiteral("1.234")));
    EXPECT_EQ(messages.messages.size(), 2);
    EXPECT_TRUE(lines.setData(lines.index(0, 0), QString()));
    EXPECT_FALSE(lines.value(0, QStringLiteral("SL")).isValid());

    // Tag 9 keeps its own handling; text fields are not numbers.
    EXPECT_FALSE(lines.setData(lines.index(0, 1), QStringLiteral("abc")));
    EXPECT_EQ(messages.messages.size(), 2);
    EXPECT_TRUE(lines.setData(lines.index(0, 2), QStringLiteral("螺丝")));
}
