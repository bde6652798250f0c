/*
 * Checks how Qt keys and modifiers turn into the stored numeric key codes and modifier masks, and
 * how a range list is matched. It also covers how HotKeyTable finds a command for a key within one
 * range, and how HotKeyEditor edits GG_KEY_HOT rows and saves them, on each engine. The fixture
 * sets a logged-in operator for the editor and collects the editor's messages. Its helpers write
 * key columns straight into GG_KEY_HOT and read them back as text, so the expectations can be
 * checked apart from the classes under test.
 */
#include "depotrix/shell/hotkeys/HotKeys.h"
#include "depotrix/shell/hotkeys/HotKeyEditor.h"
#include "depotrix/shell/hotkeys/VirtualKeys.h"
#include "depotrix/shell/session/LoginState.h"

#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// Each case is checked in both directions: Qt key to code, then code back to a key combination.
TEST(VirtualKeys, TableMapsStoredCodesToQtKeysAndBack)
{
    const struct {
        int qtKey;
        // The modifiers here only ever hold KeypadModifier, which tells keypad digits and plus
        // apart from the main row.
        Qt::KeyboardModifiers modifiers;
        int vk;
    } cases[] = {
        {Qt::Key_A, {}, 0x41},
        {Qt::Key_Z, {}, 0x5A},
        {Qt::Key_0, {}, 0x30},
        {Qt::Key_9, {}, 0x39},
        {Qt::Key_F1, {}, 0x70},
        {Qt::Key_F5, {}, 0x74},
        {Qt::Key_F12, {}, 0x7B},
        {Qt::Key_Return, {}, 0x0D},
        {Qt::Key_Escape, {}, 0x1B},
        {Qt::Key_Insert, {}, 0x2D},
        {Qt::Key_Delete, {}, 0x2E},
        {Qt::Key_PageUp, {}, 0x21},
        {Qt::Key_PageDown, {}, 0x22},
        {Qt::Key_Left, {}, 0x25},
        {Qt::Key_Up, {}, 0x26},
        {Qt::Key_Right, {}, 0x27},
        {Qt::Key_Down, {}, 0x28},
        {Qt::Key_Shift, {}, 0x10},
        {Qt::Key_Control, {}, 0x11},
        {Qt::Key_Alt, {}, 0x12},
        {Qt::Key_Space, {}, 0x20},
        {Qt::Key_0, Qt::KeypadModifier, 0x60},
        {Qt::Key_7, Qt::KeypadModifier, 0x67},
        {Qt::Key_9, Qt::KeypadModifier, 0x69},
        {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
        {Qt::Key_Minus, {}, 0xBD},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(virtualKeyFromQt(c.qtKey, c.modifiers), c.vk) << c.vk;
        const QKeyCombination back = qtKeyFromVirtualKey(c.vk);
        EXPECT_EQ(back.key(), Qt::Key(c.qtKey)) << c.vk;
        // Only the keypad bit of the mapped-back combination is compared. So 0x60 must come back
        // as Key_0 with KeypadModifier, while 0x30 must come back as Key_0 without it.
        EXPECT_EQ(back.keyboardModifiers() & Qt::KeypadModifier, c.modifiers & Qt::KeypadModifier) << c.vk;
    }
    // The keypad Enter is still Enter; a shifted digit is still its digit; unknown keys have no code.
    EXPECT_EQ(virtualKeyFromQt(Qt::Key_Enter, Qt::KeypadModifier), 0x0D);
    EXPECT_EQ(virtualKeyFromQt(Qt::Key_Exclam, Qt::ShiftModifier), 0x31);
    EXPECT_EQ(virtualKeyFromQt(Qt::Key_MediaPlay), 0);
    EXPECT_EQ(qtKeyFromVirtualKey(0xFF).key(), Qt::Key_unknown);

    // The mask sums Alt 1, Ctrl 2 and Shift 4, and ignores the keypad and Meta bits. So
    // Shift|Ctrl|Keypad gives 4+2=6, and Alt|Ctrl|Meta gives 1+2=3.
    EXPECT_EQ(hotKeyMask(Qt::AltModifier), 1);
    EXPECT_EQ(hotKeyMask(Qt::ControlModifier), 2);
    EXPECT_EQ(hotKeyMask(Qt::ShiftModifier), 4);
    EXPECT_EQ(hotKeyMask(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier), 6);
    EXPECT_EQ(hotKeyMask(Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier), 3);
}

// A key is in a range list only when it appears followed by a comma, and case is ignored. So "CLD"
// is not found inside "CLD_POS,", and a list with no trailing comma contains nothing.
TEST(HotKeyRanges, KeyMustBeFollowedByAComma)
{
    EXPECT_TRUE(rangeListContains(QStringLiteral("RKD,CKD,"), QStringLiteral("RKD")));
    EXPECT_TRUE(rangeListContains(QStringLiteral("RKD,CKD,"), QStringLiteral("ckd")));
    EXPECT_FALSE(rangeListContains(QStringLiteral("CLD_POS,"), QStringLiteral("CLD")));
    EXPECT_TRUE(rangeListContains(QStringLiteral("CLD_POS,"), QStringLiteral("CLD_POS")));
    // The underscore is taken literally: "CLDXPOS," does not contain "CLD_POS".
    EXPECT_FALSE(rangeListContains(QStringLiteral("CLDXPOS,"), QStringLiteral("CLD_POS")));
    EXPECT_FALSE(rangeListContains(QStringLiteral("RKD"), QStringLiteral("RKD")));
}

class HotKeysTest : public testsupport::AccountSetTest {
protected:
    HotKeysTest()
    {
        state.currentUserCode = QStringLiteral("001");
        state.currentLoginName = QStringLiteral("zhang");
        // goodsWord is the term the editor shows in command text. The goods-term test expects 选择商品
        // on screen while the stored ITEM stays 选择货品.
        state.goodsWord = QStringLiteral("商品");
    }

    // vk is a QVariant so that a null key can be written. The range is written only when one is
    // given, and the RANGE column name is quoted by the dialect.
    void setKey(int xh, int mask, const QVariant &vk, const QString &range = {})
    {
        db().exec(QStringLiteral("UPDATE GG_KEY_HOT SET MOD_VALUE = ?, KEY_VALUE = ? WHERE XH = ?"), {mask, vk, xh});
        if (!range.isEmpty())
            db().exec(QStringLiteral("UPDATE GG_KEY_HOT SET %1 = ? WHERE XH = ?")
                          .arg(db().dialect().quoteIdentifier(QStringLiteral("RANGE"))),
                      {range, xh});
    }

    // The column name is spliced into the SQL text, so callers pass only literal column names.
    QString stored(int xh, const char *column)
    {
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM GG_KEY_HOT WHERE XH = ?").arg(QLatin1String(column)), {xh})
            .toString();
    }

    LoginState state;
    RecordingMessageSink messages;
};

TEST_P(HotKeysTest, LookupMatchesMaskAndKeyExactlyWithinTheRange)
{
    setKey(502, 6, 0x74); // the same key twice: the lower command number wins
    setKey(501, 6, 0x74);
    // Mask 3 is Alt+Ctrl, and 0x11 is the code paired with Key_Control in the table above. The
    // shipped row 701 becomes the Ctrl key pressed with Alt.
    setKey(701, 3, 0x11);
    // With no modifiers, 0x77 is visible only where the range list "CLD_POS," matches.
    setKey(203, 0, 0x77, QStringLiteral("CLD_POS,"));

    const HotKeyTable rkd = HotKeyTable::open(db(), QStringLiteral("RKD"));
    // Shift|Ctrl gives 4+2=6 and F5 gives 0x74. This matches both 501 and 502, and the lower
    // number, 501, is returned.
    EXPECT_EQ(rkd.findCommand(Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier), 501);
    EXPECT_EQ(rkd.findByVirtualKey(0x74, 6), 501);
    EXPECT_EQ(rkd.findCommand(Qt::Key_F5, Qt::ControlModifier), 0); // mask 2 is another key
    EXPECT_EQ(rkd.findCommand(Qt::Key_Control, Qt::AltModifier | Qt::ControlModifier), 701);
    EXPECT_EQ(rkd.findCommand(Qt::Key_F4, Qt::NoModifier), 404); // shipped with the account set
    // The keypad bit adds nothing to the mask, so F4 with KeypadModifier still looks up mask 0.
    EXPECT_EQ(rkd.findCommand(Qt::Key_F4, Qt::KeypadModifier), 404);
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(rkd.findCommand(press), 501);
    // Rows without a key are not loaded at all, so nothing matches "no key".
    EXPECT_EQ(rkd.findByVirtualKey(0, 0), 0);
    for (const auto &e : rkd.entries())
        EXPECT_NE(e.virtualKey, 0);

    // "CLD" is not followed by a comma in "CLD_POS,", so the CLD table does not see 203, while the
    // CLD_POS table does.
    EXPECT_EQ(HotKeyTable::open(db(), QStringLiteral("CLD")).findByVirtualKey(0x77, 0), 0);
    EXPECT_EQ(HotKeyTable::open(db(), QStringLiteral("CLD_POS")).findByVirtualKey(0x77, 0), 203);
    // The SPBQ range does not load the rows set to mask 6 and 0x74.
    EXPECT_EQ(HotKeyTable::open(db(), QStringLiteral("SPBQ")).findByVirtualKey(0x74, 6), 0);
}

TEST_P(HotKeysTest, EditorRecomputesTheKeyTextAndSavesWithTheRight)
{
    HotKeyEditor editor(db(), state);
    editor.loadLists(QStringLiteral("RKD"));
    editor.loadRange(QStringLiteral("RKD"));
    // rowOfCommand returns -1 for a command outside the loaded range, as the next check shows for
    // 131.
    const int row = editor.rowOfCommand(501);
    ASSERT_GE(row, 0);
    EXPECT_EQ(editor.rowOfCommand(131), -1); // 调出仓库 belongs to DBD only
    EXPECT_FALSE(editor.hasPendingUpdates());

    // The three flags read as Ctrl, Alt, Shift: (true, false, true) gives 2+4=6, and all three
    // give 1+2+4=7. KEY_LIST is rebuilt as text on each change.
    editor.setModifiers(row, true, false, true);
    editor.setKey(row, 0x74);
    EXPECT_EQ(editor.rows().value(row, QStringLiteral("MOD_VALUE")).toInt(), 6);
    EXPECT_EQ(editor.rows().text(row, QStringLiteral("KEY_LIST")), QStringLiteral("Ctrl+Shift+F5"));
    editor.setModifiers(row, true, true, true);
    EXPECT_EQ(editor.rows().value(row, QStringLiteral("MOD_VALUE")).toInt(), 7);
    EXPECT_EQ(editor.rows().text(row, QStringLiteral("KEY_LIST")), QStringLiteral("Ctrl+Alt+Shift+F5"));

    // Choosing a name in the grid's "其它" column sets the key it stands for.
    const int other = editor.rowOfCommand(502);
    const QModelIndex name = editor.rows().index(other, editor.rows().fieldIndex(QStringLiteral("KEY_NAME")));
    // Writing a key name through the model's setData on the KEY_NAME column sets KEY_VALUE to that
    // key's code. F9 gives 0x78, which is saved as 120.
    ASSERT_TRUE(editor.rows().setData(name, QStringLiteral("F9")));
    EXPECT_EQ(editor.rows().value(other, QStringLiteral("KEY_VALUE")).toInt(), 0x78);
    EXPECT_EQ(editor.rows().text(other, QStringLiteral("KEY_LIST")), QStringLiteral("F9"));

    // Clearing the key empties the key text.
    const int f4 = editor.rowOfCommand(404);
    // Code 0 clears the key: KEY_VALUE becomes an invalid variant, which is saved as NULL.
    editor.setKey(f4, 0);
    EXPECT_TRUE(editor.rows().text(f4, QStringLiteral("KEY_LIST")).isEmpty());
    EXPECT_FALSE(editor.rows().value(f4, QStringLiteral("KEY_VALUE")).isValid());

    // Without SetupHotKey nothing is written.
    EXPECT_FALSE(editor.save(messages));
    // The refusal names the missing right, and nothing reaches the database.
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("热键设置权")));
    EXPECT_EQ(stored(501, "KEY_LIST"), QString());

    // otherRights holds quoted right names, so the right is given as 'SetupHotKey' with its
    // quotes.
    state.otherRights = QStringLiteral("'SetupHotKey'");
    ASSERT_TRUE(editor.save(messages));
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(stored(501, "KEY_LIST"), QStringLiteral("Ctrl+Alt+Shift+F5"));
    EXPECT_EQ(stored(501, "MOD_VALUE"), QStringLiteral("7"));
    EXPECT_EQ(stored(502, "KEY_VALUE"), QStringLiteral("120"));
    // KEY_VALUE for 404 was cleared in the editor, so the save writes it as SQL NULL.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT KEY_VALUE FROM GG_KEY_HOT WHERE XH = 404")).isNull());
    EXPECT_EQ(HotKeyTable::open(db(), QStringLiteral("RKD"))
                  .findCommand(Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier),
              501);
}

