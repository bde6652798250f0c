/*
 * Tests the account-set upgrade: the UpgradeScript line language and the steps AccountSetUpgrade
 * runs around it. The script side covers checks, engine tags, registry sections, per-line failures
 * and UTF-8/GBK decoding. The upgrade steps cover bringing an older set to the catalogue, stamping
 * the version, tidying decimal field lists, filling missing report templates, and moving
 * print-format files into folders named by full name. layout() snapshots which catalogue tables
 * and columns exist, so a set can be compared before aging and after upgrading. The engine
 * fixtures are instantiated on both SQLite and PostgreSQL.
 */
#include "depotrix/accounts/upgrade/AccountSetUpgrade.h"

#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/printing/DefaultTemplates.h"
#include "depotrix/shell/printing/TemplateVariables.h"

#include "common/ProgramVersion.h"
#include "common/SqlValues.h"
#include "common/StatementObserver.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

using testsupport::AccountSetTest;
using testsupport::EngineTest;

// All SQL and expected texts go through UTF-8 so the Chinese literals decode the same on every
// compiler.
QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// Every table of the catalogue with the columns it has, and the key rows the upgrade may touch.
QStringList layout(Database &db)
{
    QStringList result;
    // Tables in catalogue order; missing tables are skipped, so a dropped table and a dropped
    // column both change the result.
    for (const CatalogueTable &table : TableCatalogue::shipped().tables()) {
        if (!db.tableExists(table.name))
            continue;
        QStringList columns;
        for (const CatalogueColumn &c : table.columns)
            if (db.columnExists(table.name, c.name))
                columns << c.name;
        result << table.name + u':' + columns.join(u',');
    }
    return result;
}

class AccountSetUpgradeTest : public AccountSetTest {
protected:
    // An account set of an older program: tables, columns, a right and an index it did not have yet,
    // a decimals list of the older form and an older stamp.
    void makeOlder()
    {
        db().exec(text("DROP TABLE GG_IMPORT"));
        db().exec(text("ALTER TABLE BM_SP DROP COLUMN LB"));
        db().exec(text("ALTER TABLE RKD_MX DROP COLUMN DEF5"));
        db().exec(text("DROP INDEX INDEX_BM_SP_JP"));
        db().exec(text("DELETE FROM GG_QX WHERE ZJF = 'SJIN'"));
        db().exec(text("DELETE FROM GG_TB_MX WHERE TableName = 'GG_IMPORT'"));
        db().exec(text("DELETE FROM GG_TB_ZB WHERE TableName = 'GG_IMPORT'"));
        db().exec(text("UPDATE GG_TB_XS SET FW = 'SL,JS' WHERE XM = '数量'"));
        db().exec(text("UPDATE GG_XTBL SET SoftVersion = 'Ver14.1231'"));
    }

    QTemporaryDir m_folder;
    RecordingMessageSink messages;
};

TEST_P(AccountSetUpgradeTest, AnOlderAccountSetIsBroughtToTheCatalogueAndStampedAndASecondRunChangesNothing)
{
    const QStringList current = layout(db());
    makeOlder();
    // Guards the test: aging must change the layout, or the comparison after the upgrade would
    // prove nothing.
    ASSERT_NE(layout(db()), current);

    // Runs with no registry open, so any registry section of the shipped script is skipped.
    EXPECT_TRUE(AccountSetUpgrade::run(UpgradeScript::shipped(), db(), nullptr, m_folder.path(), messages))
        << messages.lastText().toStdString();

    EXPECT_EQ(messages.lastText(), text("帐套升级成功！"));
    EXPECT_EQ(layout(db()), current);
    // The table and column descriptions stored in the set match the shipped catalogue again.
    EXPECT_EQ(TableCatalogue::read(db(), text("GG_TB_ZB"), text("GG_TB_MX")), TableCatalogue::shipped());
    EXPECT_EQ(db().scalar(text("SELECT MC FROM GG_QX WHERE ZJF = 'SJIN'")).toString(), text("数据导入权"));
    // The older list form gains its leading and trailing commas.
    EXPECT_EQ(db().scalar(text("SELECT FW FROM GG_TB_XS WHERE XM = '数量'")).toString(), text(",SL,JS,"));
    EXPECT_EQ(db().scalar(text("SELECT SoftVersion FROM GG_XTBL")).toString(), QString::fromLatin1(kSoftVersion));
    // The new table works.
    db().exec(text("INSERT INTO GG_IMPORT (BBName, XH, ZD) VALUES ('RKD', 1, 'SPBM')"));

    // A second pass changes nothing: every statement that altered the set is guarded by a check
    // that now holds.
    const UpgradeOutcome again = UpgradeScript::run(UpgradeScript::shipped(), db(), nullptr);
    EXPECT_EQ(again.changes, 0);
    EXPECT_TRUE(again.failures.isEmpty()) << again.failures.join(u'\n').toStdString();
    EXPECT_EQ(AccountSetUpgrade::normalizeDecimalFieldLists(db()), 0);
    EXPECT_EQ(AccountSetUpgrade::stampVersion(db()), 0);
    // Nothing is left to move, so the result is empty.
    EXPECT_TRUE(AccountSetUpgrade::tidyPrintFormatFolders(db(), m_folder.path()).isEmpty());
}

