/*
 * Tests for TableTransfer, which copies account tables to and from a folder of SQLite (.db), Excel
 * (.xlsx, and an older .xls on import) and dBASE (.dbf with .dbt memos) files, run against both
 * database engines. TableTransferTest seeds catalogue tables in prepare(), builds each Request for
 * its temporary folder, and primes one Yes reply before every TableTransfer::run. Its snapshot()
 * turns a table into comparable text so that round trips can be checked. The tests check that rows
 * come back unchanged, and that refused files, rows and values leave the table as it was with a
 * message naming the place. They also check that passwords, rights and login settings are kept
 * from clerks and from files, and that exported files are readable by their owner only.
 * AccessImportTest repeats the rights checks on a fresh account set, using the table list the
 * import dialog offers.
 */
#include "depotrix/accounts/transfer/TableTransfer.h"
#include "depotrix/accounts/transfer/DbfFile.h"
#include "depotrix/accounts/transfer/TransferTableList.h"
#include "depotrix/shell/login/CredentialCheck.h"
#include "depotrix/shell/tests/CatalogueTables.h"
#include "depotrix/shell/tests/WorkbookFiles.h"

#include "depotrix/shell/session/LoginState.h"

#include "common/IniFile.h"
#include "common/PasswordHash.h"
#include "common/SqlValues.h"
#include "common/StatementObserver.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testsupport::EngineTest;

// Every literal in this file goes through here, so the Chinese texts and the expected messages
// depend on the source being UTF-8.
QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// The default identity for run(): only a login name of "admin", with no rights list, and the tests
// expect it to pass every rights and access check that the clerks below fail.
LoginState administrator()
{
    LoginState state;
    state.currentLoginName = text("admin");
    return state;
}

class TableTransferTest : public EngineTest {
protected:
    // Seed rows chosen to stress each file kind: a price with four decimals, NULL and negative
    // numbers, a datetime, a remark with full-width quotes, a binary template, two stored password
    // hashes that later tests expect to survive, and the two GG_QX rights whose names appear in
    // the refusal messages.
    void prepare() override
    {
        createCatalogueTables(
            db(), {text("BM_SP"), text("RKD_ZB"), text("GG_PZ"), text("BM_YG"), text("GG_XTBL"), text("GG_QX")});
        // An invalid QVariant binds as SQL NULL, which snapshot() shows as "<null>", apart from
        // the empty text.
        const QVariant null;
        db().exec(text("INSERT INTO BM_SP (BM, MC, JLDW, DJ, MJSL, QY_FLAG) VALUES (?, ?, ?, ?, ?, ?)"),
                  {text("0012"), text("不锈钢螺丝 M3×8"), text("个"), text("1234.5678"), null, text("T")});
        db().exec(text("INSERT INTO BM_SP (BM, MC, JLDW, DJ, MJSL, QY_FLAG) VALUES (?, ?, ?, ?, ?, ?)"),
                  {text("0100"), text("六角螺母"), null, text("0.0001"), text("-12.5"), text("F")});
        db().exec(text("INSERT INTO RKD_ZB (ID, RQ, CKMC, ZJE, BZ) VALUES (?, ?, ?, ?, ?)"),
                  {text("2403050010001"), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)), text("一号仓库"),
                   text("99999999.99"), text("备注：“引号”")});
        db().exec(text("INSERT INTO RKD_ZB (ID, RQ, CKMC) VALUES (?, ?, ?)"),
                  {text("2403060010001"), QDateTime(QDate(1999, 12, 31), QTime(0, 0)), text("二号仓库")});
        // The explicit length keeps the leading NUL byte and what follows it, which the
        // NUL-terminated constructor would stop at; the bytes 00 01 ff make the column binary.
        db().exec(
            text("INSERT INTO GG_PZ (ID, ShortName, FullName, FileData, AllCopies, AddDate) VALUES (?, ?, ?, ?, ?, ?)"),
            {7, text("RKD"), text("入库单"), QByteArray("\x00\x01\xff模板", 8), 2,
             QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5))});
        db().exec(text("INSERT INTO BM_YG (BM, MC, MM) VALUES (?, ?, ?)"),
                  {text("001"), text("张三"), text("$pbkdf2-old")});
        db().exec(text("INSERT INTO GG_XTBL (DWMC, SoftVersion, AdminPassword) VALUES (?, ?, ?)"),
                  {text("演示公司"), text("Ver15.0809"), text("$pbkdf2-admin")});
        db().exec(text("INSERT INTO GG_QX (BM, MC, ZJF, XZ) VALUES ('45', '数据导入权', 'SJIN', 'F')"));
        db().exec(text("INSERT INTO GG_QX (BM, MC, ZJF, XZ) VALUES ('46', '数据导出权', 'SJOUT', 'F')"));
    }

    // Every column of the table as text, rows in key order.
    QStringList snapshot(const QString &table)
    {
        // The table must be in the shipped catalogue, because the pointer is used unchecked. The
        // sort key is the first column that does not allow NULL, and the first column is used when
        // every column is nullable.
        const CatalogueTable &t = *TableCatalogue::shipped().table(table);
        QStringList names;
        QString key;
        for (const CatalogueColumn &c : t.columns) {
            names << c.name;
            if (!c.allowNull && key.isEmpty())
                key = c.name;
        }
        // The columns are listed in catalogue order rather than with SELECT *, so that value i
        // lines up with t.columns[i] on both engines.
        QSqlQuery q = db().exec(
            text("SELECT %1 FROM %2 ORDER BY %3").arg(names.join(u','), table, key.isEmpty() ? names.first() : key));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < t.columns.size(); ++i) {
                const QVariant v = q.value(i);
                const QString &type = t.columns[i].type;
                // Each value is normalised by its catalogue type, so that engines and file kinds
                // that store it differently still compare equal. Decimals go through toDecimal,
                // datetimes through dateTimeText, blobs become hex, and NULL becomes a marker that
                // no real value takes.
                if (v.isNull())
                    values << text("<null>");
                else if (type == u"numeric")
                    values << toDecimal(v).toString();
                else if (type == u"datetime")
                    values << dateTimeText(toDateTime(v));
                else if (type == u"blob")
                    values << QString::fromLatin1(v.toByteArray().toHex());
                else
                    values << v.toString();
            }
            // Fields are joined with '|', so a JLDW of three blanks shows as "|   |", which the
            // dBASE expectation rewrites to "||".
            rows << values.join(u'|');
        }
        return rows;
    }

    TableTransfer::Request request(TableTransfer::Operation operation, TableFileKind kind, const QStringList &tables)
    {
        // The aggregate order is tables, folder, operation, kind, the same order the
        // AccessImportTest cases spell out by hand.
        return {tables, m_dir.path(), operation, kind};
    }

    bool run(const TableTransfer::Request &r, const LoginState &state = administrator())
    {
        // The queue is reset to one Yes on every call, for the confirmation TableTransfer asks
        // before it works. A refusal that comes before the question leaves just one message.
        messages.replies = {MsgYes};
        return TableTransfer::run(db(), state, messages, r);
    }

    // Every exported or hand-written file lives here and goes away with the fixture, so tests
    // never see each other's files.
    QTemporaryDir m_dir;
    RecordingMessageSink messages;
};

TEST(TableFiles, TheFileOfATableIsInTheFolderWithOrWithoutItsSeparator)
{
    // The folder is joined with one separator whether or not it already ends in one, and the kind
    // picks the extension: .db, .xlsx or .dbf.
    EXPECT_EQ(tableFileName(text("/x"), text("RKD_ZB"), TableFileKind::Sqlite), text("/x/RKD_ZB.db"));
    EXPECT_EQ(tableFileName(text("/x/"), text("RKD_ZB"), TableFileKind::Sqlite), text("/x/RKD_ZB.db"));
    EXPECT_EQ(tableFileName(text("/x"), text("BM_SP"), TableFileKind::Excel), text("/x/BM_SP.xlsx"));
    EXPECT_EQ(tableFileName(text("/x/"), text("BM_SP"), TableFileKind::Dbf), text("/x/BM_SP.dbf"));
}

