/*
 * Tests GridLayoutEditor. It opens one row per layout column from a grid's current state or from
 * stored rows, and saves those rows per user and key only with the SetupBL right. On close it
 * applies the captions, widths, visibility and frozen count back to the grid. FakeColumns stands
 * in for the table view over a CachedDataSet. The fixture sets up a login, eight fields of which
 * the first is kept out of the layout, one frozen column and a width of 70 for every column. The
 * tests also cover refused closes, clearing, an all-or-nothing save and cost columns locked
 * hidden.
 */
#include "depotrix/shell/tests/GridTables.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/gridstyle/GridColumns.h"
#include "depotrix/shell/gridstyle/GridLayoutEditor.h"
#include "depotrix/shell/gridstyle/GridLayoutStore.h"
#include "depotrix/shell/session/LoginState.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

// The layout key under which the rows are stored for each user.
const QString kKey = QStringLiteral("RKD");
// The width a column has when none is set, and the width a hidden column's row is given.
constexpr int kDefaultWidth = 64;

// A grid as the editor sees it: a field's visibility hides its column, and a hidden column has no
// width of its own, as in a table view.
class FakeColumns : public GridColumns {
public:
    explicit FakeColumns(CachedDataSet &dataSet) : m_dataSet(dataSet) {}
    CachedDataSet *dataSet() const override { return &m_dataSet; }
    int columnWidth(int column) const override
    {
        // A hidden column reports 0 whatever width it holds, so the editor must fall back to the
        // default width for its row.
        return isColumnHidden(column) ? 0 : m_widths.value(column, kDefaultWidth);
    }
    void setColumnWidth(int column, int width) override { m_widths.insert(column, width); }
    // Hiding follows the field's visible flag; there is no separate hidden state to keep in step.
    bool isColumnHidden(int column) const override { return !m_dataSet.field(column).visible; }
    int frozenColumnCount() const override { return m_frozen; }
    void setFrozenColumnCount(int count) override { m_frozen = count; }
    int defaultColumnWidth() const override { return kDefaultWidth; }

private:
    CachedDataSet &m_dataSet;
    QHash<int, int> m_widths;
    int m_frozen = 0;
};

class GridLayoutEditorTest : public EngineTest {
protected:
    void prepare() override
    {
        // Creates the layout tables the editor reads and writes, including GG_TB_GS and GG_TB_LS.
        createGridTables(db());
        state.currentUserCode = QStringLiteral("001");
        state.currentLoginName = QStringLiteral("zhang");
        state.goodsWord = QStringLiteral("商品");

        // Column 0 (the row number) is kept out of the layout.
        ds.addField({.name = QStringLiteral("HH"),
                     .kind = FieldKind::Integer,
                     .label = QStringLiteral("行号"),
                     .tag = FieldTag::NotInLayout});
        ds.addField({.name = QStringLiteral("SPBM")});
        ds.addField({.name = QStringLiteral("SPMC")});
        ds.addField({.name = QStringLiteral("SL"), .kind = FieldKind::Number, .label = QStringLiteral("数量")});
        ds.addField({.name = QStringLiteral("DJ"), .kind = FieldKind::Number, .label = QStringLiteral("单价")});
        ds.addField({.name = QStringLiteral("JE"), .kind = FieldKind::Number, .label = QStringLiteral("金额")});
        ds.addField({.name = QStringLiteral("SX01")});
        ds.addField({.name = QStringLiteral("TM"), .tag = FieldTag::GoodsBarcode});
        // One frozen column and a width of 70 everywhere, so an opened row shows 70 unless its
        // column is hidden.
        columns.setFrozenColumnCount(1);
        for (int c = 0; c < ds.fieldCount(); ++c)
            columns.setColumnWidth(c, 70);
    }

    // Counts the layout rows stored in GG_TB_GS.
    int storedRows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_TB_GS")).toInt(); }
    int col(const char *name) { return ds.fieldIndex(QString::fromLatin1(name)); }
    // otherRights holds quoted right names. Adding 'SetupBL' lets save and clear go through.
    void grantSetupRight() { state.otherRights = QStringLiteral("'SetupBL'"); }
    // Rows are matched by their XH, the column index, and not by position. The result is -1 for a
    // column without a row, such as HH.
    int rowOf(GridLayoutEditor &editor, int column)
    {
        for (int r = 0; r < editor.rows().rowCount(); ++r)
            if (editor.rows().value(r, QStringLiteral("XH")).toInt() == column)
                return r;
        return -1;
    }

