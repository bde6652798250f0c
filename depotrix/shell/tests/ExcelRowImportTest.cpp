/*
 * Tests ExcelRowImport, which keeps per-key column mappings in GG_IMPORT and copies rows from a
 * workbook into a CachedDataSet. A mapping gets one line per offered field of the target dataset,
 * and a line is ticked when it gets a source column. Mappings are stored only by saveDefinition
 * and are read back by key. importRows confirms through the message sink's queued replies, builds
 * the column map and fills the target row by row through the optional hooks. On any failure or
 * stop, it leaves the target as it was. buildColumnMap is also checked on its own from a case
 * table, and each TEST_P runs on both database engines.
 */
#include "depotrix/shell/tests/CatalogueTables.h"
#include "depotrix/shell/tests/WorkbookFiles.h"

#include "depotrix/shell/excel/ExcelRowImport.h"
#include "depotrix/shell/session/OperatorRights.h"

#include "common/Progress.h"
#include "common/SqlValues.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

// Decodes a UTF-8 literal so that the Chinese captions and messages compare equal to the QStrings
// the code produces.
QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// Stock-in lines as the stock-in form's grid holds them.
void addLineFields(CachedDataSet &lines)
{
    // ID and XH are hidden, so the mapping offers neither of them. The first test therefore
    // expects four lines, not six.
    lines.addField({.name = text("ID"), .visible = false});
    lines.addField({.name = text("XH"), .kind = FieldKind::Integer, .visible = false});
    lines.addField({.name = text("SPBM"), .label = text("货品编码")});
    lines.addField({.name = text("SPMC"), .label = text("货品名称")});
    // SL and DJ are numeric with size 4 and precision 16. A 15-digit quantity is expected to
    // overflow this field later, in AValueTooLargeForItsFieldOrARefusalOfTheCallerStopsTheImport.
    lines.addField({.name = text("SL"), .kind = FieldKind::Number, .label = text("数量"), .size = 4, .precision = 16});
    lines.addField({.name = text("DJ"), .kind = FieldKind::Number, .label = text("单价"), .size = 4, .precision = 16});
}

class ExcelRowImportTest : public EngineTest {
protected:
    // Runs before each test on the engine under test. It creates the mapping store and the
    // stock-in detail table that the end-to-end test writes to.
    void prepare() override { createCatalogueTables(db(), {text("GG_IMPORT"), text("RKD_MX")}); }

    // Counts the stored mapping rows for one key, the string given as the last constructor
    // argument, such as RKD or CKD, so each key's storage can be checked apart.
    int storedLines(const QString &key)
    {
        return db().scalar(text("SELECT COUNT(*) FROM GG_IMPORT WHERE BBName = ?"), {key}).toInt();
    }

