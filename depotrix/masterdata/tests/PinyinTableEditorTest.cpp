/*
 * Tests PinyinTableEditor, which edits GG_HZ rows pairing a character (HZ) with SZM, together with
 * PinyinTableLookup, whose function() lets pinyinInitials draw initials from that table. A new
 * lookup is made after the save in order to see the saved row. A save is all-or-nothing: a
 * repeated HZ fails the whole batch, the table keeps only what it held before, and the grid keeps
 * the edits.
 */
#include "depotrix/masterdata/PinyinTableEditor.h"

#include "depotrix/shell/lookup/PinyinInitials.h"

#include "common/Database.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class PinyinTableEditorTest : public testsupport::AccountSetTest {
protected:
    void prepare() override { db().exec(QStringLiteral("DELETE FROM GG_HZ")); }

    RecordingMessageSink messages;
};

// 㑇 lies outside GB2312: only the pinyin table gives it an initial.
const QString kRareCharacter = QStringLiteral("㑇");

TEST_P(PinyinTableEditorTest, ASavedCharacterGivesItsInitialToNamesReadAfterwards)
{
    PinyinTableLookup before(db());
    // Before the save only 张 yields an initial, so the result is Z.
    EXPECT_EQ(pinyinInitials(QStringLiteral("张") + kRareCharacter, before.function()), QStringLiteral("Z"));

    PinyinTableEditor editor(db(), messages);
    editor.load();
    const int row = editor.appendRow();
    editor.rows().setValue(row, QStringLiteral("HZ"), kRareCharacter);
    editor.rows().setValue(row, QStringLiteral("SZM"), QStringLiteral("Z"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));

    PinyinTableLookup after(db());
    // After the save 㑇 maps to Z, so the same name gives ZZ.
    EXPECT_EQ(pinyinInitials(QStringLiteral("张") + kRareCharacter, after.function()), QStringLiteral("ZZ"));
}

TEST_P(PinyinTableEditorTest, ARepeatedCharacterFailsTheWholeSave)
{
    // 㑇 is already stored, so the second appended row repeats it.
    db().exec(QStringLiteral("INSERT INTO GG_HZ (HZ, SZM) VALUES (?, 'Z')"), {kRareCharacter});
    PinyinTableEditor editor(db(), messages);
    editor.load();
    const int fresh = editor.appendRow();
    // This row is valid on its own. Its absence after the failure shows that the whole batch was
    // undone.
    editor.rows().setValue(fresh, QStringLiteral("HZ"), QStringLiteral("㐀"));
    editor.rows().setValue(fresh, QStringLiteral("SZM"), QStringLiteral("Q"));
    const int repeated = editor.appendRow();
    editor.rows().setValue(repeated, QStringLiteral("HZ"), kRareCharacter);
    editor.rows().setValue(repeated, QStringLiteral("SZM"), QStringLiteral("X"));
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("保存失败！原因：")))
        << messages.lastText().toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_HZ")).toInt(), 1) << "nothing of the save stays";
    // Three rows: the one already stored plus the two appended.
    EXPECT_EQ(editor.rows().rowCount(), 3) << "the edits stay in the grid";
}

INSTANTIATE_ON_BOTH_ENGINES(PinyinTableEditorTest);

} // namespace
