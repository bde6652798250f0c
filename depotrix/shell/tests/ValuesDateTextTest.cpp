/*
 * Tests impossibleDate. It takes a yyyy-mm-dd text that may still be half typed and returns the
 * date, with month and day padded to two digits, when the text names no calendar day. Real dates,
 * unfinished or over-long texts and other layouts give no value. impossibleDateMessage puts such a
 * date into the refusal text.
 */
#include "depotrix/shell/values/DateText.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTexts, ADayTheCalendarLacksIsImpossibleAsTyped)
{
    const struct {
        const char *typed;
        const char *impossible; // nullptr: a real date, or not yet a date
    } cases[] = {
        {"2026-02-30", "2026-02-30"},
        {"2026-02-030", "2026-02-30"}, // the box holds the digit being typed
        {"2025-02-29", "2025-02-29"},
        {"2026-04-31", "2026-04-31"},
        {"2026-13-01", "2026-13-01"},
        {"2026-00-10", "2026-00-10"},
        {"2026-1-32", "2026-01-32"},
        {"2024-02-29", nullptr},
        {"2026-02-28", nullptr},
        {"2026-02-3", nullptr},
        {"2026-02-", nullptr},
        {"2026-02-300", nullptr},
        {"", nullptr},
        {"30.02.2026", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<QString> impossible = impossibleDate(QString::fromLatin1(c.typed));
        // Checked with ASSERT first, so a missing value stops the case before the dereference
        // below.
        ASSERT_EQ(impossible.has_value(), c.impossible != nullptr);
        if (impossible) {
            EXPECT_EQ(*impossible, QString::fromLatin1(c.impossible));
        }
    }
    EXPECT_EQ(impossibleDateMessage(QStringLiteral("2026-02-30")),
              QStringLiteral("日期[2026-02-30]不存在，请重新输入！"));
}

} // namespace
