/*
 * Tests CodeTableEditor, the grid over a code table whose rows carry a code BM, a name MC,
 * initials JP and the flag QY_FLAG. The covered behaviour: code generation for new rows, the row
 * checks made on save, refilling initials and refusing duplicate codes on typed edits, column
 * widths taken from the GG_TB_MX catalogue, which table names are accepted, per-field filtering
 * and picking a row. Each test builds its editor through open(), which constructs and then loads,
 * and seeds rows with store(), which writes straight to the table without going through the
 * editor.
 */
#include "depotrix/masterdata/CodeTableEditor.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class CodeTableEditorTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // Each code table a test may use is emptied first, so a test starts from an empty table
        // and sees only the rows it stores itself.
        for (const char *table : {"BM_JLDW", "BM_SX02", "BM_SX03"})
            db().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    }
    std::unique_ptr<CodeTableEditor> open(const QString &table)
    {
        // The constructor only binds the table; load() must run before rows() holds anything to
        // read or edit.
        auto editor = std::make_unique<CodeTableEditor>(db(), messages, table);
        editor->load();
        return editor;
    }
    void store(const QString &table, const QString &code, const QString &name, const QString &initials)
    {
        // The table name is concatenated into the SQL, so only the fixed names used by the tests
        // are passed; the values are bound.
        db().exec(QStringLiteral("INSERT INTO ") + table
                      + QStringLiteral(" (BM, MC, JP, QY_FLAG) VALUES (?, ?, ?, 'T')"),
                  {code, name, initials});
    }
    int stored(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    // Goes through the model's setData, as an edit in the grid would, so the editor's checks on
    // typed values run; the result is false when the editor refuses the text.
    static bool typeInto(CodeTableEditor &editor, int row, const QString &field, const QString &text)
    {
        return editor.rows().setData(editor.rows().index(row, editor.rows().fieldIndex(field)), text);
    }

    RecordingMessageSink messages;
};

// With an empty BM_SX02 the first new row gets 01 and the second 02, so rows not yet saved count
// when the next code is chosen.
TEST_P(CodeTableEditorTest, NewRowsGetTheNextTwoDigitCodeCountingUnsavedRows)
{
    auto values = open(QStringLiteral("BM_SX02"));
    const int first = values->appendRow();
    const int second = values->appendRow();
    EXPECT_EQ(values->rows().text(first, QStringLiteral("BM")), QStringLiteral("01"));
    EXPECT_EQ(values->rows().text(second, QStringLiteral("BM")), QStringLiteral("02"));
    EXPECT_EQ(values->rows().text(second, QStringLiteral("QY_FLAG")), QStringLiteral("T"));

    store(QStringLiteral("BM_SX03"), QStringLiteral("07"), QStringLiteral("红"), QStringLiteral("H"));
    auto others = open(QStringLiteral("BM_SX03"));
    // With 07 already stored, the next code is 08, one past the stored code rather than a count of
    // rows.
    EXPECT_EQ(others->rows().text(others->appendRow(), QStringLiteral("BM")), QStringLiteral("08"));
}

