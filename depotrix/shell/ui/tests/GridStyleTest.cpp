/*
 * Tests how a per-operator grid layout is stored and applied through applyGridStyle,
 * GridLayoutEditor and GridLayoutDialog. GG_TB_GS holds rows keyed by operator code, layout key
 * and column index (XH), each carrying a caption, width and AllowDisplay flag; GG_TB_LS holds the
 * locked (frozen) column count. The fixture builds a data set whose first column is tagged out of
 * the layout and binds it to a DataGrid with one frozen column and every width set to 70. Its
 * helpers write layout rows straight into the tables. The tests also cover cost columns that stay
 * hidden, date-time export formats, custom fields, and the dialog's save and close rules on both
 * engines.
 */
#include "depotrix/shell/tests/GridTables.h"
#include "depotrix/shell/tests/XlsxReadBack.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/excel/DataSetExportSource.h"
#include "depotrix/shell/excel/ExcelExport.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/gridstyle/GridLayoutEditor.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/GridLayoutDialog.h"
#include "depotrix/shell/ui/grid/GridStyle.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

// The layout key used by every stored row and every applyGridStyle call in these tests, except the
// empty-key case.
const QString kKey = QStringLiteral("RKD");

class GridStyleTest : public EngineTest {
protected:
    // Runs before each test. The goods word and attribute labels in the login state are what later
    // produce the captions 商品名称 for SPMC and 颜色 for SX01.
    void prepare() override
    {
        createGridTables(db());
        state.currentUserCode = QStringLiteral("001");
        state.currentLoginName = QStringLiteral("zhang");
        state.goodsWord = QStringLiteral("商品");
        state.attributeLabels = {QStringLiteral("颜色"), QStringLiteral("尺码"), {}, {}};

        // Column 0 (the row number) is kept out of the layout.
        ds.addField({.name = QStringLiteral("HH"),
                     .kind = FieldKind::Integer,
                     .label = QStringLiteral("行号"),
                     .tag = FieldTag::NotInLayout});
        // SPBM, SPMC, SX01 and TM get no label here, so any caption they show comes from
        // applyGridStyle or from a stored row.
        ds.addField({.name = QStringLiteral("SPBM")});
        ds.addField({.name = QStringLiteral("SPMC")});
        ds.addField({.name = QStringLiteral("SL"), .kind = FieldKind::Number, .label = QStringLiteral("数量")});
        ds.addField({.name = QStringLiteral("DJ"), .kind = FieldKind::Number, .label = QStringLiteral("单价")});
        ds.addField({.name = QStringLiteral("JE"), .kind = FieldKind::Number, .label = QStringLiteral("金额")});
        ds.addField({.name = QStringLiteral("KCJE"), .kind = FieldKind::Number, .label = QStringLiteral("库存金额")});
        ds.addField({.name = QStringLiteral("ZJE"), .kind = FieldKind::Number, .label = QStringLiteral("总金额")});
        ds.addField({.name = QStringLiteral("SX01")});
        ds.addField({.name = QStringLiteral("TM"), .tag = FieldTag::GoodsBarcode});
        ds.addField({.name = QStringLiteral("RQ"), .kind = FieldKind::DateTime});
        grid.setDataSet(&ds);
        // One frozen column is the designed count. A stored locked count of 0, or one not below
        // the field count, leaves it in place.
        grid.setFrozenColumnCount(1);
        for (int c = 0; c < ds.fieldCount(); ++c)
            grid.setColumnWidth(c, 70);
    }