    LoginState state;
    CachedDataSet ds;
    FakeColumns columns{ds};
    RecordingMessageSink messages;
};

TEST_P(GridLayoutEditorTest, CreatesRowsSavesOnlyWithTheRightAndAppliesByIndex)
{
    DataField sx = ds.field(col("SX01"));
    // SX01 is hidden through its field, so FakeColumns reports it hidden with width 0.
    sx.visible = false; // a hidden column before the ones edited below
    ds.updateField(col("SX01"), sx);

    GridLayoutEditor editor(columns, db(), state, kKey);
    editor.open();
    // Eight fields minus HH gives seven rows.
    ASSERT_EQ(editor.rows().rowCount(), ds.fieldCount() - 1); // the column kept out of the layout has no row
    // The first row is for column 1, because column 0 has no row.
    EXPECT_EQ(editor.rows().value(0, QStringLiteral("XH")).toInt(), 1);
    EXPECT_EQ(editor.rows().value(rowOf(editor, col("SPMC")), QStringLiteral("DisplayWidth")).toInt(), 70);
    // The hidden column's row keeps a usable width for when it is shown.
    EXPECT_EQ(editor.rows().value(rowOf(editor, col("SX01")), QStringLiteral("DisplayWidth")).toInt(), kDefaultWidth);
    EXPECT_EQ(editor.rows().text(rowOf(editor, col("SX01")), QStringLiteral("AllowDisplay")), QStringLiteral("F"));
    EXPECT_EQ(storedRows(), 0); // nothing is stored by opening
    EXPECT_EQ(editor.lockedColumns(), 1);

    // Without SetupBL the save is refused and nothing is written.
    EXPECT_FALSE(editor.save(messages));
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("SetupBL")));
    EXPECT_EQ(storedRows(), 0);

    grantSetupRight();
    const int tmRow = rowOf(editor, col("TM"));
    editor.rows().setValue(tmRow, QStringLiteral("DisplayName_New"), QStringLiteral("条形码"));
    editor.rows().setValue(tmRow, QStringLiteral("DisplayWidth"), 123);
    // The locked count is stored as the frozen column count and applied on close.
    editor.setLockedColumns(2);
    ASSERT_TRUE(editor.save(messages));
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(storedRows(), ds.fieldCount() - 1);

    // Close applies the rows to the grid.
    ASSERT_TRUE(editor.close(messages));
    // The row lands on the column of its XH, even with a hidden and an unlisted column before it.
    EXPECT_EQ(ds.field(col("TM")).caption(), QStringLiteral("条形码"));
    EXPECT_EQ(columns.columnWidth(col("TM")), 123);
    // SX01's row got no new name, so its caption stays the field name.
    EXPECT_EQ(ds.field(col("SX01")).caption(), QStringLiteral("SX01"));
    EXPECT_TRUE(columns.isColumnHidden(col("SX01")));
    EXPECT_EQ(columns.frozenColumnCount(), 2);

    // What the store gives back for the next opening of the form.
    EXPECT_EQ(GridLayoutStore::frozenColumns(db(), state.currentUserCode, kKey), 2);
    const auto stored = GridLayoutStore::storedColumns(db(), state.currentUserCode, kKey);
    ASSERT_EQ(stored.size(), ds.fieldCount() - 1);
    EXPECT_EQ(stored.value(col("TM")).caption, QStringLiteral("条形码"));
    EXPECT_EQ(stored.value(col("TM")).width, 123);
    EXPECT_TRUE(stored.value(col("TM")).display);
    EXPECT_FALSE(stored.value(col("SX01")).display);
    EXPECT_FALSE(stored.contains(col("HH")));
    // Another user, or an empty key, finds no stored rows; with nothing stored the frozen count is
    // 0.
    EXPECT_TRUE(GridLayoutStore::storedColumns(db(), QStringLiteral("002"), kKey).isEmpty());
    EXPECT_TRUE(GridLayoutStore::storedColumns(db(), state.currentUserCode, QString()).isEmpty());
    EXPECT_EQ(GridLayoutStore::frozenColumns(db(), QStringLiteral("002"), kKey), 0);

    // Opening again reads the stored rows and takes the columns' current widths.
    columns.setColumnWidth(col("TM"), 99);
    // Reopening takes TM's width from the grid (99), not the stored 123, while the caption and
    // frozen count come from storage.
    GridLayoutEditor again(columns, db(), state, kKey);
    again.open();
    EXPECT_EQ(again.rows().rowCount(), ds.fieldCount() - 1);
    EXPECT_EQ(again.rows().text(rowOf(again, col("TM")), QStringLiteral("DisplayName_New")), QStringLiteral("条形码"));
    EXPECT_EQ(again.rows().value(rowOf(again, col("TM")), QStringLiteral("DisplayWidth")).toInt(), 99);
    EXPECT_EQ(again.lockedColumns(), 2);
}

