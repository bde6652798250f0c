/*
 * Runs an action under guarded: on success it runs once, returns true and reports nothing; on any
 * throw it returns false and adds one warning that joins the action's name with the reason.
 */
#include "common/Guarded.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/RecordingMessageSink.h"

#include <gtest/gtest.h>

namespace {

TEST(GuardedTest, ReportsWhatTheActionThrewAndNothingWhenItSucceeds)
{
    RecordingMessageSink messages;
    int runs = 0;
    EXPECT_TRUE(guarded(messages, QStringLiteral("保存"), [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(messages.messages.isEmpty());

    EXPECT_FALSE(guarded(messages, QStringLiteral("保存"), [] { throw DbError(QStringLiteral("磁盘已满")); }));
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存失败！原因：磁盘已满"));
    EXPECT_EQ(messages.messages.last().icon, MsgIcon::Warning);

    EXPECT_FALSE(guarded(messages, QStringLiteral("打印"), [] { throw std::runtime_error("no printer"); }));
    EXPECT_EQ(messages.lastText(), QStringLiteral("打印失败！原因：no printer"));

    // A thrown int carries no text, so the reason falls back to a fixed unknown-error wording.
    EXPECT_FALSE(guarded(messages, QStringLiteral("导出"), [] { throw 42; }));
    EXPECT_EQ(messages.lastText(), QStringLiteral("导出失败！原因：未知错误"));
    EXPECT_EQ(messages.messages.size(), 3);
}

} // namespace