TEST_P(TableTransferTest, ExportThenReplaceImportGivesTheSameRowsInEveryKind)
{
    // GG_PZ is round-tripped only as SQLite, because Excel and dBASE refuse its binary FileData
    // column (see WhatAFileKindCannotHold...).
    const struct {
        TableFileKind kind;
        QStringList tables;
    } cases[] = {
        {TableFileKind::Sqlite, {text("BM_SP"), text("RKD_ZB"), text("GG_PZ")}},
        {TableFileKind::Excel, {text("BM_SP"), text("RKD_ZB")}},
        {TableFileKind::Dbf, {text("BM_SP"), text("RKD_ZB")}},
    };
    for (const auto &c : cases) {
        QHash<QString, QStringList> before;
        for (const QString &t : c.tables)
            before.insert(t, snapshot(t));
        ASSERT_TRUE(run(request(TableTransfer::Operation::Export, c.kind, c.tables)))
            << messages.lastText().toStdString();
        EXPECT_EQ(messages.lastText(), text("导出成功！"));
        EXPECT_EQ(messages.messages.last().icon, MsgIcon::Information) << "a success is no warning";
        // Emptying the tables first means that a Replace which read nothing would fail the
        // comparison rather than pass on the old rows.
        for (const QString &t : c.tables)
            db().execute(text("DELETE FROM ") + t);
        ASSERT_TRUE(run(request(TableTransfer::Operation::Replace, c.kind, c.tables)))
            << messages.lastText().toStdString();
        EXPECT_EQ(messages.lastText(), text("导入成功！"));
        EXPECT_EQ(messages.messages.last().icon, MsgIcon::Information);
        for (const QString &t : c.tables)
            EXPECT_EQ(snapshot(t), before.value(t)) << t.toStdString() << " kind " << int(c.kind);
    }
}