    // Writes one GG_TB_GS row for the current operator. xh is a column index of ds,
    // DisplayName_Old takes that column's present caption, and display is the AllowDisplay flag, T
    // or F.
    void storeRow(int xh, const QString &caption, int width, const char *display)
    {
        db().exec(
            QStringLiteral("INSERT INTO GG_TB_GS (CZYBM, BBName, XH, DisplayName_Old, DisplayName_New, DisplayWidth, "
                           "AllowDisplay) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {state.currentUserCode, kKey, xh, ds.field(xh).caption(), caption, width, QString::fromLatin1(display)});
    }
    // Writes the locked-column count for the current operator under kKey.
    void storeLocked(int count)
    {
        db().exec(QStringLiteral("INSERT INTO GG_TB_LS (CZYBM, BBName, LS) VALUES (?, ?, ?)"),
                  {state.currentUserCode, kKey, count});
    }
    // Counts rows for every operator and key, which is enough because each test starts from fresh
    // tables.
    int storedRows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_TB_GS")).toInt(); }
    int col(const char *name) { return ds.fieldIndex(QString::fromLatin1(name)); }
    // otherRights is a list of quoted right names; the tests that open the layout editor or dialog
    // grant SetupBL first.
    void grantSetupRight() { state.otherRights = QStringLiteral("'SetupBL'"); }

    LoginState state;
    CachedDataSet ds;
    DataGrid grid;
    RecordingMessageSink messages;
};

TEST_P(GridStyleTest, StoredLayoutAppliesByColumnIndexAndFrozenCountRules)
{
    // Without rows the grid stays as designed.
    applyGridStyle(grid, db(), state, kKey);
    EXPECT_EQ(grid.frozenColumnCount(), 1);
    EXPECT_FALSE(grid.isColumnHidden(col("SPMC")));
    EXPECT_EQ(grid.columnWidth(col("SPMC")), 70);
    // Even when nothing is stored, applyGridStyle gives a date-time field a date-only display
    // format.
    EXPECT_EQ(ds.field(col("RQ")).displayFormat, QStringLiteral("yyyy-MM-dd"));

    // Stored rows reach columns by their XH index, so the SPMC row here matches whatever column
    // sits at that index.
    storeRow(col("SPMC"), QStringLiteral("品名"), 150, "T");
    // An empty caption leaves SX01 with its derived caption 颜色, the first attribute label, and the
    // F flag hides the column.
    storeRow(col("SX01"), QString(), 40, "F");
    storeLocked(0); // 0 keeps the designed count
    applyGridStyle(grid, db(), state, kKey);
    EXPECT_EQ(ds.field(col("SPMC")).caption(), QStringLiteral("品名"));
    EXPECT_EQ(grid.columnWidth(col("SPMC")), 150);
    EXPECT_TRUE(grid.isColumnHidden(col("SX01")));
    EXPECT_EQ(ds.field(col("SX01")).caption(), QStringLiteral("颜色"));
    EXPECT_EQ(grid.frozenColumnCount(), 1);

    // The data set has 11 fields, so a locked count of 11 is ignored, while 3, being below 11, is
    // applied.
    db().exec(QStringLiteral("UPDATE GG_TB_LS SET LS = ?"), {ds.fieldCount()}); // not below the count: ignored
    applyGridStyle(grid, db(), state, kKey);
    EXPECT_EQ(grid.frozenColumnCount(), 1);
    db().exec(QStringLiteral("UPDATE GG_TB_LS SET LS = 3"));
    applyGridStyle(grid, db(), state, kKey);
    EXPECT_EQ(grid.frozenColumnCount(), 3);

    // Another operator's rows and an empty key leave the layout alone.
    CachedDataSet other;
    other.addField({.name = QStringLiteral("HH")});
    other.addField({.name = QStringLiteral("SPBM")});
    other.addField({.name = QStringLiteral("SPMC")});
    DataGrid otherGrid;
    otherGrid.setDataSet(&other);
    applyGridStyle(otherGrid, db(), state, QString());
    // Field 2 of other is SPMC; under kKey its stored caption 品名 would apply, but with the empty
    // key it keeps 商品名称, built from the goods word.
    EXPECT_EQ(other.field(2).caption(), QStringLiteral("商品名称"));
}

TEST_P(GridStyleTest, ExportedDateTimesKeepTheTimeOfDayTheirTagAsksFor)
{
    // ZDSJ stays out of the layout and asks the export to keep the time of day, while RQ does not.
    ds.addField({.name = QStringLiteral("ZDSJ"),
                 .kind = FieldKind::DateTime,
                 .label = QStringLiteral("制单时间"),
                 .tag = FieldTag::NotInLayout,
                 .exportsTimeOfDay = true});
    const QDateTime stamp(QDate(2026, 3, 1), QTime(14, 5, 9));
    const int row = ds.appendRow();
    ds.setValue(row, QStringLiteral("RQ"), stamp);
    ds.setValue(row, QStringLiteral("ZDSJ"), stamp);
    applyGridStyle(grid, db(), state, kKey);
    ASSERT_EQ(ds.field(col("ZDSJ")).displayFormat, QStringLiteral("yyyy-MM-dd")); // the grid shows a date

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("入库单.xlsx"));
    writeExcelWorkbook(file, DataSetExportSource(ds), {QStringLiteral("入库单")});
    const QJsonObject sheet = readBack(file);
    QHash<QString, QJsonObject> byCaption;
    // Maps each caption in sheet row 2 to the cell below it in row 3. The length check keeps
    // single-letter columns and rejects refs such as A12 that also end in 2.
    for (const QJsonValue &caption : sheet[QStringLiteral("cells")].toArray()) {
        const QString ref = caption.toObject()[QStringLiteral("ref")].toString();
        if (ref.endsWith(u'2') && ref.size() == 2)
            byCaption.insert(caption.toObject()[QStringLiteral("value")].toString(), cell(sheet, ref.left(1) + u'3'));
    }
    const QJsonObject day = byCaption.value(ds.field(col("RQ")).caption());
    // RQ's date-only grid format is exported as the spreadsheet date format yyyy-mm-dd.
    EXPECT_EQ(day[QStringLiteral("format")].toString(), QStringLiteral("yyyy-mm-dd"));
    const QJsonObject made = byCaption.value(QStringLiteral("制单时间"));
    // ZDSJ is shown as a date in the grid, yet it exports 14:05:09 in both its value and its
    // format.
    EXPECT_EQ(made[QStringLiteral("value")].toString(), QStringLiteral("2026-03-01 14:05:09"));
    EXPECT_EQ(made[QStringLiteral("format")].toString(), QStringLiteral("yyyy-mm-dd hh:mm:ss"));
}

TEST_P(GridStyleTest, CostColumnsStayHiddenWhateverTheLayoutSays)
{
    // Every listed column, cost columns included, is stored as shown with width 80.
    for (const char *name : {"SPBM", "SL", "DJ", "JE", "KCJE", "ZJE"})
        storeRow(col(name), QString(), 80, "T");
    state.hideCosts = true;
    // The checks below expect DJ, JE and KCJE hidden as well as ZJE, although the extra argument
    // names only ZJE; SL, which is not hidden, stays shown.
    applyGridStyle(grid, db(), state, kKey, QStringLiteral("[ZJE]"));
    for (const char *name : {"DJ", "JE", "KCJE", "ZJE"})
        EXPECT_TRUE(grid.isColumnHidden(col(name))) << name;
    EXPECT_FALSE(grid.isColumnHidden(col("SL")));

    // Nothing shown later brings them back: neither a field update nor the layout dialog.
    DataField je = ds.field(col("JE"));
    je.visible = true;
    ds.updateField(col("JE"), je);
    EXPECT_TRUE(grid.isColumnHidden(col("JE")));

    grantSetupRight();
    GridLayoutEditor editor(grid, db(), state, kKey, QStringLiteral("[ZJE]"));
    editor.open();
    int djRow = -1;
    for (int r = 0; r < editor.rows().rowCount(); ++r)
        if (editor.rows().value(r, QStringLiteral("XH")).toInt() == col("DJ"))
            djRow = r;
    ASSERT_GE(djRow, 0);
    // The editor shows DJ as not displayed even though its stored row says T, and ticking the box
    // leaves the value at F.
    EXPECT_EQ(editor.rows().text(djRow, QStringLiteral("AllowDisplay")), QStringLiteral("F"));
    const QModelIndex tick = editor.rows().index(djRow, editor.rows().fieldIndex(QStringLiteral("AllowDisplay")));
    editor.rows().setData(tick, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(editor.rows().text(djRow, QStringLiteral("AllowDisplay")), QStringLiteral("F"));
    // Closing the editor applies its rows to the grid again, and the cost columns stay hidden
    // after that.
    ASSERT_TRUE(editor.close(messages));
    for (const char *name : {"DJ", "JE", "KCJE", "ZJE"})
        EXPECT_TRUE(grid.isColumnHidden(col(name))) << name;

    // An operator with the cost right sees them.
    LoginState boss = state;
    boss.hideCosts = false;
    // ds2's only column, JE, is at index 0, and no row is stored for index 0. With hideCosts off,
    // nothing hides it.
    CachedDataSet ds2;
    ds2.addField({.name = QStringLiteral("JE"), .kind = FieldKind::Number});
    DataGrid grid2;
    grid2.setDataSet(&ds2);
    applyGridStyle(grid2, db(), boss, kKey);
    EXPECT_FALSE(grid2.isColumnHidden(0));
}

TEST_P(GridStyleTest, ALayoutSavedFromTheGridComesBackOnAFreshGrid)
{
    DataField sx = ds.field(col("SX01"));
    sx.visible = false; // a hidden column before the one edited below
    ds.updateField(col("SX01"), sx);

    grantSetupRight();
    GridLayoutEditor editor(grid, db(), state, kKey);
    editor.open();
    // Finds TM's editor row by its XH column index instead of by row position.
    int tmRow = -1;
    for (int r = 0; r < editor.rows().rowCount(); ++r)
        if (editor.rows().value(r, QStringLiteral("XH")).toInt() == col("TM"))
            tmRow = r;
    ASSERT_GE(tmRow, 0);
    editor.rows().setValue(tmRow, QStringLiteral("DisplayName_New"), QStringLiteral("条形码"));
    editor.rows().setValue(tmRow, QStringLiteral("DisplayWidth"), 123);
    // The locked count of 2 is saved together with the rows; after close the grid shows it
    // alongside the new width.
    editor.setLockedColumns(2);
    ASSERT_TRUE(editor.save(messages));
    ASSERT_TRUE(editor.close(messages));
    EXPECT_EQ(grid.columnWidth(col("TM")), 123);
    EXPECT_TRUE(grid.isColumnHidden(col("SX01")));
    EXPECT_EQ(grid.frozenColumnCount(), 2);

    // Each field is copied with its label cleared and visibility reset. The caption, width, hiding
    // and frozen count checked below can then come only from what the editor saved.
    CachedDataSet fresh;
    for (int c = 0; c < ds.fieldCount(); ++c) {
        DataField f = ds.field(c);
        f.label.clear();
        f.visible = true;
        fresh.addField(f);
    }
    DataGrid freshGrid;
    freshGrid.setDataSet(&fresh);
    applyGridStyle(freshGrid, db(), state, kKey);
    EXPECT_EQ(fresh.field(col("TM")).caption(), QStringLiteral("条形码"));
    EXPECT_EQ(freshGrid.columnWidth(col("TM")), 123);
    EXPECT_TRUE(freshGrid.isColumnHidden(col("SX01")));
    EXPECT_EQ(freshGrid.frozenColumnCount(), 2);
}

TEST_P(GridStyleTest, CustomFieldsAddedToTheDataSetAreHiddenColumnsOfItsGrid)
{
    // One GG_ZD row defines the custom field ZD1, which addCustomFields appends to ds as a new
    // column.
    db().exec(QStringLiteral("INSERT INTO GG_ZD (MC, LX, KD, XSW, SM, XH) VALUES (?, ?, 20, 0, ?, 1)"),
              {QStringLiteral("ZD1"), QStringLiteral("字符型"), QStringLiteral("产地")});
    addCustomFields(ds, db(), CustomFieldAccess::Editable);
    const int zd1 = ds.fieldIndex(QStringLiteral("ZD1"));
    ASSERT_GE(zd1, 0);
    // The grid hides the new column at first. Making the field visible through updateField shows
    // it, so the grid follows field updates.
    EXPECT_TRUE(grid.isColumnHidden(zd1));

    DataField shown = ds.field(zd1);
    shown.visible = true;
    ds.updateField(zd1, shown);
    EXPECT_FALSE(grid.isColumnHidden(zd1));
}

TEST_P(GridStyleTest, DialogSavesThroughItsButtonAndClosesOnlyWhenAllowed)
{
    grantSetupRight();
    GridLayoutDialog dialog(grid, db(), state, messages, kKey);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("表栏设置"));
    // The rows grid lists every field except HH, which is tagged NotInLayout.
    EXPECT_EQ(dialog.rowsGrid()->dataSet()->rowCount(), ds.fieldCount() - 1);
    dialog.show();
    // With a locked count of 99, reject refuses to close: it shows a message starting with 显示列不能少于
    // and the dialog stays visible.
    dialog.lockedEdit()->setValue(99);
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("显示列不能少于")));
    dialog.lockedEdit()->setValue(2);
    // Saving writes one GG_TB_GS row per layout field. After that, reject closes the dialog and
    // the grid takes the locked count of 2.
    dialog.saveButton()->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(storedRows(), ds.fieldCount() - 1);
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(grid.frozenColumnCount(), 2);
}

// Runs every GridStyleTest case once per database engine.
INSTANTIATE_ON_BOTH_ENGINES(GridStyleTest);

} // namespace