// Checks the list of ranges, the whole-list "%" range and the display of the goods term.
TEST_P(HotKeysTest, RangesGoodsTermAndTheAllRange)
{
    // GG_PZ is counted so that the save can be shown to leave that table's row count unchanged.
    const int formats = db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_PZ")).toInt();
    HotKeyEditor editor(db(), state);
    editor.loadLists(QStringLiteral("CLD_POS"));
    QStringList keys;
    for (const auto &r : editor.ranges())
        keys << r.shortName;
    ASSERT_GE(keys.size(), 4);
    // "%" is the whole-list choice and comes first. SPBQ appears once even if it could be reached
    // more than one way, and CLD is not offered when CLD_POS is loaded.
    EXPECT_EQ(keys.first(), QStringLiteral("%"));
    EXPECT_EQ(keys.count(QStringLiteral("SPBQ")), 1);
    EXPECT_TRUE(keys.contains(QStringLiteral("CLD_POS")));
    EXPECT_FALSE(keys.contains(QStringLiteral("CLD")));
    EXPECT_TRUE(keys.contains(QStringLiteral("QCKCD")));
    // The ranges are kept in non-decreasing id order.
    for (int i = 1; i < editor.ranges().size(); ++i)
        EXPECT_LE(editor.ranges()[i - 1].id, editor.ranges()[i].id);

    editor.loadRange(QStringLiteral("%"));
    const int all = db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_KEY_HOT")).toInt();
    // The "%" range loads every GG_KEY_HOT row, in strictly increasing XH order.
    ASSERT_EQ(editor.rows().rowCount(), all);
    for (int r = 1; r < all; ++r)
        EXPECT_LT(editor.rows().value(r - 1, QStringLiteral("XH")).toInt(),
                  editor.rows().value(r, QStringLiteral("XH")).toInt());
    const int row = editor.rowOfCommand(402);
    EXPECT_EQ(editor.rows().text(row, QStringLiteral("COMMAND")), QStringLiteral("选择商品"));
    EXPECT_FALSE(editor.hasPendingUpdates());

    state.otherRights = QStringLiteral("'SetupHotKey'");
    editor.setModifiers(row, true, false, false);
    editor.setKey(row, 0x47); // G: not in the key list, stored all the same
    ASSERT_TRUE(editor.save(messages));
    // The grid showed 选择商品, yet ITEM keeps its stored text, so the shown term is not written back.
    EXPECT_EQ(stored(402, "ITEM"), QStringLiteral("选择货品"));
    EXPECT_EQ(stored(402, "KEY_VALUE"), QStringLiteral("71"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_PZ")).toInt(), formats);
}

// Another connection deletes row 501 before the save, so the editor's update of that row fails.
// The row 101 change is then rolled back too, and the editor keeps both edits pending.
TEST_P(HotKeysTest, FailedSaveRollsBackEveryRow)
{
    state.otherRights = QStringLiteral("'SetupHotKey'");
    HotKeyEditor editor(db(), state);
    editor.loadLists(QStringLiteral("RKD"));
    editor.loadRange(QStringLiteral("RKD"));
    editor.setKey(editor.rowOfCommand(101), 0x71);
    editor.setKey(editor.rowOfCommand(501), 0x72);
    // The second handle from scratch() changes the table under the editor's open data.
    auto other = scratch().openAnother();
    other->exec(QStringLiteral("DELETE FROM GG_KEY_HOT WHERE XH = 501"));
    EXPECT_FALSE(editor.save(messages));
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("保存失败！原因：")))
        << messages.lastText().toStdString();
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT KEY_VALUE FROM GG_KEY_HOT WHERE XH = 101")).isNull());
    EXPECT_TRUE(editor.hasPendingUpdates());
}

// Each TEST_P in the fixture runs once per engine.
INSTANTIATE_ON_BOTH_ENGINES(HotKeysTest);

} // namespace