TEST_P(TableTransferTest, EveryColumnEmptyTextAndNullComeBackInEveryKind)
{
    // Two more tables are created for this test alone: a stock table with several numeric columns
    // and a per-operator column layout table.
    createCatalogueTables(db(), {text("KC_KCDTB"), text("GG_TB_GS")});
    const QVariant null;
    // The first row pairs empty texts with a NULL, and the second puts a NULL where the first had
    // an empty text and gives DEF2 leading and trailing blanks, so that each kind must keep empty
    // and NULL apart.
    db().exec(
        text("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ, DEF1, DEF2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {text("01"), text("0012"), text(""), text("12.5"), text("30.25"), text("2.42"), text(""), null});
    db().exec(
        text("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ, DEF1, DEF2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {text("01"), text("0012"), text("B-1"), text("-3"), text("0"), text("0.0001"), null, text("  前后 ")});
    // Sets the BM_YG columns whose long names dBASE must cut, and puts an empty DLMC beside a NULL
    // XB.
    db().exec(text("UPDATE BM_YG SET PrintFormatDJ = '1', PrintFormatBB = '2', DLMC = '', XB = NULL"));
    db().exec(text("INSERT INTO GG_TB_GS (CZYBM, BBName, XH, DisplayName_Old, DisplayName_New, DisplayWidth) VALUES "
                   "('001', 'RKD', 1, '单价', '进价', 80)"));
    db().exec(text("UPDATE RKD_ZB SET BZ = '' WHERE BZ IS NULL"));
    // A text of blanks only, which dBASE cannot tell from the empty text.
    db().exec(text("UPDATE BM_SP SET JLDW = '   ' WHERE BM = '0100'"));
    const QStringList tables{text("BM_SP"), text("RKD_ZB"), text("KC_KCDTB"), text("BM_YG"), text("GG_TB_GS")};
    QHash<QString, QStringList> before;
    for (const QString &t : tables)
        before.insert(t, snapshot(t));
    // The same export and Replace run once per kind over the same tables, each time overwriting
    // the previous kind's files.
    for (const TableFileKind kind : {TableFileKind::Sqlite, TableFileKind::Excel, TableFileKind::Dbf}) {
        SCOPED_TRACE(int(kind));
        ASSERT_TRUE(run(request(TableTransfer::Operation::Export, kind, tables))) << messages.lastText().toStdString();
        // Replacing empties each table first: what is there afterwards came from the files.
        ASSERT_TRUE(run(request(TableTransfer::Operation::Replace, kind, tables))) << messages.lastText().toStdString();
        for (const QString &t : tables) {
            QStringList expected = before.value(t);
            if (kind == TableFileKind::Dbf) {
                // dBASE pads texts with blanks and cuts them off: blanks only are the empty text, never NULL.
                expected.replaceInStrings(text("  前后 "), text("  前后"));
                // The three-blank JLDW of goods 0100 comes back as the empty text.
                expected.replaceInStrings(text("|   |"), text("||"));
            }
            EXPECT_EQ(snapshot(t), expected) << t.toStdString();
        }
    }
    // The password of the employee stays, though the table was replaced three times.
    EXPECT_EQ(db().scalar(text("SELECT MM FROM BM_YG")).toString(), text("$pbkdf2-old"));
    // dBASE names stay apart within their 10 characters.
    const CatalogueTable &employees = *TableCatalogue::shipped().table(text("BM_YG"));
    // "PrintFormatDJ" has 13 characters. The cut keeps its last two, giving "PrintForDJ" (10), so
    // it stays apart from "PrintForBB" rather than both becoming "PrintForma". "QY_FLAG" already
    // fits and is kept as it is.
    EXPECT_EQ(dbfFieldName(employees, text("PrintFormatDJ")), text("PrintForDJ"));
    EXPECT_EQ(dbfFieldName(employees, text("PrintFormatBB")), text("PrintForBB"));
    EXPECT_EQ(dbfFieldName(employees, text("QY_FLAG")), text("QY_FLAG"));
}

TEST_P(TableTransferTest, DbfCarriesLongTextsAsMemosSoEveryTableComesBack)
{
    QStringList tables;
    // Every table in use is created if needed and emptied, so each ends up holding only the one
    // full row inserted below.
    for (const CatalogueTable &t : TableCatalogue::shipped().tablesInUse()) {
        if (!db().tableExists(t.name))
            createCatalogueTables(db(), {t.name});
        db().execute(text("DELETE FROM ") + t.name);
        tables << t.name;
    }
    // Every column as full as it may be: a varchar all Chinese (two GBK bytes a character, a remark
    // of 250 is 500 bytes), a text of many rights, binary columns empty.
    QString rights;
    // Builds sixty entries like 'RIGHT05', each ten characters, which is 600 characters in all.
    for (int i = 0; i < 60; ++i)
        rights += text("'RIGHT%1',").arg(i, 2, 10, QChar(u'0'));
    for (const CatalogueTable &t : TableCatalogue::shipped().tablesInUse()) {
        QStringList names;
        QVariantList values;
        for (const CatalogueColumn &c : t.columns) {
            // Binary columns are left out, because dBASE refuses them outright.
            if (c.type == u"blob")
                continue;
            names << c.name;
            // Each varchar is filled to its full catalogue width with a two-byte GBK character.
            if (c.type == u"varchar")
                values << QString(c.width, QChar(0x4ED3)); // 仓
            else if (c.type == u"text")
                values << rights;
            else if (c.type == u"numeric")
                values << (c.decimals > 0 ? text("12.5") : text("12"));
            else if (c.type == u"datetime")
                values << QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
            else
                values << 7;
        }
        // One "?" is bound for each named column.
        db().exec(text("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(t.name, names.join(u','), QStringList(names.size(), text("?")).join(u',')),
                  values);
    }
    QHash<QString, QStringList> before;
    for (const QString &t : tables)
        before.insert(t, snapshot(t));
    ASSERT_TRUE(run(request(TableTransfer::Operation::Export, TableFileKind::Dbf, tables)))
        << messages.lastText().toStdString();
    // RKD_ZB has texts too long for a dBASE character field, so its memo file must exist, while
    // the short-text table BM_JLDW must be written without one.
    EXPECT_TRUE(QFile::exists(m_dir.filePath(text("RKD_ZB.dbt"))));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(text("BM_JLDW.dbt")))) << "a table of short texts has no memo file";
    ASSERT_TRUE(run(request(TableTransfer::Operation::Replace, TableFileKind::Dbf, tables)))
        << messages.lastText().toStdString();
    for (const QString &t : tables)
        EXPECT_EQ(snapshot(t), before.value(t)) << t.toStdString();
}

TEST_P(TableTransferTest, WhatAFileKindCannotHoldIsRefusedNamingItsPlace)
{
    // An emoji has no GBK encoding. It sits in the second row in ID order, and the message must
    // name that row, the field, the whole value and the character.
    db().exec(text("UPDATE RKD_ZB SET CKMC = ? WHERE ID = '2403060010001'"), {text("二号仓库😀")});
    EXPECT_FALSE(run(request(TableTransfer::Operation::Export, TableFileKind::Dbf, {text("RKD_ZB")})));
    EXPECT_TRUE(messages.lastText().startsWith(
        text("导出失败！原因：第2行：字段[CKMC]的值[二号仓库😀]中的字符[😀]不能用GBK编码保存")))
        << messages.lastText().toStdString();
    // The refusal comes before the file is created, so no partial .dbf is left.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(text("RKD_ZB.dbf"))));
    for (const TableFileKind kind : {TableFileKind::Dbf, TableFileKind::Excel}) {
        // FileData holds bytes, and both dBASE and Excel refuse it naming the table and the
        // column.
        EXPECT_FALSE(run(request(TableTransfer::Operation::Export, kind, {text("GG_PZ")})));
        EXPECT_TRUE(messages.lastText().startsWith(text("导出失败！原因：表[GG_PZ]的字段[FileData]存有二进制数据")))
            << messages.lastText().toStdString();
    }
    // Excel keeps every character, and the Dat file the templates.
    EXPECT_TRUE(run(request(TableTransfer::Operation::Export, TableFileKind::Excel, {text("RKD_ZB")})));
    EXPECT_TRUE(run(request(TableTransfer::Operation::Export, TableFileKind::Sqlite, {text("GG_PZ")})));
    // An Excel cell holds 32767 characters: a longer text is refused before anything is written;
    // dBASE takes it as a memo.
    db().exec(text("UPDATE BM_YG SET QX_CD = ?"), {QString(40000, u'x')});
    EXPECT_FALSE(run(request(TableTransfer::Operation::Export, TableFileKind::Excel, {text("BM_YG")})));
    EXPECT_EQ(messages.lastText(),
              text("导出失败！原因：表[BM_YG]第1行：字段[QX_CD]的文字长40000个字符，超过Excel单元格的上限32767个字符，"
                   "请导出为Dat或DBF文件"));
    // Nothing is left half-written.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(text("BM_YG.xlsx"))));
    EXPECT_TRUE(run(request(TableTransfer::Operation::Export, TableFileKind::Dbf, {text("BM_YG")})));
}

TEST_P(TableTransferTest, DbfKeepsNamesCutToTenCharactersAndExcelTakesAnOlderXls)
{
    const QStringList before = snapshot(text("GG_XTBL"));
    // GG_XTBL has names longer than ten characters, such as SoftVersion.
    ASSERT_TRUE(run(request(TableTransfer::Operation::Export, TableFileKind::Dbf, {text("GG_XTBL")})));
    // The columns are cleared, so only the cut names read back from the .dbf can restore them.
    db().execute(text("UPDATE GG_XTBL SET SoftVersion = NULL, DWMC = NULL"));
    ASSERT_TRUE(run(request(TableTransfer::Operation::Replace, TableFileKind::Dbf, {text("GG_XTBL")})));
    EXPECT_EQ(snapshot(text("GG_XTBL")), before);

    // Writes an old-format BM_SP.xls with the Python xlwt library: a header row of BM, MC and DJ,
    // and one data row with a float price. No .xlsx of the table exists here, so the Excel import
    // has to read this file.
    writeXlsWithXlwt(m_dir.filePath(text("BM_SP.xls")),
                     text("ws.write(0, 0, u'BM'); ws.write(0, 1, u'MC'); ws.write(0, 2, u'DJ')\n"
                          "ws.write(1, 0, u'0007'); ws.write(1, 1, u'老文件'); ws.write(1, 2, 2.75)"));
    ASSERT_TRUE(run(request(TableTransfer::Operation::Replace, TableFileKind::Excel, {text("BM_SP")})))
        << messages.lastText().toStdString();
    const QStringList rows = snapshot(text("BM_SP"));
    ASSERT_EQ(rows.size(), 1);
    // The second catalogue column is missing from the sheet and has no default, so it comes back
    // NULL, while the price 2.75 read as a float is kept exactly.
    EXPECT_TRUE(rows.first().startsWith(text("0007|<null>|老文件|"))) << rows.first().toStdString();
    EXPECT_TRUE(rows.first().contains(text("|2.75|")));
    // Columns the file lacks take their defaults.
    EXPECT_EQ(db().scalar(text("SELECT QY_FLAG FROM BM_SP")).toString(), text("T"));
}

TEST_P(TableTransferTest, PasswordsNeitherLeaveNorEnter)
{
    ASSERT_TRUE(run(request(TableTransfer::Operation::Export, TableFileKind::Excel, {text("BM_YG"), text("GG_XTBL")})));
    // The exported sheets are read back to show that MM and AdminPassword were never written, in
    // any letter case.
    const TableRows employees = readTableFile(m_dir.filePath(text("BM_YG.xlsx")), TableFileKind::Excel, text("BM_YG"));
    EXPECT_TRUE(employees.columns.contains(text("MC")));
    EXPECT_FALSE(employees.columns.contains(text("MM"), Qt::CaseInsensitive));
    const TableRows settings = readTableFile(m_dir.filePath(text("GG_XTBL.xlsx")), TableFileKind::Excel,
                                             text("GG_XTBL"));
    EXPECT_FALSE(settings.columns.contains(text("AdminPassword"), Qt::CaseInsensitive));

    // A file that brings passwords of its own: the known employee keeps the stored one, a new one gets none.
    writeXlsx(m_dir.filePath(text("BM_YG.xlsx")), {{text("BM"), text("MC"), text("MM")},
                                                   {text("001"), text("张三丰"), text("hacked")},
                                                   {text("002"), text("李四"), text("plain")}});
    writeXlsx(m_dir.filePath(text("GG_XTBL.xlsx")),
              {{text("DWMC"), text("AdminPassword")}, {text("新公司"), text("1")}});
    ASSERT_TRUE(
        run(request(TableTransfer::Operation::Replace, TableFileKind::Excel, {text("BM_YG"), text("GG_XTBL")})));
    EXPECT_EQ(db().scalar(text("SELECT MC FROM BM_YG WHERE BM = '001'")).toString(), text("张三丰"));
    EXPECT_EQ(db().scalar(text("SELECT MM FROM BM_YG WHERE BM = '001'")).toString(), text("$pbkdf2-old"));
    EXPECT_TRUE(db().scalar(text("SELECT MM FROM BM_YG WHERE BM = '002'")).isNull());
    EXPECT_EQ(db().scalar(text("SELECT DWMC FROM GG_XTBL")).toString(), text("新公司"));
    EXPECT_EQ(db().scalar(text("SELECT AdminPassword FROM GG_XTBL")).toString(), text("$pbkdf2-admin"));
}

TEST_P(TableTransferTest, OnlyTheAdministratorImportsRights)
{
    // The doubled quotes store the rights with their own single quotes, as in 'RK_RKD'.
    db().exec(
        text("UPDATE BM_YG SET DLMC = 'zhang', QX_CD = '''RK_RKD''', QX_QT = '''SJIN''', QXZ = NULL WHERE BM = '001'"));
    createCatalogueTables(db(), {text("BM_QXZ")});
    db().exec(text("INSERT INTO BM_QXZ (BM, MC, QX_QT) VALUES ('01', '仓管', '''SJIN''')"));
    const QString everything = text("'SJIN','SJOUT','SJQL','SEE_CB'");
    // The administrator's export, edited: the clerk's own rights widened, a group and a ghost added.
    writeXlsx(m_dir.filePath(text("BM_YG.xlsx")),
              {{text("BM"), text("MC"), text("DLMC"), text("QY_FLAG"), text("QX_CD"), text("QX_QT"), text("QXZ")},
               {text("001"), text("张三"), text("zhang"), text("T"), text("'RK_RKD','XT_QX'"), everything, text("01")},
               {text("099"), text("ghost"), text("ghost"), text("T"), text("'XT_QX'"), everything, text("01")}});
    writeXlsx(m_dir.filePath(text("BM_QXZ.xlsx")),
              {{text("BM"), text("MC"), text("QX_QT")}, {text("02"), text("全部"), everything}});
    // The clerk holds SJIN, the import right, so the refusal below comes from the access tables
    // and not from the rights check.
    LoginState clerk;
    clerk.currentLoginName = text("zhang");
    clerk.currentUserCode = text("001");
    clerk.otherRights = text("'SJIN'");
    const QStringList tables{text("BM_YG"), text("BM_QXZ")};
    const QStringList employees = snapshot(text("BM_YG"));
    const QStringList groups = snapshot(text("BM_QXZ"));
    for (const auto operation : {TableTransfer::Operation::Replace, TableTransfer::Operation::Append}) {
        SCOPED_TRACE(int(operation));
        messages.messages.clear();
        // Both Replace and Append are refused for the two tables together. The message names both,
        // and it is the only message because the refusal comes before the confirmation question.
        EXPECT_FALSE(run(request(operation, TableFileKind::Excel, tables), clerk));
        EXPECT_EQ(messages.lastText(), text("只有管理员能导入表[BM_YG]、[BM_QXZ]：其中有密码、权限或登录设置！"));
        EXPECT_EQ(messages.messages.size(), 1) << "refused before the question";
        EXPECT_EQ(snapshot(text("BM_YG")), employees);
        EXPECT_EQ(snapshot(text("BM_QXZ")), groups);
        // Nor by a way round the dialog.
        EXPECT_THROW(TableTransfer::importTable(db(), text("BM_QXZ"), m_dir.path(), TableFileKind::Excel,
                                                operation == TableTransfer::Operation::Replace, false),
                     std::runtime_error);
        EXPECT_EQ(snapshot(text("BM_QXZ")), groups);
    }

    // The administrator's import brings the rights of the file; passwords still stay.
    ASSERT_TRUE(run(request(TableTransfer::Operation::Replace, TableFileKind::Excel, tables)));
    EXPECT_EQ(db().scalar(text("SELECT QX_QT FROM BM_YG WHERE BM = '001'")).toString(), everything);
    EXPECT_EQ(db().scalar(text("SELECT QXZ FROM BM_YG WHERE BM = '001'")).toString(), text("01"));
    EXPECT_EQ(db().scalar(text("SELECT QX_CD FROM BM_YG WHERE BM = '099'")).toString(), text("'XT_QX'"));
    EXPECT_EQ(db().scalar(text("SELECT QX_QT FROM BM_QXZ WHERE BM = '02'")).toString(), everything);
    EXPECT_EQ(db().scalar(text("SELECT MM FROM BM_YG WHERE BM = '001'")).toString(), text("$pbkdf2-old"));
    EXPECT_TRUE(db().scalar(text("SELECT MM FROM BM_YG WHERE BM = '099'")).isNull());
}

TEST_P(TableTransferTest, TheAdministratorsPasswordSurvivesAReplaceThatBringsNoSettingsRow)
{
    const QStringList settings = snapshot(text("GG_XTBL"));
    for (const TableFileKind kind : {TableFileKind::Excel, TableFileKind::Dbf, TableFileKind::Sqlite}) {
        SCOPED_TRACE(int(kind));
        // The settings table is emptied before the export, so the file holds headers only.
        db().execute(text("DELETE FROM GG_XTBL"));
        ASSERT_TRUE(run(request(TableTransfer::Operation::Export, kind, {text("GG_XTBL")}))); // headers only
        // The settings row is put back, so a Replace from the empty file would drop the
        // administrator's password.
        db().exec(text("INSERT INTO GG_XTBL (DWMC, SoftVersion, AdminPassword) VALUES (?, ?, ?)"),
                  {text("演示公司"), text("Ver15.0809"), text("$pbkdf2-admin")});
        // The import is refused with a message naming that loss, and the row stays as it was, for
        // each of the three kinds.
        EXPECT_FALSE(run(request(TableTransfer::Operation::Replace, kind, {text("GG_XTBL")})));
        EXPECT_EQ(messages.lastText(), text("导入失败！原因：表[GG_XTBL]：文件中没有数据行，替换后其中的密码将会丢失"));
        EXPECT_EQ(snapshot(text("GG_XTBL")), settings);
    }
}

TEST_P(TableTransferTest, DamagedFilesAndRowsTheTableRefusesChangeNothing)
{
    // 38 digits: they fill 128 bits once scaled, where a careless reading wraps round to 5.
    static const char *const kBeyondRange = "8507059173023461586584365185794210.2864";
    const QStringList goods = snapshot(text("BM_SP"));
    // The helper writes raw bytes under a table's file name in the temporary folder.
    const auto writeFile = [this](const char *name, const QByteArray &bytes) {
        QFile f(m_dir.filePath(text(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // In each case, make() lays down one bad BM_SP file, and reason is the start of the message
    // that must follow "导入失败！原因：".
    const struct {
        const char *name;
        TableFileKind kind;
        std::function<void()> make;
        const char *reason;
    } cases[] = {
        {"damaged xlsx", TableFileKind::Excel, [&] { writeFile("BM_SP.xlsx", "PK\x03\x04 not a package"); },
         "不是有效的Excel(.xlsx)文件"},
        {"dbf with a wrong header", TableFileKind::Dbf,
         [&] {
             DbfTable t;
             t.fields = {{text("BM"), 'C', 10, 0}};
             t.rows = {{text("0001")}};
             // A valid one-field dBASE table is encoded first, and one header byte is then broken.
             QByteArray bytes = encodeDbf(t).table;
             // Bytes 10–11 of a dBASE header hold the record length. The only field here needs 1 +
             // 10 = 11, so 99 does not match.
             bytes[10] = 99; // record length
             writeFile("BM_SP.dbf", bytes);
         },
         "不是有效的dBASE文件：记录长度[99]与字段不符"},
        {"dbf of another kind", TableFileKind::Dbf, [&] { writeFile("BM_SP.dbf", QByteArray(100, '\x30')); },
         "不是有效的dBASE文件：版本标志[0x30]不支持"},
        {"a table file whose table is an endless view", TableFileKind::Sqlite,
         [&] {
             // A recursive view that never ends. The import must report that no table BM_SP is
             // present rather than try to read it.
             std::unique_ptr<Database> file = Database::open(ConnectionSpec::sqlite(m_dir.filePath(text("BM_SP.db"))));
             file->exec(text("CREATE VIEW BM_SP AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                             "SELECT max(i) AS BM FROM n"));
         },
         "文件中没有表[BM_SP]"},
        {"a dbf whose memo points past its memo file", TableFileKind::Dbf,
         [&] {
             // 300 two-byte characters make a memo too long for the first 512 bytes of the memo
             // file, so cutting the file there leaves the pointer of block 1 pointing past its
             // end.
             DbfTable t;
             t.fields = {{text("BM"), 'C', 10, 0}, {text("MC"), 'M', 10, 0}};
             t.rows = {{text("0001"), QString(300, QChar(0x4ED3))}};
             const DbfFiles files = encodeDbf(t);
             writeFile("BM_SP.dbf", files.table);
             writeFile("BM_SP.dbt", files.memo.left(512));
         },
         "不是有效的dBASE文件：字段[MC]的备注位置[1]不在备注文件中"},
        {"a dbf whose memo block times the block size passes 64 bits", TableFileKind::Dbf,
         [&] {
             DbfTable t;
             t.fields = {{text("BM"), 'C', 10, 0}, {text("MC"), 'M', 20, 0}};
             t.rows = {{text("0001"), text("备注")}};
             DbfFiles files = encodeDbf(t);
             // Bytes 8–9 of the header hold the header length, where the first record starts.
             // Skipping its deletion flag and the ten-byte BM field reaches the 20-byte memo
             // pointer of MC, which is overwritten with a block number large enough to overflow 64
             // bits once multiplied out.
             const int record = qFromLittleEndian<quint16>(files.table.constData() + 8);
             files.table.replace(record + 1 + 10, 20, QByteArray("18014398509481985").rightJustified(20, ' '));
             writeFile("BM_SP.dbf", files.table);
             writeFile("BM_SP.dbt", files.memo);
         },
         "不是有效的dBASE文件：字段[MC]的备注位置[18014398509481985]不在备注文件中"},
        {"a table file whose column is computed", TableFileKind::Sqlite,
         [&] {
             QFile::remove(m_dir.filePath(text("BM_SP.db")));
             std::unique_ptr<Database> file = Database::open(ConnectionSpec::sqlite(m_dir.filePath(text("BM_SP.db"))));
             // A generated column would have to be written into, so the file is refused naming the
             // column.
             file->exec(text("CREATE TABLE BM_SP (BM varchar(30), MC GENERATED ALWAYS AS (printf('%.*c', 10, 'x')))"));
             file->exec(text("INSERT INTO BM_SP (BM) VALUES ('0001')"));
         },
         "文件中表[BM_SP]的字段[MC]是计算字段或隐藏字段，不能导入"},
        {"a table file whose table is virtual", TableFileKind::Sqlite,
         [&] {
             QFile::remove(m_dir.filePath(text("BM_SP.db")));
             std::unique_ptr<Database> file = Database::open(ConnectionSpec::sqlite(m_dir.filePath(text("BM_SP.db"))));
             // An FTS5 virtual table is not an ordinary table, so the import refuses it.
             file->exec(text("CREATE VIRTUAL TABLE BM_SP USING fts5(BM, MC)"));
             file->exec(text("INSERT INTO BM_SP (BM, MC) VALUES ('0001', '全文')"));
         },
         "文件中的表[BM_SP]不是普通数据表，不能导入"},
        {"sheet without the key column", TableFileKind::Excel,
         [&] {
             // Without BM, the key column, the first data row is refused.
             writeXlsx(m_dir.filePath(text("BM_SP.xlsx")), {{text("MC")}, {text("无编码")}});
         },
         "表[BM_SP]第1行："},
        {"a number column holding text", TableFileKind::Excel,
         [&] {
             // Row 1 passes and row 2 fails, so the message must count data rows from 1 and name
             // the column and the value.
             writeXlsx(m_dir.filePath(text("BM_SP.xlsx")),
                       {{text("BM"), text("DJ")}, {text("0001"), text("1")}, {text("0002"), text("贵")}});
         },
         "表[BM_SP]第2行：[DJ]的值[贵]不是有效的数值"},
        {"a sheet number beyond the range", TableFileKind::Excel,
         [&] {
             writeXlsx(m_dir.filePath(text("BM_SP.xlsx")),
                       {{text("BM"), text("DJ")}, {text("0001"), text(kBeyondRange)}});
         },
         "表[BM_SP]第1行：[DJ]的值[8507059173023461586584365185794210.2864]超出允许范围"},
        {"a dbf number beyond the range", TableFileKind::Dbf,
         [&] {
             DbfTable t;
             t.fields = {{text("BM"), 'C', 10, 0}, {text("DJ"), 'C', 40, 0}};
             t.rows = {{text("0001"), text(kBeyondRange)}};
             QByteArray bytes = encodeDbf(t).table;
             // The header is 32 bytes, then BM's 32-byte field descriptor, and a descriptor's type
             // byte sits at offset 11. This turns DJ from 'C' to 'N' after encoding.
             bytes[32 + 32 + 11] = 'N'; // DJ's type, written as text to get past the writer's own check
             writeFile("BM_SP.dbf", bytes);
         },
         "表[BM_SP]第1行：[DJ]的值[8507059173023461586584365185794210.2864]超出允许范围"},
    };
    for (const auto &c : cases) {
        // Removes the sheet of the previous case, so an Excel case never reads a file it did not
        // make.
        QFile::remove(m_dir.filePath(text("BM_SP.xlsx")));
        c.make();
        EXPECT_FALSE(run(request(TableTransfer::Operation::Replace, c.kind, {text("BM_SP")}))) << c.name;
        EXPECT_TRUE(messages.lastText().startsWith(text("导入失败！原因：") + text(c.reason)))
            << c.name << ": " << messages.lastText().toStdString();
        // Every refusal must leave the seeded goods untouched.
        EXPECT_EQ(snapshot(text("BM_SP")), goods) << c.name;
    }
}

// Another operator changes a password while the employees are replaced from a file, just after the
// import kept the passwords: his change waits for the import and is refused, never told it succeeded
// and then set back.
TEST_P(TableTransferTest, APasswordChangedWhileTheTableIsReplacedIsNeverSetBackUnseen)
{
    // The test needs a second session writing while the import runs, which the SQLite engine does
    // not allow.
    if (GetParam() == Engine::SQLite)
        GTEST_SKIP() << "an SQLite import holds the whole file from its first statement";
    ASSERT_TRUE(run(request(TableTransfer::Operation::Export, TableFileKind::Sqlite, {text("BM_YG")})));
    // A second connection to the same database, standing for another operator. The PostgreSQL
    // lock_timeout makes its update give up after half a second instead of waiting for the import
    // to end.
    const auto other = scratch().openAnother();
    other->exec(text("SET lock_timeout = '500ms'"));
    QString told;
    bool met = false;
    // The hook sees each statement the import sends. At the first DELETE FROM, the emptying step
    // of the Replace, it tries the password change once, guarded by met, and records whether it
    // was told it succeeded.
    observeStatements([&](const QString &sql, const QVariantList &) {
        if (met || !sql.startsWith(QLatin1String("DELETE FROM")))
            return;
        met = true;
        try {
            other->exec(text("UPDATE BM_YG SET MM = '$pbkdf2-new' WHERE BM = '001'"));
            told = text("saved");
        } catch (const std::exception &e) {
            told = errorText(e);
        }
    });
    const bool imported = run(request(TableTransfer::Operation::Replace, TableFileKind::Sqlite, {text("BM_YG")}));
    // The hook is removed before any assertion.
    observeStatements({});
    ASSERT_TRUE(met);
    EXPECT_TRUE(imported) << messages.lastText().toStdString();
    // The other operator must have been refused rather than told "saved", and the old hash is
    // still what the table holds.
    EXPECT_NE(told, text("saved"));
    EXPECT_EQ(db().scalar(text("SELECT MM FROM BM_YG WHERE BM = '001'")).toString(), text("$pbkdf2-old"));
}

TEST_P(TableTransferTest, AppendingDuplicateKeysFailsWithTheTableAsItWas)
{
    // The file holds both seeded goods. Deleting 0100 makes the file's first row (0012) a
    // duplicate and its second row new, and the failed Append must keep neither.
    ASSERT_TRUE(run(request(TableTransfer::Operation::Export, TableFileKind::Sqlite, {text("BM_SP")})));
    // The second row of the file is new, the first already there: nothing of the file is kept.
    db().execute(text("DELETE FROM BM_SP WHERE BM = '0100'"));
    const QStringList before = snapshot(text("BM_SP"));
    EXPECT_FALSE(run(request(TableTransfer::Operation::Append, TableFileKind::Sqlite, {text("BM_SP")})));
    EXPECT_TRUE(messages.lastText().startsWith(text("导入失败！原因：表[BM_SP]第1行：")))
        << messages.lastText().toStdString();
    EXPECT_EQ(snapshot(text("BM_SP")), before);
}

TEST_P(TableTransferTest, MissingFilesAreSkippedAndTheFolderAndRightsAreChecked)
{
    const QStringList goods = snapshot(text("BM_SP"));
    // No BM_SP.dbf exists yet, so the Replace skips the table, still reports success, and does not
    // empty it.
    EXPECT_TRUE(run(request(TableTransfer::Operation::Replace, TableFileKind::Dbf, {text("BM_SP")})));
    EXPECT_EQ(messages.lastText(), text("导入成功！"));
    EXPECT_EQ(snapshot(text("BM_SP")), goods);

    TableTransfer::Request nowhere = request(TableTransfer::Operation::Export, TableFileKind::Dbf, {text("BM_SP")});
    // A folder that does not exist is refused with a message that repeats its path.
    nowhere.folder = m_dir.filePath(text("none"));
    EXPECT_FALSE(run(nowhere));
    EXPECT_EQ(messages.lastText(), text("文件存放位置[") + nowhere.folder + text("]不存在。请重新设置！"));

    // A clerk with no rights at all. Each refusal names the right by its GG_QX name seeded in
    // prepare(), and no reply is primed because none is asked for.
    LoginState clerk;
    clerk.currentLoginName = text("zhang");
    messages.messages.clear();
    EXPECT_FALSE(TableTransfer::run(db(), clerk, messages,
                                    request(TableTransfer::Operation::Export, TableFileKind::Dbf, {text("BM_SP")})));
    EXPECT_TRUE(messages.lastText().startsWith(text("对不起，您没有[数据导出权]！")));
    EXPECT_FALSE(TableTransfer::run(db(), clerk, messages,
                                    request(TableTransfer::Operation::Append, TableFileKind::Dbf, {text("BM_SP")})));
    EXPECT_TRUE(messages.lastText().startsWith(text("对不起，您没有[数据导入权]！")));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(text("BM_SP.dbf"))));

    // Granting SJOUT is enough for the export to go through.
    clerk.otherRights = text("'SJOUT'");
    messages.replies = {MsgYes};
    EXPECT_TRUE(TableTransfer::run(db(), clerk, messages,
                                   request(TableTransfer::Operation::Export, TableFileKind::Dbf, {text("BM_SP")})));
    EXPECT_TRUE(QFile::exists(m_dir.filePath(text("BM_SP.dbf"))));
}

// Table files hold what the account set holds: readable by their owner only, as backups are,
// whatever the umask and whatever the mode of an older file they replace.
TEST_P(TableTransferTest, EveryKindOfTableFileIsReadableByItsOwnerOnly)
{
    // A 400-character QX_CD is too long for a character field, so BM_YG.dbf gets a memo file too.
    db().exec(text("UPDATE BM_YG SET QX_CD = ?"), {QString(400, u'x')}); // a memo in BM_YG.dbt
    const QStringList files{text("BM_SP.db"),  text("GG_XTBL.db"), text("BM_SP.xlsx"),
                            text("GG_QX.dbf"), text("BM_YG.dbf"),  text("BM_YG.dbt")};
    // Each target first exists as a 12-byte older file made readable by group and others, so the
    // export has to replace it and reset its mode.
    for (const QString &name : files) {
        QFile older(m_dir.filePath(name));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older export");
        older.close();
        ASSERT_TRUE(older.setPermissions(older.permissions() | QFile::ReadGroup | QFile::ReadOther));
    }
    // Umask 022 would leave new files readable by group and others, and it is restored right after
    // the exports.
    const mode_t umaskBefore = ::umask(022);
    const bool exported =
        run(request(TableTransfer::Operation::Export, TableFileKind::Sqlite, {text("BM_SP"), text("GG_XTBL")}))
        && run(request(TableTransfer::Operation::Export, TableFileKind::Excel, {text("BM_SP")}))
        && run(request(TableTransfer::Operation::Export, TableFileKind::Dbf, {text("GG_QX"), text("BM_YG")}));
    ::umask(umaskBefore);
    ASSERT_TRUE(exported) << messages.lastText().toStdString();
    for (const QString &name : files) {
        const QFileInfo file(m_dir.filePath(name));
        // Longer than the 12 bytes of "older export", so the file is new.
        EXPECT_GT(file.size(), 12) << name.toStdString() << " is the new export";
        // The User flags mirror the current user's own access and are masked out. What remains
        // must be exactly owner read and write, with no group, other or execute bits.
        EXPECT_EQ(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::ReadOwner | QFile::WriteOwner)
            << name.toStdString();
    }
    // Nothing written on the way is left beside them.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name).size(), files.size());
}

// Both engines keep 15 significant digits of a number: what a file brings beyond that is refused as a
// typed value is, never rounded on one engine and kept on the other.
TEST_P(TableTransferTest, NumbersBeyondWhatBothEnginesKeepAreRefusedInEveryKind)
{
    // 16 significant digits, one more than both engines keep, while "widest" has exactly 15.
    const QString beyond = text("123456789012.3456");
    const QString widest = text("99999999999.9999"); // numeric(16,4) within 15 digits
    // Builds a one-row BM_SP file of the given kind carrying a price as text: an Excel cell, a
    // dBASE N(20,4) field, or a SQLite numeric(16,4) column.
    const auto write = [this](TableFileKind kind, const QString &price) {
        const QString file = tableFileName(m_dir.path(), text("BM_SP"), kind);
        QFile::remove(file);
        if (kind == TableFileKind::Excel) {
            writeXlsx(file, {{text("BM"), text("DJ")}, {text("0001"), price}});
        } else if (kind == TableFileKind::Dbf) {
            DbfTable t;
            t.fields = {{text("BM"), 'C', 10, 0}, {text("DJ"), 'N', 20, 4}};
            t.rows = {{text("0001"), price}};
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(encodeDbf(t).table);
        } else {
            std::unique_ptr<Database> dat = Database::open(ConnectionSpec::sqlite(file));
            dat->exec(text("CREATE TABLE BM_SP (BM varchar(30), DJ numeric(16,4))"));
            dat->exec(text("INSERT INTO BM_SP VALUES ('0001', ?)"), {price});
        }
    };
    for (const TableFileKind kind : {TableFileKind::Sqlite, TableFileKind::Excel, TableFileKind::Dbf}) {
        SCOPED_TRACE(int(kind));
        const QStringList goods = snapshot(text("BM_SP"));
        write(kind, beyond);
        // The 16-digit price is refused with the same message in every kind, and the goods stay as
        // they were.
        EXPECT_FALSE(run(request(TableTransfer::Operation::Replace, kind, {text("BM_SP")})));
        EXPECT_EQ(messages.lastText(), text("导入失败！原因：表[BM_SP]第1行：[DJ]的值[%1]超出允许范围").arg(beyond));
        EXPECT_EQ(snapshot(text("BM_SP")), goods);

        write(kind, widest);
        ASSERT_TRUE(run(request(TableTransfer::Operation::Replace, kind, {text("BM_SP")})))
            << messages.lastText().toStdString();
        // The 15-digit price comes back digit for digit.
        EXPECT_EQ(toDecimal(db().scalar(text("SELECT DJ FROM BM_SP"))).toString(), widest);
    }

    // An integer column holds 32 bits on PostgreSQL; SQLite would keep more, and its readers then see another
    // number.
    createCatalogueTables(db(), {text("BM_DWLB")});
    const QString categories = tableFileName(m_dir.path(), text("BM_DWLB"), TableFileKind::Sqlite);
    // 4294967296 needs more than 32 bits and is refused, while 2147483647, the largest 32-bit
    // signed value, is imported.
    for (const char *level : {"4294967296", "2147483647"}) {
        QFile::remove(categories);
        // CREATE TABLE AS SELECT gives the file a table with columns BM, MC and CC holding one
        // row.
        Database::open(ConnectionSpec::sqlite(categories))
            ->exec(text("CREATE TABLE BM_DWLB AS SELECT '01' AS BM, '供应商' AS MC, %1 AS CC").arg(text(level)));
        const bool fits = QByteArrayView(level) == "2147483647";
        EXPECT_EQ(run(request(TableTransfer::Operation::Replace, TableFileKind::Sqlite, {text("BM_DWLB")})), fits)
            << level;
        if (fits)
            EXPECT_EQ(db().scalar(text("SELECT CC FROM BM_DWLB")).toLongLong(), 2147483647LL);
        else
            EXPECT_EQ(messages.lastText(),
                      text("导入失败！原因：表[BM_DWLB]第1行：[CC]的值[%1]超出允许范围").arg(text(level)));
    }
}

// A table of goods codes and remarks as dBASE IV writes it: the remark (MC) a memo in blocks of
// `blockSize`, each memo behind the mark FF FF 08 00 and its length, or `unmarked` as dBASE III
// writes it.
void writeDbaseFourGoods(const QString &dbfFile, quint8 version, const QStringList &remarks, int blockSize,
                         bool unmarked = false)
{
    // The table is encoded with NULL memos, so its MC pointers are blank; the version byte and the
    // pointers are then patched by hand.
    DbfTable t;
    t.fields = {{text("BM"), 'C', 10, 0}, {text("MC"), 'M', 10, 0}};
    for (int r = 0; r < remarks.size(); ++r)
        t.rows << QVariantList{QString::number(r + 1), QVariant()};
    QByteArray table = encodeDbf(t).table;
    table[0] = char(version);
    // The first 512-byte block is the memo header, with the block size stored at byte 20.
    QByteArray memo(512, '\0');
    qToLittleEndian<quint16>(quint16(blockSize), memo.data() + 20);
    const int headerLength = 32 + 32 * 2 + 1;
    const int recordLength = 1 + 10 + 10;
    for (int r = 0; r < remarks.size(); ++r) {
        // Each memo starts on a whole block. With 512 bytes so far and blocks of 64, the first
        // memo lands in block 8, the place the refused case below names.
        const qsizetype block = (memo.size() + blockSize - 1) / blockSize;
        memo.resize(block * blockSize, '\0');
        const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(remarks[r]);
        if (unmarked) {
            // dBASE III style: the text ends with two 0x1A bytes and has no mark or length.
            memo += gbk + "\x1a\x1a";
        } else {
            // dBASE IV style: the mark, then a four-byte length counting the eight-byte prefix and
            // the GBK text, then the text.
            memo += QByteArray("\xff\xff\x08\x00", 4) + QByteArray(4, '\0') + gbk;
            qToLittleEndian<quint32>(quint32(8 + gbk.size()), memo.data() + block * blockSize + 4);
        }
        // The header is 32 + 2×32 + 1 = 97 bytes and each record is 21 (flag, BM, MC). The memo
        // pointer sits 11 bytes into record r, written as ten right-justified digits.
        table.replace(headerLength + r * recordLength + 11, 10, QByteArray::number(block).rightJustified(10, ' '));
    }
    // The header's first four bytes get the next free block, the memo file's size rounded up to
    // whole blocks.
    qToLittleEndian<quint32>(quint32((memo.size() + blockSize - 1) / blockSize), memo.data());
    // The .dbf and its .dbt are written side by side, as the import expects.
    for (const auto &[name, bytes] : {std::pair{dbfFile, table}, std::pair{dbfFile.chopped(4) + text(".dbt"), memo}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
}

// dBASE IV keeps its memos otherwise than dBASE III: they come in whole, or the file is refused naming
// the column, never imported as empty.
TEST_P(TableTransferTest, DbaseFourMemosComeInWholeOrTheFileIsRefused)
{
    // More than 600 GBK bytes, so the remark spans many 64-byte blocks and must be read across
    // them in full.
    const QString remark = QString(300, QChar(0x4ED3)) + text("：不锈钢螺丝");
    const QString file = tableFileName(m_dir.path(), text("BM_SP"), TableFileKind::Dbf);
    // Both version flags must import the long remark whole and the short one as it is.
    for (const quint8 version : {quint8(0x8B), quint8(0xCB)}) {
        SCOPED_TRACE(version);
        writeDbaseFourGoods(file, version, {remark, text("短")}, 64);
        ASSERT_TRUE(run(request(TableTransfer::Operation::Replace, TableFileKind::Dbf, {text("BM_SP")})))
            << messages.lastText().toStdString();
        EXPECT_EQ(snapshot(text("BM_SP")).size(), 2);
        EXPECT_EQ(db().scalar(text("SELECT MC FROM BM_SP WHERE BM = '1'")).toString(), remark);
        EXPECT_EQ(db().scalar(text("SELECT MC FROM BM_SP WHERE BM = '2'")).toString(), text("短"));
    }

    const QStringList goods = snapshot(text("BM_SP"));
    const struct {
        const char *name;
        quint8 version;
        bool unmarked;
        const char *reason;
    } refused[] = {
        {"a dBASE IV memo file laid out as dBASE III's", 0x8B, true,
         "不是有效的dBASE文件：字段[MC]的备注位置[8]处没有dBASE IV备注"},
        {"a memo in a file whose kind keeps none", 0x03, false, "不能读取字段[MC]的备注：版本标志[0x03]的文件不带备注"},
    };
    // Each refused file leaves the two rows imported above.
    for (const auto &c : refused) {
        writeDbaseFourGoods(file, c.version, {remark}, 64, c.unmarked);
        EXPECT_FALSE(run(request(TableTransfer::Operation::Replace, TableFileKind::Dbf, {text("BM_SP")}))) << c.name;
        EXPECT_EQ(messages.lastText(), text("导入失败！原因：") + text(c.reason)) << c.name;
        EXPECT_EQ(snapshot(text("BM_SP")), goods) << c.name;
    }
}

// Runs every TableTransferTest once on each database engine.
INSTANTIATE_ON_BOTH_ENGINES(TableTransferTest);

// On a whole new account set, as the import dialog offers its tables.
class AccessImportTest : public testsupport::AccountSetTest {
protected:
    // Every row of the table, every column as text, in a stable order.
    QStringList rowsOf(const QString &table)
    {
        // SELECT * and a sorted result need no catalogue and give the same order on either engine.
        QSqlQuery q = db().exec(text("SELECT * FROM ") + table);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int c = 0; c < q.record().count(); ++c)
                values << (q.value(c).isNull() ? text("<null>") : q.value(c).toString());
            rows << values.join(u'|');
        }
        rows.sort();
        return rows;
    }

    // A file of the table with every catalogue column, passwords and rights included: headers only,
    // or one row of values of each column's kind with every right there is.
    void writeFile(const QString &table, bool withRow)
    {
        QVariantList headers;
        QVariantList row;
        // Each catalogue column gets a value of its type: a rights list for text, "Z9" cut to the
        // varchar width, 1.0 for numbers, a date for datetime, and NULL for anything else, binary
        // columns included.
        for (const CatalogueColumn &c : TableCatalogue::shipped().table(table)->columns) {
            headers << c.name;
            if (c.type == u"text")
                row << text("'SJIN','SJOUT','SJQL','XT_QX','SEE_CB'");
            else if (c.type == u"varchar")
                row << text("Z9").left(c.width);
            else if (c.type == u"numeric" || c.type == u"int" || c.type == u"integer")
                row << 1.0;
            else if (c.type == u"datetime")
                row << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
            else
                row << QVariant();
        }
        QList<QVariantList> rows{headers};
        if (withRow)
            rows << row;
        // The sheet is written as <table>.xlsx in this test's folder, replacing the one for the
        // table before.
        writeXlsx(m_dir.filePath(table + text(".xlsx")), rows);
    }

    QTemporaryDir m_dir;
    RecordingMessageSink messages;
};

TEST_P(AccessImportTest, AnImportWithoutTheAdministratorLeavesPasswordsRightsAndLoginsAsTheyWere)
{
    // CredentialCheck reads its settings from this empty temporary ini file.
    QTemporaryDir settingsFolder;
    const IniFile settings(settingsFolder.filePath(text("Default.ini")));
    // The stored hashes are made from known passwords, so the logins at the end can prove that
    // nothing replaced them.
    db().exec(text("UPDATE GG_XTBL SET AdminPassword = ?"), {hashPassword(text("admin-own"))});
    db().exec(
        text("INSERT INTO BM_YG (BM, MC, DLMC, MM, QY_FLAG, QX_CD, QX_QT, QXZ) VALUES ('001', '张三', 'zhang', ?, 'T', "
             "'''RK_RKD''', '''SJIN''', '01')"),
        {hashPassword(text("zhang-own"))});
    db().exec(text("INSERT INTO BM_QXZ (BM, MC, QX_QT) VALUES ('01', '仓管', '''SJIN''')"));
    LoginState clerk;
    clerk.currentLoginName = text("zhang");
    clerk.currentUserCode = text("001");
    clerk.otherRights = text("'SJIN'");

    CachedDataSet offered;
    // Loads the list of tables that the import dialog offers.
    TransferTableList::load(db(), offered, text("货品"));
    QStringList tables;
    for (int r = 0; r < offered.rowCount(); ++r)
        tables << offered.text(r, text("TableName"));
    // Where passwords, rights and login settings live.
    const QStringList access{text("BM_YG"), text("BM_QXZ"), text("GG_XTBL"), text("GG_QX")};
    for (const QString &t : access)
        ASSERT_TRUE(tables.contains(t)) << t.toStdString();
    QHash<QString, QStringList> before;
    for (const QString &t : access)
        before.insert(t, rowsOf(t));

    // The clerk replaces every offered table twice, with headers only and with a full row. Each
    // access table must be refused, and after every attempt all four access tables must be exactly
    // as they were.
    for (const QString &table : tables) {
        for (const bool withRow : {false, true}) {
            SCOPED_TRACE(table.toStdString() + (withRow ? " with a row" : " headers only"));
            writeFile(table, withRow);
            messages.messages.clear();
            messages.replies = {MsgYes};
            const bool imported = TableTransfer::run(
                db(), clerk, messages,
                {{table}, m_dir.path(), TableTransfer::Operation::Replace, TableFileKind::Excel});
            if (access.contains(table)) {
                EXPECT_FALSE(imported);
                EXPECT_EQ(messages.lastText(), text("只有管理员能导入表[%1]：其中有密码、权限或登录设置！").arg(table));
            }
            for (const QString &t : access)
                EXPECT_EQ(rowsOf(t), before.value(t)) << t.toStdString();
        }
    }

    // Everyone logs in as before: the administrator with his own password, not the default one.
    EXPECT_EQ(CredentialCheck(settings).check(db(), text("admin"), text("admin-own")).outcome, CheckOutcome::Passed);
    // Any other password is still refused for the administrator.
    EXPECT_EQ(CredentialCheck(settings).check(db(), text("admin"), text("806")).outcome, CheckOutcome::WrongPassword);
    const CheckResult own = CredentialCheck(settings).check(db(), text("zhang"), text("zhang-own"));
    ASSERT_EQ(own.outcome, CheckOutcome::Passed);
    // The clerk logs in with his own password and keeps only his stored 'SJIN' right, not the
    // wider rights of the files.
    EXPECT_EQ(own.identity.otherRights, text("'SJIN'"));
}

TEST_P(AccessImportTest, AClerkImportsBusinessDataOnlyAndTheDialogShowsWhichTablesAreTheAdministrators)
{
    LoginState clerk;
    clerk.currentLoginName = text("zhang");
    clerk.otherRights = text("'SJIN'");
    const struct {
        const char *table;
        const char *group;
        bool byClerk;
    } cases[] = {
        {"BM_SP", "1", true},    {"BM_YG", "1", false},     {"RKD_ZB", "2", true},  {"KC_KCDTB", "3", true},
        {"QCKCD_ZB", "8", true}, {"GG_BB", "5", false},     {"GG_PZ", "5", false},  {"GG_ZD", "5", false},
        {"GG_XTBL", "5", false}, {"GG_IMPORT", "9", false}, {"GG_LOG", "9", false}, {"SP_BQDY", "9", false},
    };
    CachedDataSet offered;
    TransferTableList::load(db(), offered, text("货品"));
    QHash<QString, QString> importedBy;
    for (int r = 0; r < offered.rowCount(); ++r)
        importedBy.insert(offered.text(r, text("TableName")), offered.text(r, text("ImportedBy")));

    for (const auto &c : cases) {
        const QString table = text(c.table);
        SCOPED_TRACE(c.table);
        // The test first checks that the catalogue's group for the table matches the expected one.
        ASSERT_EQ(TableCatalogue::shipped().table(table)->group, text(c.group));
        ASSERT_TRUE(importedBy.contains(table));
        EXPECT_EQ(importedBy.value(table), c.byClerk ? QString() : text("仅管理员"));
        writeFile(table, true);
        const TableTransfer::Request replace{
            {table}, m_dir.path(), TableTransfer::Operation::Replace, TableFileKind::Excel};
        const QStringList before = rowsOf(table);
        messages.messages.clear();
        messages.replies = {MsgYes};
        // The clerk's Replace succeeds exactly for the tables marked byClerk.
        EXPECT_EQ(TableTransfer::run(db(), clerk, messages, replace), c.byClerk);
        if (c.byClerk) {
            EXPECT_EQ(messages.lastText(), text("导入成功！"));
            EXPECT_EQ(rowsOf(table).size(), 1);
        } else {
            EXPECT_EQ(messages.lastText(), text("只有管理员能导入表[%1]：其中有密码、权限或登录设置！").arg(table));
            EXPECT_EQ(rowsOf(table), before);
        }
        // The administrator imports every one of them.
        db().exec(text("DELETE FROM ") + table);
        messages.replies = {MsgYes};
        EXPECT_TRUE(TableTransfer::run(db(), administrator(), messages, replace)) << messages.lastText().toStdString();
        EXPECT_EQ(rowsOf(table).size(), 1);
    }
}

INSTANTIATE_ON_BOTH_ENGINES(AccessImportTest);

} // namespace
