/*
 * Tests HotKeyDialog on the CKD range with an operator who holds the SetupHotKey right. The test
 * binds command 123 to a key and checks that leaving or switching range with unsaved changes asks
 * first. It then saves and reads the binding back from GG_KEY_HOT and from a newly opened
 * HotKeyTable.
 */
#include "depotrix/shell/hotkeys/HotKeys.h"
#include "depotrix/shell/hotkeys/HotKeyEditor.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/ui/hotkeys/HotKeyDialog.h"

#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class HotKeyDialogTest : public testsupport::AccountSetTest {
protected:
    HotKeyDialogTest()
    {
        state.currentUserCode = QStringLiteral("001");
        state.currentLoginName = QStringLiteral("zhang");
        state.goodsWord = QStringLiteral("商品");
    }

    // Reads one column of the GG_KEY_HOT row whose XH is the command number. The column name is
    // pasted into the SQL text, so callers pass only fixed names.
    QString stored(int xh, const char *column)
    {
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM GG_KEY_HOT WHERE XH = ?").arg(QLatin1String(column)), {xh})
            .toString();
    }

    LoginState state;
    RecordingMessageSink messages;
};

TEST_P(HotKeyDialogTest, SavesARowAndAsksBeforeDroppingChanges)
{
    state.otherRights = QStringLiteral("'SetupHotKey'");
    HotKeyTable table = HotKeyTable::open(db(), QStringLiteral("CKD"));
    // The lookup gives 0 for this key before editing, so the binding found at the end comes from
    // the dialog's save.
    EXPECT_EQ(table.findByVirtualKey(0x75, 2), 0);

    HotKeyDialog dialog(db(), state, messages, QStringLiteral("CKD"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("热键(快捷键)定义"));
    EXPECT_EQ(dialog.rangeBox()->currentData().toString(), QStringLiteral("CKD"));
    dialog.show();
    HotKeyEditor &editor = dialog.editor();
    const int row = editor.rowOfCommand(123); // 出库类型
    ASSERT_GE(row, 0);
    // These modifier flags and this key are what the save below is expected to store as the text
    // Ctrl+F6.
    editor.setModifiers(row, true, false, false);
    editor.setKey(row, 0x75);

    // Leaving with unsaved changes asks; "No" keeps the dialog and the changes.
    messages.replies << MsgNo;
    dialog.reject();
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    EXPECT_TRUE(dialog.isVisible());
    // Switching range with unsaved changes asks as well; the second No keeps CKD selected and the
    // edited row in place.
    messages.replies << MsgNo;
    dialog.rangeBox()->setCurrentIndex(0);
    EXPECT_EQ(dialog.rangeBox()->currentData().toString(), QStringLiteral("CKD"));
    EXPECT_EQ(editor.rowOfCommand(123), row);

    dialog.saveButton()->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(stored(123, "KEY_LIST"), QStringLiteral("Ctrl+F6"));
    // After a save, reject closes without asking, so the message count stays the same.
    const int asked = messages.messages.size();
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(messages.messages.size(), asked);

    // Reopening the table reads from the database, which shows the save reached it and was not
    // only held in the dialog's editor.
    table = HotKeyTable::open(db(), QStringLiteral("CKD"));
    EXPECT_EQ(table.findCommand(Qt::Key_F6, Qt::ControlModifier), 123);
}

// Runs every HotKeyDialogTest case once per database engine.
INSTANTIATE_ON_BOTH_ENGINES(HotKeyDialogTest);

} // namespace