    QString sheet(const QList<QVariantList> &rows)
    {
        // Each call writes a new numbered file (sheet1.xlsx, sheet2.xlsx, …). A test that opens
        // several sources never gets an earlier workbook back under the same name.
        const QString file = m_dir.filePath(QStringLiteral("sheet%1.xlsx").arg(++m_files));
        writeXlsx(file, rows);
        return file;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
    // Records every message shown and answers each question with the next value queued in its
    // replies.
    RecordingMessageSink messages;
    OperatorRights rights; // sees costs
};

// A new key gets lines in field order, with XH counting from 1, ZD set to the field name, ZDMC to
// its label, BL empty and XZ set to F. Nothing reaches GG_IMPORT until saveDefinition.
TEST_P(ExcelRowImportTest, AFirstOpeningGetsOneUntickedLinePerVisibleFieldStoredOnlyWhenSaved)
{
    CachedDataSet lines;
    addLineFields(lines);
    ExcelRowImport import(db(), messages, lines, rights, text("RKD"));

    ASSERT_EQ(import.mapping().rowCount(), 4);
    const char *const fields[] = {"SPBM", "SPMC", "SL", "DJ"};
    const char *const captions[] = {"货品编码", "货品名称", "数量", "单价"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(import.mapping().value(i, text("XH")).toInt(), i + 1);
        EXPECT_EQ(import.mapping().text(i, text("ZD")), text(fields[i]));
        EXPECT_EQ(import.mapping().text(i, text("ZDMC")), text(captions[i]));
        EXPECT_EQ(import.mapping().text(i, text("BL")), QString());
        EXPECT_EQ(import.mapping().text(i, text("XZ")), text("F"));
    }
    // Building the import only fills the model; the table stays empty until the save below.
    EXPECT_EQ(storedLines(text("RKD")), 0);

    EXPECT_TRUE(import.saveDefinition());
    EXPECT_EQ(messages.lastText(), text("保存成功！"));
    EXPECT_EQ(storedLines(text("RKD")), 4);
}

TEST_P(ExcelRowImportTest, ChoosingASourceColumnTicksTheLineAndClearingItUnticks)
{
    CachedDataSet lines;
    addLineFields(lines);
    ExcelRowImport import(db(), messages, lines, rights, text("RKD"));

    import.setSourceColumn(2, text("数量"));
    EXPECT_EQ(import.mapping().text(2, text("XZ")), text("T"));
    // The grid's editor goes through the model.
    ASSERT_TRUE(
        import.mapping().setData(import.mapping().index(1, import.mapping().fieldIndex(text("BL"))), text("名称")));
    EXPECT_EQ(import.mapping().text(1, text("XZ")), text("T"));
    import.setSourceColumn(2, QString());
    EXPECT_EQ(import.mapping().text(2, text("XZ")), text("F"));

    import.selectAll(true);
    for (const ImportMappingLine &line : import.lines())
        EXPECT_TRUE(line.selected);
    import.selectAll(false);
    for (const ImportMappingLine &line : import.lines())
        EXPECT_FALSE(line.selected);
}

TEST_P(ExcelRowImportTest, SavedMappingsComeBackPerKeyAndClearingRemovesOnlyThatKey)
{
    CachedDataSet lines;
    addLineFields(lines);
    {
        ExcelRowImport stockIn(db(), messages, lines, rights, text("RKD"));
        stockIn.setSourceColumn(0, text("编码"));
        ASSERT_TRUE(stockIn.saveDefinition());
        ExcelRowImport stockOut(db(), messages, lines, rights, text("CKD"));
        stockOut.setSourceColumn(3, text("价格"));
        ASSERT_TRUE(stockOut.saveDefinition());
    }
    ExcelRowImport again(db(), messages, lines, rights, text("RKD"));
    ASSERT_EQ(again.mapping().rowCount(), 4);
    EXPECT_EQ(again.lines().at(0).sourceColumn, text("编码"));
    EXPECT_TRUE(again.lines().at(0).selected);
    EXPECT_FALSE(again.lines().at(3).selected);

    // clearDefinition empties only the model. The stored rows go when the next saveDefinition
    // runs, and only those for RKD; CKD keeps its four.
    again.clearDefinition();
    EXPECT_EQ(again.mapping().rowCount(), 0);
    ASSERT_TRUE(again.saveDefinition());
    EXPECT_EQ(storedLines(text("RKD")), 0);
    EXPECT_EQ(storedLines(text("CKD")), 4);
    EXPECT_EQ(ExcelRowImport(db(), messages, lines, rights, text("CKD")).lines().at(3).sourceColumn, text("价格"));
}

TEST_P(ExcelRowImportTest, AFailingSaveWritesNothingAndSaysWhy)
{
    CachedDataSet lines;
    addLineFields(lines);
    ExcelRowImport import(db(), messages, lines, rights, text("RKD"));
    // Another user has stored the third line meanwhile.
    db().execute(text("INSERT INTO GG_IMPORT (BBName, XH, ZD) VALUES ('RKD', 3, 'SL')"));

    EXPECT_FALSE(import.saveDefinition());

    EXPECT_TRUE(messages.lastText().startsWith(text("保存失败！原因："))) << messages.lastText().toStdString();
    // One row remains, the inserted one, so none of the four lines was written: the save is all or
    // nothing. The model keeps its pending updates so the user can save again.
    EXPECT_EQ(storedLines(text("RKD")), 1);
    EXPECT_TRUE(import.mapping().hasPendingUpdates());
}

// buildColumnMap turns mapping lines into pairs of sheet column index and target field. It throws
// std::runtime_error, carrying the user message, when a ticked source is not in the sheet or
// nothing is mapped.
TEST(ExcelRowImportColumnMap, LinesBecomeSourceToTargetPairs)
{
    SheetData sheet;
    sheet.columns = {text("编码"), text("名称"), text("数量")};
    // Builds an ImportMappingLine from target field, source caption and tick, in that order.
    const auto line = [](const char *target, const char *source, bool selected) {
        return ImportMappingLine{text(target), text(source), selected};
    };
    // In these cases, a later line naming the same source replaces the earlier target. Surrounding
    // blanks in a source are ignored. A single missing source fails the whole map even when other
    // lines match. A map with no ticked, sourced line gives a different message.
    const struct {
        const char *name;
        QList<ImportMappingLine> lines;
        QList<QPair<int, QString>> expected;
        const char *error;
    } cases[] = {
        {"ticked lines with a source take part",
         {line("SPBM", "编码", true), line("SL", "数量", true)},
         {{0, text("SPBM")}, {2, text("SL")}},
         ""},
        {"the same source twice feeds only the later target",
         {line("SPBM", "编码", true), line("SPTM", "编码", true)},
         {{0, text("SPTM")}},
         ""},
        {"source names ignore case and blanks", {line("SPMC", " 名称 ", true)}, {{1, text("SPMC")}}, ""},
        {"a ticked line without a source is ignored",
         {line("SPBM", "", true), line("SL", "数量", true)},
         {{2, text("SL")}},
         ""},
        {"an unticked line with a source is ignored",
         {line("SPBM", "编码", false), line("SL", "数量", true)},
         {{2, text("SL")}},
         ""},
        {"a source the sheet lacks",
         {line("SPBM", "编码", true), line("DJ", "单价", true)},
         {},
         "当前行的[数据源文件表栏]在[数据源文件]中不存在！"},
        {"nothing mapped",
         {line("SPBM", "编码", false), line("SL", "", true)},
         {},
         "请先设置[数据源文件表栏]，然后再导入！"},
    };
    // When a case throws, got stays empty, and when it does not, error stays empty. Each
    // expectation below therefore checks both outcomes at once.
    for (const auto &c : cases) {
        QString error;
        QList<QPair<int, QString>> got;
        try {
            got = buildColumnMap(c.lines, sheet);
        } catch (const std::runtime_error &e) {
            error = QString::fromStdString(e.what());
        }
        EXPECT_EQ(error, text(c.error)) << c.name;
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_P(ExcelRowImportTest, SourceFilesThatCannotServeAreTold)
{
    CachedDataSet lines;
    addLineFields(lines);
    ExcelRowImport import(db(), messages, lines, rights, text("RKD"));

    // With no source open, importRows returns 0 and only asks for a data source file first.
    EXPECT_EQ(import.importRows(), 0);
    EXPECT_EQ(messages.lastText(), text("请先选择[数据源文件]！"));

    EXPECT_FALSE(import.openSource(m_dir.filePath(text("none.xlsx"))));
    EXPECT_EQ(messages.lastText(), text("[数据源文件]不存在！"));

    const QString corrupt = m_dir.filePath(text("corrupt.xlsx"));
    QFile f(corrupt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These bytes are not a readable workbook. openSource fails with a message that names the path
    // and says to close the file first, and no source stays open.
    f.write("PK\x03\x04 broken");
    f.close();
    EXPECT_FALSE(import.openSource(corrupt));
    EXPECT_TRUE(messages.lastText().startsWith(text("打开数据源文件失败！")));
    EXPECT_TRUE(messages.lastText().contains(text("解决方法：请先关闭[") + corrupt + text("]，然后再尝试导入!")));
    EXPECT_FALSE(import.hasSource());

    // A workbook with no rows at all is refused as having no data.
    EXPECT_FALSE(import.openSource(sheet({})));
    EXPECT_EQ(messages.lastText(), text("[数据源文件]无数据！"));
    EXPECT_FALSE(import.hasSource());

    ASSERT_TRUE(import.openSource(sheet({{text("编码"), text("数量")}})));
    // The column captions come from the sheet's first row.
    EXPECT_EQ(import.sourceColumns(), (QStringList{text("编码"), text("数量")}));
    import.setSourceColumn(0, text("编码"));
    // The Yes reply answers the confirmation question that importRows asks before copying.
    messages.replies = {MsgYes};
    // A header without data rows imports 0 rows, yet it reports success with an Information icon,
    // not a warning.
    EXPECT_EQ(import.importRows(), 0);
    EXPECT_EQ(messages.lastText(), text("导入成功！"));
    EXPECT_EQ(messages.messages.last().icon, MsgIcon::Information) << "a success is no warning";
    EXPECT_EQ(lines.rowCount(), 0);
}

TEST_P(ExcelRowImportTest, AFailingRowIsNamedByItsSheetRowAndColumnAndTheImportAddsNothing)
{
    CachedDataSet lines;
    addLineFields(lines);
    ExcelRowImport import(db(), messages, lines, rights, text("RKD"));
    import.setSourceColumn(0, text("编码"));
    import.setSourceColumn(1, text("名称"));
    import.setSourceColumn(2, text("数量"));
    // Sheet row 4 is blank: the bad value stands in sheet row 5, the third data row.
    ASSERT_TRUE(import.openSource(sheet({{text("编码"), text("名称"), text("数量")},
                                         {text("001"), text("螺丝"), 5.0},
                                         {text("002"), text("螺母"), 2.5},
                                         {},
                                         {text("003"), text("垫片"), text("三")},
                                         {text("004"), text("弹簧"), 1.0}})));

    // Declining the question changes nothing.
    messages.replies = {MsgNo};
    // With No as the reply, importRows returns 0 and adds no row.
    EXPECT_EQ(import.importRows(), 0);
    EXPECT_EQ(lines.rowCount(), 0);

    messages.replies = {MsgYes};
    EXPECT_EQ(import.importRows(), 0);

    // The error names sheet row 5 and the column by its caption. Row 6 is never copied.
    EXPECT_EQ(messages.lastText(), text("导入失败！原因：第5行：[数量]不是有效的数值：三"));
    EXPECT_EQ(lines.rowCount(), 0);
    // No pending updates remain on the target, and neither GG_IMPORT nor RKD_MX gained a row:
    // importRows writes nothing to the database itself.
    EXPECT_FALSE(lines.hasPendingUpdates());
    EXPECT_EQ(storedLines(text("RKD")), 0);
    EXPECT_EQ(db().scalar(text("SELECT COUNT(*) FROM RKD_MX")).toInt(), 0);
}

TEST_P(ExcelRowImportTest, AFailedOrCancelledImportLeavesTheRowsThatWereThereBefore)
{
    CachedDataSet lines;
    addLineFields(lines);
    // This row existed before the import. After the failure at sheet row 4, it is the only row
    // left.
    lines.setValue(lines.appendRow(), text("SPBM"), text("000"));
    ExcelRowImport import(db(), messages, lines, rights, text("RKD"));
    import.setSourceColumn(0, text("编码"));
    import.setSourceColumn(2, text("数量"));
    ASSERT_TRUE(import.openSource(
        sheet({{text("编码"), text("数量")}, {text("001"), 1.0}, {text("002"), 2.0}, {text("003"), text("x")}})));
    messages.replies = {MsgYes};
    EXPECT_EQ(import.importRows(), 0);
    EXPECT_EQ(messages.lastText(), text("导入失败！原因：第4行：[数量]不是有效的数值：x"));
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.text(0, text("SPBM")), text("000"));

    // The user stops it after the second row.
    struct StopAfter : Progress {
        int left = 2;
        bool advance(qint64, qint64) override { return left-- > 0; }
    } stop;
    ASSERT_TRUE(import.openSource(
        sheet({{text("编码"), text("数量")}, {text("001"), 1.0}, {text("002"), 2.0}, {text("003"), 3.0}})));
    const QString before = messages.lastText();
    messages.replies = {MsgYes};
    // A stopped import returns 0 and, like a failed one, restores the target to its single earlier
    // row. The last message is not the success text.
    EXPECT_EQ(import.importRows(&stop), 0);
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.text(0, text("SPBM")), text("000"));
    EXPECT_NE(messages.lastText(), text("导入成功！"));
}

TEST_P(ExcelRowImportTest, ASheetWithoutAMappedColumnIsToldAndChangesNothing)
{
    CachedDataSet lines;
    addLineFields(lines);
    ExcelRowImport import(db(), messages, lines, rights, text("RKD"));
    import.setSourceColumn(0, text("编码"));
    import.setSourceColumn(2, text("数量"));
    ASSERT_TRUE(import.openSource(sheet({{text("编码"), text("名称")}, {text("001"), text("螺丝")}})));
    messages.replies = {MsgYes};
    EXPECT_EQ(import.importRows(), 0);
    EXPECT_EQ(messages.lastText(), text("当前行的[数据源文件表栏]在[数据源文件]中不存在！"));
    EXPECT_EQ(lines.rowCount(), 0);
    EXPECT_FALSE(lines.hasPendingUpdates());
}

TEST_P(ExcelRowImportTest, AValueTooLargeForItsFieldOrARefusalOfTheCallerStopsTheImport)
{
    CachedDataSet lines;
    addLineFields(lines);
    int prepared = 0;
    RowImportHooks hooks;
    // prepareRow runs for each row before checkRow. It is called twice here, once for 001 and once
    // for BAD, before the check on BAD stops the import.
    hooks.prepareRow = [&prepared](CachedDataSet &, int) { ++prepared; };
    // A std::runtime_error thrown by checkRow becomes the reason shown after the sheet row prefix,
    // here row 3 (header plus two data rows).
    hooks.checkRow = [](CachedDataSet &target, int row) {
        if (target.text(row, text("SPBM")) == text("BAD"))
            throw std::runtime_error(text("编码[BAD]不存在！").toStdString());
    };
    ExcelRowImport import(db(), messages, lines, rights, text("RKD"), hooks);
    import.setSourceColumn(0, text("编码"));
    import.setSourceColumn(2, text("数量"));
    ASSERT_TRUE(import.openSource(sheet({{text("编码"), text("数量")}, {text("001"), 1.0}, {text("BAD"), 1.0}})));
    messages.replies = {MsgYes};
    EXPECT_EQ(import.importRows(), 0);
    EXPECT_EQ(messages.lastText(), text("导入失败！原因：第3行：编码[BAD]不存在！"));
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(lines.rowCount(), 0);

    // The sheet's own caption names the column, as the user sees it there.
    import.setSourceColumn(2, text("Qty"));
    ASSERT_TRUE(import.openSource(sheet({{text("编码"), text("Qty")}, {text("002"), 123456789012345.0}})));
    messages.replies = {MsgYes};
    EXPECT_EQ(import.importRows(), 0);
    // The 15-digit quantity is reported as out of range, with the value printed without decimals.
    EXPECT_EQ(messages.lastText(), text("导入失败！原因：第2行：[Qty]的值[123456789012345]超出允许范围！"));
    EXPECT_EQ(lines.rowCount(), 0);
}

TEST_P(ExcelRowImportTest, AStockInTakesItsLinesFromASheetThroughASavedMapping)
{
    {
        CachedDataSet lines;
        addLineFields(lines);
        // Stores the RKD mapping first, so that the import below starts from the saved definition
        // rather than from a fresh one.
        ExcelRowImport setup(db(), messages, lines, rights, text("RKD"));
        setup.setSourceColumn(0, text("货号"));
        setup.setSourceColumn(1, text("品名"));
        setup.setSourceColumn(2, text("入库数量"));
        setup.setSourceColumn(3, text("进价"));
        ASSERT_TRUE(setup.saveDefinition());
    }

    CachedDataSet lines;
    addLineFields(lines);
    lines.load(db(), text("SELECT ID, XH, SPBM, SPMC, SL, DJ FROM RKD_MX WHERE ID = ?"), {text("2401010010001")});
    // Setting the update table to RKD_MX, keyed by ID and XH, lets apply later write the appended
    // rows there.
    lines.setUpdateTable(text("RKD_MX"), {text("ID"), text("XH")});
    RowImportHooks hooks;
    // Fills the key fields that the sheet does not carry. XH is the row index plus one, so the two
    // sheet rows become XH 1 and 2.
    hooks.prepareRow = [](CachedDataSet &target, int row) {
        target.setValue(row, text("ID"), text("2401010010001"));
        target.setValue(row, text("XH"), row + 1);
    };
    ExcelRowImport import(db(), messages, lines, rights, text("RKD"), hooks);
    ASSERT_TRUE(import.openSource(sheet({{text("货号"), text("品名"), text("入库数量"), text("进价")},
                                         {text("0012"), text("不锈钢螺丝"), 100.0, 0.35},
                                         {text("0013"), text("六角螺母"), 12.5, 1.2}})));
    messages.replies = {MsgYes};
    // importRows returns the number of rows added, 2 here, and writes only to the dataset.
    ASSERT_EQ(import.importRows(), 2);
    EXPECT_EQ(messages.lastText(), text("导入成功！"));

    // Only this apply, the stock-in's own save, puts the imported rows into RKD_MX.
    lines.apply(db()); // the stock-in's own save
    QSqlQuery q = db().exec(text("SELECT XH, SPBM, SPMC, SL, DJ FROM RKD_MX ORDER BY XH"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), text("0012"));
    EXPECT_EQ(q.value(2).toString(), text("不锈钢螺丝"));
    EXPECT_EQ(toDecimal(q.value(3)), Decimal(100));
    // Values are compared as Decimal, so the sheet's 0.35 must come back as exactly 0.35 from the
    // table.
    EXPECT_EQ(toDecimal(q.value(4)), Decimal::fromText(u"0.35"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(toDecimal(q.value(3)), Decimal::fromText(u"12.5"));
    EXPECT_FALSE(q.next());
}

// The administrator's shared mapping names the price; a clerk without the cost right is neither
// offered it nor has it written, and his save leaves the administrator's line as it was. Nor is a
// hidden or read-only field offered to anyone.
TEST_P(ExcelRowImportTest, AFieldTheOperatorMayNotWriteIsNeitherOfferedNorWritten)
{
    // KCSL is read-only, so neither operator is offered it. Together with hidden ID and XH, this
    // leaves SPBM, SPMC, SL and DJ for the administrator.
    const auto linesWithStock = [](CachedDataSet &lines) {
        addLineFields(lines);
        lines.addField({.name = text("KCSL"), .kind = FieldKind::Number, .label = text("库存"), .readOnly = true});
    };
    {
        CachedDataSet lines;
        linesWithStock(lines);
        ExcelRowImport setup(db(), messages, lines, rights, text("CKD"));
        QStringList offered;
        for (const ImportMappingLine &line : setup.lines())
            offered << line.targetField;
        EXPECT_EQ(offered, (QStringList{text("SPBM"), text("SPMC"), text("SL"), text("DJ")}));
        setup.setSourceColumn(0, text("货号"));
        setup.setSourceColumn(2, text("数量"));
        setup.setSourceColumn(3, text("单价"));
        // The administrator's save stores four lines for CKD, including the one that maps DJ to
        // 单价.
        ASSERT_TRUE(setup.saveDefinition());
    }
    // Both runs import from this same one-row sheet.
    const QString file = sheet({{text("货号"), text("数量"), text("单价")}, {text("0012"), 2.0, 864.21}});
    // Each run builds a fresh dataset, collects the offered targets, saves the definition, then
    // imports and returns DJ from the new row. The save must succeed for either operator.
    const auto importAs = [&](const OperatorRights &who, QStringList &offered) {
        CachedDataSet lines;
        linesWithStock(lines);
        ExcelRowImport import(db(), messages, lines, who, text("CKD"));
        for (const ImportMappingLine &line : import.lines())
            offered << line.targetField;
        EXPECT_TRUE(import.saveDefinition()) << messages.lastText().toStdString();
        EXPECT_TRUE(import.openSource(file));
        messages.replies = {MsgYes};
        EXPECT_EQ(import.importRows(), 1);
        EXPECT_EQ(messages.lastText(), text("导入成功！"));
        return lines.value(0, text("DJ"));
    };

    OperatorRights clerk;
    clerk.hideCosts = true;
    QStringList offered;
    // An invalid QVariant means DJ was never written for the clerk, and DJ was not among the
    // clerk's offered fields.
    EXPECT_FALSE(importAs(clerk, offered).isValid()) << "no cost written for the clerk";
    EXPECT_EQ(offered, (QStringList{text("SPBM"), text("SPMC"), text("SL")}));
    // The clerk's save left all four CKD lines stored, DJ's line included.
    EXPECT_EQ(storedLines(text("CKD")), 4) << "the administrator's line for the price stays";

    offered.clear();
    // With the default rights, DJ is offered and the row gets 864.21 as a Decimal.
    EXPECT_EQ(importAs(rights, offered), QVariant::fromValue(Decimal::fromText(u"864.21")));
    EXPECT_TRUE(offered.contains(text("DJ")));
}

// Runs every TEST_P of the fixture once on each database engine.
INSTANTIATE_ON_BOTH_ENGINES(ExcelRowImportTest);

} // namespace