TEST_P(GridLayoutEditorTest, CloseNeedsMoreShownColumnsThanFrozenOnes)
{
    GridLayoutEditor editor(columns, db(), state, kKey);
    editor.open();
    // Only the first two rows are shown.
    for (int r = 0; r < editor.rows().rowCount(); ++r)
        editor.rows().setValue(r, QStringLiteral("AllowDisplay"), r < 2 ? QStringLiteral("T") : QStringLiteral("F"));
    editor.setLockedColumns(2);
    // Two frozen columns and two shown ones are refused; the number of shown columns must exceed
    // the number frozen. With one frozen column the close goes through.
    EXPECT_FALSE(editor.close(messages));
    EXPECT_EQ(messages.lastText(), QStringLiteral("显示列不能少于3！"));
    editor.setLockedColumns(1);
    EXPECT_TRUE(editor.close(messages));
    // Without the right the visibility rows are not applied to the grid.
    EXPECT_FALSE(columns.isColumnHidden(col("SX01")));

    // Cleared rows need the right, and the next opening starts from the grid again.
    grantSetupRight();
    GridLayoutEditor again(columns, db(), state, kKey);
    again.open();
    // A save, then a clear, a close and another save leave no stored rows.
    ASSERT_TRUE(again.save(messages));
    ASSERT_TRUE(again.clear(messages));
    EXPECT_TRUE(again.close(messages));
    ASSERT_TRUE(again.save(messages));
    EXPECT_EQ(storedRows(), 0);
}

TEST_P(GridLayoutEditorTest, FailedSaveWritesNeitherTable)
{
    grantSetupRight();
    GridLayoutEditor editor(columns, db(), state, kKey);
    editor.open();
    // Dropping GG_TB_LS makes the save fail partway. Nothing reaches GG_TB_GS either, and the
    // edits stay pending for another attempt.
    db().exec(QStringLiteral("DROP TABLE GG_TB_LS"));
    EXPECT_FALSE(editor.save(messages));
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("保存失败！原因：")))
        << messages.lastText().toStdString();
    EXPECT_EQ(storedRows(), 0);
    EXPECT_TRUE(editor.rows().hasPendingUpdates());
}

TEST_P(GridLayoutEditorTest, CostRowsCannotBeShownByAnOperatorWithoutTheCostRight)
{
    // With hideCosts set, DJ and JE are locked hidden, and SL is locked too through the list
    // passed as the last argument.
    state.hideCosts = true;
    grantSetupRight();
    GridLayoutEditor editor(columns, db(), state, kKey, QStringLiteral("[SL]"));
    editor.open();
    for (const char *name : {"DJ", "JE", "SL"}) {
        const int row = rowOf(editor, col(name));
        ASSERT_GE(row, 0) << name;
        EXPECT_TRUE(editor.isLockedHidden(row)) << name;
        EXPECT_EQ(editor.rows().text(row, QStringLiteral("AllowDisplay")), QStringLiteral("F")) << name;
        const QModelIndex tick = editor.rows().index(row, editor.rows().fieldIndex(QStringLiteral("AllowDisplay")));
        // Ticking a locked row through the check-state role leaves AllowDisplay at "F".
        editor.rows().setData(tick, Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(editor.rows().text(row, QStringLiteral("AllowDisplay")), QStringLiteral("F")) << name;
    }
    EXPECT_FALSE(editor.isLockedHidden(rowOf(editor, col("SPMC"))));
    ASSERT_TRUE(editor.close(messages));
    // After close the three cost fields are marked concealed in the data set.
    for (const char *name : {"DJ", "JE", "SL"})
        EXPECT_TRUE(ds.field(col(name)).concealed) << name;
}

INSTANTIATE_ON_BOTH_ENGINES(GridLayoutEditorTest);

} // namespace