TEST_P(AccountSetUpgradeTest, ReportsWithoutATemplateGetTheShippedOneAndADesignedOneStays)
{
    // A set made before report templates: none stored, except one the administrator designed since.
    db().exec(text("UPDATE GG_BB SET FileData = NULL, AddDate = NULL"));
    // A template saved before the upgrade, with its own date, which must survive it.
    const QByteArray designed = "{\"format\": \"depotrix-template\", \"bands\": []}";
    db().exec(text("UPDATE GG_BB SET FileData = ?, AddDate = '2026-01-02 03:04:05' WHERE ShortName = 'KC008'"),
              {designed});

    EXPECT_TRUE(AccountSetUpgrade::run(UpgradeScript::shipped(), db(), nullptr, m_folder.path(), messages))
        << messages.lastText().toStdString();

    for (const QString &shortName : reportTemplateShortNames()) {
        const QByteArray stored =
            db().scalar(text("SELECT FileData FROM GG_BB WHERE ShortName = ?"), {shortName}).toByteArray();
        // The designed template is kept; every other report now holds its shipped resource byte
        // for byte.
        if (shortName == text("KC008")) {
            EXPECT_EQ(stored, designed);
            continue;
        }
        QFile shipped(defaultTemplateResource(PrintFormatKind::Report, shortName));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shortName.toStdString();
        EXPECT_EQ(stored, shipped.readAll()) << shortName.toStdString();
    }
    // The date of the designed template is kept too.
    EXPECT_EQ(toDateTime(db().scalar(text("SELECT AddDate FROM GG_BB WHERE ShortName = 'KC008'"))),
              QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
}

TEST_P(AccountSetUpgradeTest, TheStampReplacesOnlyAMissingOrOlderStamp)
{
    // Null and older stamps become Ver15.0809, which is what kSoftVersion is checked against
    // above; V1, a newer stamp and an equal one stay as they are.
    const struct {
        const char *before;
        const char *after;
    } cases[] = {{nullptr, "Ver15.0809"},
                 {"Ver14.1231", "Ver15.0809"},
                 {"V1", "V1"},
                 {"Ver16.0101", "Ver16.0101"},
                 {"Ver15.0809", "Ver15.0809"}};
    for (const auto &c : cases) {
        db().exec(text("UPDATE GG_XTBL SET SoftVersion = ?"), {c.before ? QVariant(text(c.before)) : QVariant()});
        AccountSetUpgrade::stampVersion(db());
        EXPECT_EQ(db().scalar(text("SELECT SoftVersion FROM GG_XTBL")).toString(), text(c.after))
            << (c.before ? c.before : "NULL");
    }
}

// The administrator saves a decimals list on another computer just after the upgrade read the lists:
// the upgrade leaves the list he saved, and tidies the others.
TEST_P(AccountSetUpgradeTest, ADecimalsListSavedWhileTheUpgradeTidiesIsKept)
{
    db().exec(text("UPDATE GG_TB_XS SET FW = 'SL,JS' WHERE XM = '数量'"));
    db().exec(text("UPDATE GG_TB_XS SET FW = NULL WHERE XM <> '数量'"));
    // A second connection to the same database plays the other computer.
    const auto other = scratch().openAnother();
    bool met = false;
    // Fires on the first update of GG_TB_XS only, saving the administrator's list from the other
    // connection at that moment.
    observeStatements([&](const QString &sql, const QVariantList &) {
        if (met || !sql.startsWith(QLatin1String("UPDATE GG_TB_XS")))
            return;
        met = true;
        other->exec(text("UPDATE GG_TB_XS SET FW = ',SL,JS,DJ,' WHERE XM = '数量'"));
    });
    const int changed = AccountSetUpgrade::normalizeDecimalFieldLists(db());
    // Removes the observer so later statements are not intercepted.
    observeStatements({});
    ASSERT_TRUE(met);
    const int others = db().scalar(text("SELECT COUNT(*) FROM GG_TB_XS WHERE XM <> '数量'")).toInt();
    // Only the other rows count as changed; the list saved meanwhile is neither counted nor
    // overwritten.
    EXPECT_EQ(changed, others);
    EXPECT_EQ(db().scalar(text("SELECT FW FROM GG_TB_XS WHERE XM = '数量'")).toString(), text(",SL,JS,DJ,"));
    // The other rows had NULL lists, and each becomes a lone comma.
    EXPECT_EQ(db().scalar(text("SELECT COUNT(*) FROM GG_TB_XS WHERE FW = ','")).toInt(), others);
}

TEST(AccountSetUpgrade, DecimalFieldListsAreCommaLedAndCommaEnded)
{
    const struct {
        const char *before;
        const char *after;
    } cases[] = {{"SL,JE", ",SL,JE,"}, {"", ","}, {",SL,JE,", ",SL,JE,"}, {",SL", ",SL,"}, {"SL,,JE,", ",SL,JE,"}};
    for (const auto &c : cases)
        EXPECT_EQ(AccountSetUpgrade::normalizedFieldList(text(c.before)), text(c.after)) << c.before;
}

class UpgradeScriptTest : public EngineTest {
protected:
    void prepare() override { db().exec(text("CREATE TABLE T1 (A INTEGER)")); }

    int count(Database &on, const char *table)
    {
        return on.scalar(text("SELECT COUNT(*) FROM %1").arg(text(table))).toInt();
    }
};

TEST_P(UpgradeScriptTest, AFailingLineIsToldAndTheLinesAroundItTakeEffect)
{
    // Three lines, with a missing table in the middle one.
    const UpgradeOutcome outcome = UpgradeScript::run(text("INSERT INTO T1 (A) VALUES (1)\n"
                                                           "INSERT INTO NO_SUCH_TABLE (A) VALUES (2)\n"
                                                           "INSERT INTO T1 (A) VALUES (3)\n"),
                                                      db(), nullptr);
    EXPECT_EQ(count(db(), "T1"), 2);
    ASSERT_EQ(outcome.failures.size(), 1);
    // A failure reads as the line number, then the statement.
    EXPECT_TRUE(outcome.failures.first().startsWith(text("第2行：INSERT INTO NO_SUCH_TABLE")))
        << outcome.failures.first().toStdString();
    EXPECT_EQ(outcome.changes, 2);
}

TEST_P(UpgradeScriptTest, ChecksDecideWhetherAStatementRuns)
{
    const QString script = text("# comment\n"
                                "// comment too\n"
                                "unless-table T2 => CREATE TABLE T2 (B INTEGER)\n"
                                "unless-column T1.C => ALTER TABLE T1 ADD C INTEGER\n"
                                "unless-row SELECT 1 FROM T1 WHERE A = 7 => INSERT INTO T1 (A) VALUES (7)\n"
                                "[SQLITE] INSERT INTO T2 (B) VALUES (1)\n"
                                "[PG] INSERT INTO T2 (B) VALUES (2)\n");
    const UpgradeOutcome first = UpgradeScript::run(script, db(), nullptr);
    EXPECT_TRUE(first.failures.isEmpty()) << first.failures.join(u'\n').toStdString();
    // Four changes: the three guarded statements whose checks let them run, plus the one insert
    // tagged for this engine.
    EXPECT_EQ(first.changes, 4);
    EXPECT_TRUE(db().columnExists(text("T1"), text("C")));
    EXPECT_EQ(db().scalar(text("SELECT B FROM T2")).toInt(), GetParam() == Engine::SQLite ? 1 : 2);

    const UpgradeOutcome second = UpgradeScript::run(script, db(), nullptr);
    EXPECT_EQ(second.changes, 1); // only the engine's unconditional insert
    // The guarded insert of A = 7 happened once across both runs.
    EXPECT_EQ(count(db(), "T1"), 1);
}

TEST_P(UpgradeScriptTest, RegistryLinesRunOnlyWhenTheRegistryIsOpen)
{
    // A separate SQLite database stands in for the registry.
    testsupport::ScratchDatabase registry(Engine::SQLite);
    registry.db().exec(text("CREATE TABLE R1 (A INTEGER)"));
    const QString script = text("INSERT INTO T1 (A) VALUES (1)\n"
                                "[ZT]\n"
                                "INSERT INTO R1 (A) VALUES (1)\n"
                                "[DB]\n"
                                "INSERT INTO T1 (A) VALUES (2)\n");

    // Without a registry, the [ZT] lines are skipped without failing and [DB] returns to the set,
    // so both T1 inserts run.
    UpgradeOutcome closed = UpgradeScript::run(script, db(), nullptr);
    EXPECT_TRUE(closed.failures.isEmpty());
    EXPECT_EQ(count(db(), "T1"), 2);
    EXPECT_EQ(count(registry.db(), "R1"), 0);

    // With the registry open, the [ZT] line writes there and the set gets its two rows again, four
    // in all.
    UpgradeOutcome open = UpgradeScript::run(script, db(), &registry.db());
    EXPECT_TRUE(open.failures.isEmpty());
    EXPECT_EQ(count(db(), "T1"), 4);
    EXPECT_EQ(count(registry.db(), "R1"), 1);
}

TEST(UpgradeScript, ScriptFilesMayBeUtf8OrGbk)
{
    const QString line = text("-- 升级脚本");
    EXPECT_EQ(UpgradeScript::decode(line.toUtf8()), line);
    // The same line encoded as GBK decodes to the same text as its UTF-8 form.
    EXPECT_EQ(UpgradeScript::decode(QTextCodec::codecForName("GBK")->fromUnicode(line)), line);
    EXPECT_TRUE(UpgradeScript::shipped().contains(text("tables")));
}

class PrintFormatFoldersTest : public EngineTest {
protected:
    void prepare() override
    {
        db().exec(text("CREATE TABLE GG_PZ (ShortName VARCHAR(10), FullName VARCHAR(50))"));
        db().exec(text("CREATE TABLE GG_BB (ShortName VARCHAR(10), FullName VARCHAR(50))"));
        // BAD's full name tries to climb out of the folder.
        db().exec(text("INSERT INTO GG_PZ VALUES ('RKD', '入库单'), ('RKDA', '入库单A'), ('BAD', '../外面')"));
    }

    void touch(const QString &relative)
    {
        const QString path = m_folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    bool exists(const char *relative) { return QFileInfo::exists(m_folder.filePath(text(relative))); }

    QTemporaryDir m_folder;
};

TEST_P(PrintFormatFoldersTest, TemplatesMoveIntoTheCustomFolderOfTheirFullName)
{
    // Files whose names begin with a full name move to that name's custom folder, and an existing
    // folder named by a full name moves with its contents.
    touch(text("PrintFormatDJ/入库单打印格式A.frf"));
    touch(text("PrintFormatDJ/入库单A专用.frf"));
    touch(text("PrintFormatDJ/入库单/旧格式.rmf"));
    touch(text("PrintFormatDJ/出库单.frf"));

    EXPECT_TRUE(AccountSetUpgrade::tidyPrintFormatFolders(db(), m_folder.path()).isEmpty());

    EXPECT_TRUE(exists("PrintFormatDJ/自定义打印格式/入库单/入库单打印格式A.frf"));
    EXPECT_TRUE(exists("PrintFormatDJ/自定义打印格式/入库单/旧格式.rmf"));
    // 入库单A专用 goes to 入库单A rather than 入库单, so the longest matching full name wins.
    EXPECT_TRUE(exists("PrintFormatDJ/自定义打印格式/入库单A/入库单A专用.frf"));
    // A file matching no full name stays where it was.
    EXPECT_TRUE(exists("PrintFormatDJ/出库单.frf"));
    EXPECT_FALSE(exists("PrintFormatDJ/入库单"));
    EXPECT_FALSE(exists("PrintFormatDJ/入库单打印格式A.frf"));
    // The ../ full name did not create a folder outside the program folder.
    EXPECT_FALSE(exists("外面"));
}

TEST(AccountSetUpgrade, FolderNamesFromDataStayInsideTheirFolder)
{
    // Path separators, colons and backslashes become underscores, and .. becomes one underscore,
    // so ../a/b:c\d gives __a_b_c_d.
    EXPECT_EQ(AccountSetUpgrade::folderName(text("../a/b:c\\d")), text("_/a_b_c_d").replace(u'/', u'_'));
    EXPECT_EQ(AccountSetUpgrade::folderName(text("入库单")), text("入库单"));
    // A lone dot leaves no usable folder name and yields an empty string.
    EXPECT_EQ(AccountSetUpgrade::folderName(text(".")), QString());
}

INSTANTIATE_ON_BOTH_ENGINES(AccountSetUpgradeTest);
INSTANTIATE_ON_BOTH_ENGINES(UpgradeScriptTest);
INSTANTIATE_ON_BOTH_ENGINES(PrintFormatFoldersTest);

} // namespace