TEST_P(CodeTableEditorTest, SaveWalkNamesTheFirstBadRowAndWritesNothing)
{
    // Each case gives the rows as BM, MC pairs, the index of the row save must report and its
    // message. In the second case row 0 lacks a name and row 1 lacks a code, so the walk stops at
    // the first bad row.
    const struct Case {
        const char *name;
        QList<std::pair<QString, QString>> rows; // BM, MC
        int failingRow;
        QString message;
    } cases[] = {
        {"code and name missing: the code wins",
         {{QStringLiteral("01"), QStringLiteral("个")}, {QString(), QString()}},
         1,
         QStringLiteral("当前行的[编码]还没有填呢！")},
        {"name missing",
         {{QStringLiteral("01"), QString()}, {QString(), QStringLiteral("箱")}},
         0,
         QStringLiteral("当前行的[名称]还没有填呢！")},
        {"code missing on the last row",
         {{QStringLiteral("01"), QStringLiteral("个")},
          {QStringLiteral("02"), QStringLiteral("箱")},
          {QString(), QStringLiteral("包")}},
         2,
         QStringLiteral("当前行的[编码]还没有填呢！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that lastText() comes from this case's save alone.
        messages.messages.clear();
        auto units = open(QStringLiteral("BM_JLDW"));
        for (const auto &[code, name] : c.rows) {
            // rows().appendRow() adds a row without a generated code, so an empty BM in a case
            // really stays empty.
            const int row = units->rows().appendRow();
            units->rows().setValue(row, QStringLiteral("BM"), code);
            units->rows().setValue(row, QStringLiteral("MC"), name);
        }
        EXPECT_FALSE(units->save());
        EXPECT_EQ(units->failingRow(), c.failingRow);
        EXPECT_EQ(messages.lastText(), c.message);
        // A refused save leaves the table empty and every edit still pending.
        EXPECT_EQ(stored(QStringLiteral("BM_JLDW")), 0);
        EXPECT_TRUE(units->rows().hasPendingUpdates());
    }

    // No earlier case stored anything, so the editor's appendRow generates 01, and typing 箱 fills
    // JP with X before the save.
    auto units = open(QStringLiteral("BM_JLDW"));
    const int row = units->appendRow();
    ASSERT_TRUE(typeInto(*units, row, QStringLiteral("MC"), QStringLiteral("箱")));
    EXPECT_TRUE(units->save());
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT JP FROM BM_JLDW WHERE BM = '01'")).toString(), QStringLiteral("X"));
}

TEST_P(CodeTableEditorTest, TypedNamesRefillTheInitialsAndTypedCodesMustBeFree)
{
    store(QStringLiteral("BM_JLDW"), QStringLiteral("01"), QStringLiteral("个"), QStringLiteral("G"));
    auto units = open(QStringLiteral("BM_JLDW"));
    const int row = units->appendRow();
    ASSERT_TRUE(typeInto(*units, row, QStringLiteral("MC"), QStringLiteral("纸箱")));
    EXPECT_EQ(units->rows().text(row, QStringLiteral("JP")), QStringLiteral("ZX"));

    // 01 is already stored, so typing it is refused and the row keeps the 02 it was given when it
    // was appended.
    EXPECT_FALSE(typeInto(*units, row, QStringLiteral("BM"), QStringLiteral("01")));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该编码已存在!"));
    EXPECT_EQ(units->rows().text(row, QStringLiteral("BM")), QStringLiteral("02"));
    // Codes need not be digits: A1 is free and accepted.
    EXPECT_TRUE(typeInto(*units, row, QStringLiteral("BM"), QStringLiteral("A1")));
    EXPECT_EQ(units->rows().text(row, QStringLiteral("BM")), QStringLiteral("A1"));
}

TEST_P(CodeTableEditorTest, WidthsComeFromTheAccountSetCatalogueElseTheDefaults)
{
    // BM_SX03 loses every catalogue row, so its expected widths (10, 50, 10) are the defaults.
    // BM_JLDW and BM_SX02 each get one width changed, which the expected values then reflect.
    db().exec(QStringLiteral("UPDATE GG_TB_MX SET KD = 20 WHERE TableName = 'BM_JLDW' AND MC = 'MC'"));
    db().exec(QStringLiteral("DELETE FROM GG_TB_MX WHERE TableName = 'BM_SX03'"));
    db().exec(QStringLiteral("UPDATE GG_TB_MX SET KD = 6 WHERE TableName = 'BM_SX02' AND MC = 'BM'"));

    const struct {
        const char *table;
        int code, name, initials;
    } cases[] = {{"BM_JLDW", 10, 20, 10}, {"BM_SX03", 10, 50, 10}, {"BM_SX02", 6, 50, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        auto editor = open(QString::fromLatin1(c.table));
        EXPECT_EQ(editor->rows().field(QStringLiteral("BM")).size, c.code);
        EXPECT_EQ(editor->rows().field(QStringLiteral("MC")).size, c.name);
        EXPECT_EQ(editor->rows().field(QStringLiteral("JP")).size, c.initials);
    }

    auto units = open(QStringLiteral("BM_JLDW"));
    const int row = units->appendRow();
    // The width applies to typed text: with MC at 20, twenty-one characters are refused and twenty
    // are accepted.
    EXPECT_FALSE(typeInto(*units, row, QStringLiteral("MC"), QString(21, u'箱')));
    EXPECT_TRUE(typeInto(*units, row, QStringLiteral("MC"), QString(20, u'箱')));
}

TEST_P(CodeTableEditorTest, OnlyCataloguedTablesOfTheCodeShapeAreOpened)
{
    // Each of these names throws DbError from the constructor, before any load, including one with
    // SQL appended and the empty name.
    for (const char *table : {"BM_SP", "BM_SPLB", "NO_SUCH_TABLE", "BM_JLDW; DROP TABLE BM_SP", ""})
        EXPECT_THROW(CodeTableEditor(db(), messages, QString::fromLatin1(table)), DbError) << table;
    // The name matches without regard to case, and table() gives it in upper case.
    EXPECT_EQ(CodeTableEditor(db(), messages, QStringLiteral("bm_jldw")).table(), QStringLiteral("BM_JLDW"));
}

TEST_P(CodeTableEditorTest, FilterPerSearchFieldOnTheLoadedRows)
{
    const QString table = QStringLiteral("BM_JLDW");
    store(table, QStringLiteral("01"), QStringLiteral("箱"), QStringLiteral("X"));
    store(table, QStringLiteral("02"), QStringLiteral("纸箱"), QStringLiteral("ZX"));
    store(table, QStringLiteral("X3"), QStringLiteral("个"), QStringLiteral("G"));
    store(table, QStringLiteral("04"), QStringLiteral("A'b罐"), QStringLiteral("ABG"));
    store(table, QStringLiteral("箱5"), QStringLiteral("瓶"), QStringLiteral("P"));
    auto units = open(table);

    // item is the search field as shown to the user (全部 for all fields, 编码 for the code, 名称 for
    // the name, 简拼 for the initials), value is the typed text, and shown is the codes left visible
    // in row order.
    const struct {
        const char *item, *value;
        QStringList shown;
    } cases[] = {
        {"全部", "", {"01", "02", "04", "X3", "箱5"}},
        {"全部", "箱", {"01", "02", "箱5"}},
        {"全部", "x", {"01", "02", "X3"}},
        {"编码", "x", {"X3"}},
        {"编码", "0", {"01", "02", "04"}},
        {"编码", "3", {}},
        {"名称", "a'B", {"04"}},
        {"名称", "'", {"04"}},
        {"名称", "0", {}},
        {"简拼", "g", {"04", "X3"}},
        {"简拼", "x", {"01", "02"}},
    };
    // The cases fit matching without regard to case: the code from its start ("3" finds no X3),
    // the name and initials anywhere (纸箱 for 箱, ABG for g), a quote as an ordinary character, and
    // 全部 on any of the three.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.value);
        units->setFilter(QString::fromUtf8(c.item), QString::fromUtf8(c.value));
        QStringList shown;
        for (int row = 0; row < units->rows().rowCount(); ++row)
            if (units->isRowShown(row))
                shown << units->rows().text(row, QStringLiteral("BM"));
        EXPECT_EQ(shown, c.shown);
    }

    // A row being added stays in sight whatever the filter.
    units->setFilter(QStringLiteral("编码"), QStringLiteral("zz"));
    // A row being added stays shown even though its code does not start with zz.
    const int added = units->appendRow();
    EXPECT_TRUE(units->isRowShown(added));
}

TEST_P(CodeTableEditorTest, AChoiceNeedsACode)
{
    store(QStringLiteral("BM_JLDW"), QStringLiteral("01"), QStringLiteral("个"), QStringLiteral("G"));
    auto units = open(QStringLiteral("BM_JLDW"));
    // Added through rows() so that this row has no code.
    const int empty = units->rows().appendRow();
    ASSERT_TRUE(units->choiceAt(0).has_value());
    EXPECT_EQ(units->choiceAt(0)->code, QStringLiteral("01"));
    EXPECT_EQ(units->choiceAt(0)->name, QStringLiteral("个"));
    // A row without a code and an index of -1 both give no choice.
    EXPECT_FALSE(units->choiceAt(empty).has_value());
    EXPECT_FALSE(units->choiceAt(-1).has_value());
}

INSTANTIATE_ON_BOTH_ENGINES(CodeTableEditorTest);

} // namespace
