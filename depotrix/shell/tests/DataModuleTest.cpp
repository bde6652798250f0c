/*
 * Tests DataModule, which loads account-set options into its LoginState, refuses account sets
 * stamped by a newer program, writes operator log rows and reads the database clock. The fixture
 * creates only the catalogue tables these paths touch. It builds the module on the scratch folder
 * with a recording message sink and launcher, and gives it its own second connection. Tests fill
 * GG_XTBL, GG_SX and GG_TB_XS through db(), call loadSystemOptions and compare the state that
 * results. Others cover the version refusal and update offer, log truncation and swallowed
 * failures, closing, and host lookup.
 */
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/app/Updater.h"
#include "depotrix/shell/catalogue/CatalogueDdl.h"

#include "common/SqlValues.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

// An account set with just the tables the options loading and the log read, as the catalogue makes them.
class DataModuleTest : public EngineTest {
protected:
    void prepare() override
    {
        // CKD_ZB is needed only by the log test, which inserts into it inside a transaction.
        for (const char *name : {"GG_XTBL", "GG_SX", "GG_TB_XS", "CKD_ZB", "GG_LOG"})
            db().exec(CatalogueDdl::createTableSql(db().dialect(),
                                                   *TableCatalogue::shipped().table(QString::fromLatin1(name))));
        // messages and launcher are declared before dm, so they outlive the module that holds
        // references to them.
        dm = std::make_unique<DataModule>(scratch().folder(), messages, launcher);
        // The module reads through its own connection, so rows written through db() must be
        // visible across connections.
        dm->setMainConnection(scratch().openAnother());
    }

    void TearDown() override
    {
        // The module and its connection go first, before the base class's teardown runs.
        dm.reset();
        EngineTest::TearDown();
    }

    // Deletes before inserting, so the table keeps exactly one system row.
    void setSystemRow(const QString &softVersion, const QString &goodsName = QStringLiteral("商品"),
                      const QString &allowNegative = QStringLiteral("T"))
    {
        db().exec(QStringLiteral("DELETE FROM GG_XTBL"));
        db().exec(QStringLiteral("INSERT INTO GG_XTBL (DWMC, DWJC, DZ, DH, ALLOW_FKC, GOODS_NAME, SoftVersion) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("东风商贸有限公司"), QStringLiteral("东风"), QStringLiteral("长安街1号"),
                   QStringLiteral("010-1234"), allowNegative, goodsName, softVersion});
    }

    // The same text goes into XM and FW. FW lists field names between commas: for example,
    // ",SL,ZSL," sets the decimals for SL and ZSL.
    void addDecimals(const QString &fw, int xsw)
    {
        db().exec(QStringLiteral("INSERT INTO GG_TB_XS (XM, FW, XSW) VALUES (?, ?, ?)"), {fw, fw, xsw});
    }

    RecordingMessageSink messages;
    RecordingLauncher launcher;
    std::unique_ptr<DataModule> dm;
};

TEST_P(DataModuleTest, LoadsTheAccountSetOptions)
{
    setSystemRow(QStringLiteral("Ver15.0809"), QStringLiteral("商品"), QStringLiteral("T"));
    // The values go by position into the four label columns; the empty third label stays empty.
    db().exec(QStringLiteral("INSERT INTO GG_SX VALUES ('颜色', '尺码', '', '产地')"));
    addDecimals(QStringLiteral(",SL,ZSL,"), 3);
    addDecimals(QStringLiteral(",DJ,"), 4);
    // These options come from the module's settings file, not from the database; FS is read as
    // pictureStorage.
    dm->settings().writeString(QStringLiteral("Public"), QStringLiteral("SRF"), QStringLiteral("搜狗拼音"));
    dm->settings().writeString(QStringLiteral("Public"), QStringLiteral("InOutPath"), QStringLiteral("/srv/交换"));
    dm->settings().writeInteger(QStringLiteral("Public"), QStringLiteral("FS"), 1);
    dm->settings().writeInteger(QStringLiteral("Public"), QStringLiteral("Allow_Beep"), 1);
    dm->state().otherRights = QStringLiteral("'SEE_ALL_DJ'");

    EXPECT_EQ(dm->loadSystemOptions(), OptionsResult::Loaded);
    const LoginState &s = dm->state();
    EXPECT_EQ(s.companyFullName, QStringLiteral("东风商贸有限公司"));
    EXPECT_EQ(s.companyShortName, QStringLiteral("东风"));
    EXPECT_EQ(s.companyAddress, QStringLiteral("长安街1号"));
    EXPECT_EQ(s.companyPhone, QStringLiteral("010-1234"));
    EXPECT_EQ(s.goodsWord, QStringLiteral("商品"));
    EXPECT_TRUE(s.allowNegativeStock);
    EXPECT_EQ(s.attributeLabels[0], QStringLiteral("颜色"));
    EXPECT_EQ(s.attributeLabels[3], QStringLiteral("产地"));
    // ",SL,ZSL," gives 3 quantity decimals and ",DJ," gives 4 price decimals.
    EXPECT_EQ(s.qtyDecimals, 3);
    EXPECT_EQ(s.priceDecimals, 4);
    EXPECT_TRUE(s.hideCosts);
    EXPECT_EQ(s.inputMethodName, QStringLiteral("搜狗拼音"));
    EXPECT_EQ(s.inOutPath, QStringLiteral("/srv/交换"));
    EXPECT_EQ(s.pictureStorage, 1);
    EXPECT_TRUE(s.allowBeep);
    EXPECT_FALSE(dm->refusedByVersion());
    // A successful load shows nothing and starts nothing.
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(launcher.started.isEmpty());
}

TEST_P(DataModuleTest, EmptyGoodsTermAndMissingDecimalRowsFallBack)
{
    // An empty goods name falls back to 货品, and "F" turns off negative stock.
    setSystemRow(QString(), QString(), QStringLiteral("F"));
    addDecimals(QStringLiteral("SL,JE"), 5); // no leading comma: names no field
    // The login is ADMIN and hideCosts is preset to true; the load must clear it.
    dm->state().currentLoginName = QStringLiteral("ADMIN");
    dm->state().hideCosts = true;

    dm->loadSystemOptions();
    EXPECT_EQ(dm->state().goodsWord, QStringLiteral("货品"));
    EXPECT_FALSE(dm->state().allowNegativeStock);
    // With no leading comma, neither decimal field is named, so both decimals stay 0.
    EXPECT_EQ(dm->state().qtyDecimals, 0);
    EXPECT_EQ(dm->state().priceDecimals, 0);
    // Costs are shown for ADMIN even though otherRights lacks 'SEE_CB'.
    EXPECT_FALSE(dm->state().hideCosts);
}

TEST_P(DataModuleTest, WithoutSystemRowTheOptionsFallBackToFirstLoginValues)
{
    setSystemRow(QStringLiteral("Ver15.0809"), QStringLiteral("商品"), QStringLiteral("T"));
    addDecimals(QStringLiteral(",SL,"), 3);
    db().exec(QStringLiteral("INSERT INTO GG_SX VALUES ('颜色', '', '', '')"));
    dm->state().otherRights = QStringLiteral("'SEE_CB'");
    dm->loadSystemOptions();
    ASSERT_TRUE(dm->state().allowNegativeStock);
    ASSERT_FALSE(dm->state().hideCosts);

    // Another account set without options: nothing of the first one stays in force.
    db().exec(QStringLiteral("DELETE FROM GG_XTBL"));
    // Clearing the rights would hide costs if they were re-evaluated, but without a system row
    // hideCosts keeps its previous false.
    dm->state().otherRights.clear();
    EXPECT_EQ(dm->loadSystemOptions(), OptionsResult::Loaded);
    const LoginState &s = dm->state();
    EXPECT_TRUE(s.companyFullName.isEmpty());
    EXPECT_EQ(s.goodsWord, QStringLiteral("货品"));
    EXPECT_TRUE(s.attributeLabels[0].isEmpty());
    EXPECT_EQ(s.qtyDecimals, 0);
    EXPECT_FALSE(s.allowNegativeStock);
    EXPECT_FALSE(s.hideCosts) << "not re-evaluated without a system row";
}

TEST_P(DataModuleTest, MissingTablesAreNotReportedAndTheCostRightStillLoads)
{
    setSystemRow(QStringLiteral("Ver15.0809"));
    // Loading with GG_SX missing must still succeed, and must tell the operator nothing.
    db().exec(QStringLiteral("DROP TABLE GG_SX"));
    EXPECT_EQ(dm->loadSystemOptions(), OptionsResult::Loaded);
    EXPECT_EQ(dm->state().companyShortName, QStringLiteral("东风"));
    // The cost right is still evaluated after the attribute table failed.
    EXPECT_TRUE(dm->state().hideCosts);
    EXPECT_TRUE(messages.messages.isEmpty());

    // Even with no system table at all, the load reports Loaded.
    db().exec(QStringLiteral("DROP TABLE GG_XTBL"));
    EXPECT_EQ(dm->loadSystemOptions(), OptionsResult::Loaded);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The reading itself reports what it could not read; the loading above keeps that from the operator.
TEST_P(DataModuleTest, ReadingTheSettingsNamesTheTableItCouldNotRead)
{
    setSystemRow(QStringLiteral("Ver15.0809"));
    addDecimals(QStringLiteral(",SL,"), 3);
    // The reading returns a failure text, whether a system row was found, the settings read so far
    // and whether a newer program wrote the set.
    const AccountSetSettingsReading complete = readAccountSetSettings(db());
    EXPECT_TRUE(complete.failure.isEmpty()) << complete.failure.toStdString();
    EXPECT_TRUE(complete.hasSystemRow);
    EXPECT_EQ(complete.settings.qtyDecimals, 3);

    db().exec(QStringLiteral("DROP TABLE GG_SX"));
    const AccountSetSettingsReading partial = readAccountSetSettings(db());
    EXPECT_TRUE(partial.failure.contains(QStringLiteral("GG_SX"), Qt::CaseInsensitive))
        << partial.failure.toStdString();
    EXPECT_EQ(partial.settings.companyShortName, QStringLiteral("东风")) << "what was read before stays";
    // GG_TB_XS is read after GG_SX, so once GG_SX fails the decimals stay at 0.
    EXPECT_EQ(partial.settings.qtyDecimals, 0) << "nothing after the failure is read";
    EXPECT_FALSE(partial.writtenByNewerProgram);
}

TEST_P(DataModuleTest, AccountSetWrittenByANewerProgramIsRefused)
{
    // Ver15.0810 is newer than this program's stamp; Ver15.0809 is not (see SoftVersionTest).
    setSystemRow(QStringLiteral("Ver15.0810"));
    EXPECT_EQ(dm->loadSystemOptions(), OptionsResult::RefusedByVersion);
    EXPECT_TRUE(dm->refusedByVersion());
    // Reading tells nobody; whoever asked for the options offers the update.
    EXPECT_TRUE(messages.messages.isEmpty());
    // The offer is made by a free function apart from loading: one warning message and one start
    // of the updater.
    offerUpdateForNewerAccountSet(messages, launcher, dm->programFolder());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("当前软件版本过低！\r为了保证数据的一致性，请您升级到最新版本。"));
    EXPECT_EQ(messages.messages.first().caption, QStringLiteral("升级提示"));
    EXPECT_EQ(messages.messages.first().icon, MsgIcon::Warning);
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(launcher.started.first().program, updaterProgramPath());
    // The updater works on this installation's folder, wherever it was started from.
    EXPECT_EQ(launcher.started.first().arguments, (QStringList{QStringLiteral("--home"), dm->programFolder()}));

    // The refusal is cleared before reloading. The launcher count staying at 1 shows that loading
    // itself never starts the updater.
    dm->clearRefusal();
    setSystemRow(QStringLiteral("Ver15.0809"));
    EXPECT_EQ(dm->loadSystemOptions(), OptionsResult::Loaded);
    EXPECT_FALSE(dm->refusedByVersion());
    EXPECT_EQ(launcher.started.size(), 1);
}

TEST_P(DataModuleTest, LogRowCarriesTheDatabaseTimeAndValuesCutToTheirColumns)
{
    if (GetParam() == Engine::PostgreSQL)
        // Far from any test machine's zone, so the database's clock and this computer's differ by hours.
        dm->main().exec(QStringLiteral("SET TIME ZONE 'Pacific/Kiritimati'"));
    // Each value is longer than its column. The user code 00012 is cut to 4 characters, the name
    // to 10, the host name from 40 to 30, the address from 39 to 20 and the content from 38 to 30.
    dm->state().currentUserCode = QStringLiteral("00012");
    dm->state().currentUserName = QStringLiteral("欧阳-奥布莱恩-张三丰-李四");
    dm->state().hostName = QString(40, u'h');
    dm->state().hostAddress = QStringLiteral("fe80:0000:0000:0000:0202:b3ff:fe1e:8329");
    // The apostrophe checks that the content is passed as a value and not spliced into the SQL
    // text.
    const QString content = QStringLiteral("O'Brien的") + QString(30, u'x');

    dm->writeLog(content);
    // The database clock is read after the write; the logged time must lie within 60 seconds of
    // it.
    const QDateTime databaseNow = dm->main().serverNow();

    QSqlQuery row = db().exec(
        QStringLiteral("SELECT BM, MC, LOGIN_TIME, CONTENT, COMPUTER_NAME, COMPUTER_IP FROM GG_LOG"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("0001"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("欧阳-奥布莱恩-张三"));
    const QDateTime loggedAt = toDateTime(row.value(2));
    EXPECT_LE(qAbs(loggedAt.secsTo(databaseNow)), 60);
    EXPECT_EQ(row.value(3).toString(), content.left(30));
    EXPECT_TRUE(row.value(3).toString().startsWith(QStringLiteral("O'Brien的")));
    EXPECT_EQ(row.value(4).toString(), QString(30, u'h'));
    EXPECT_EQ(row.value(5).toString(), QStringLiteral("fe80:0000:0000:0000:"));
    EXPECT_FALSE(row.next());
    if (GetParam() == Engine::PostgreSQL) {
        // On PostgreSQL the logged time is over an hour away from local time, so it came from the
        // database clock.
        EXPECT_GT(qAbs(loggedAt.secsTo(QDateTime::currentDateTime())), 3600);
    }
}

TEST_P(DataModuleTest, LogNeverFailsTheCaller)
{
    // Without GG_LOG, every log write fails inside writeLog.
    db().exec(QStringLiteral("DROP TABLE GG_LOG"));
    EXPECT_NO_THROW(dm->writeLog(QStringLiteral("进入系统")));
    // Not even inside a transaction, which must stay usable afterwards.
    Transaction transaction(dm->main());
    // PostgreSQL aborts a transaction after a failed statement, so the insert and commit below
    // check that the failed log write left the transaction usable.
    EXPECT_NO_THROW(dm->writeLog(QStringLiteral("进入系统")));
    EXPECT_NO_THROW(dm->main().exec(QStringLiteral("INSERT INTO CKD_ZB (ID) VALUES ('CK9')")));
    transaction.commit();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CKD_ZB")).toInt(), 1);

    // After closing there is no connection, and writeLog must still not throw.
    dm->closeDatabase();
    EXPECT_NO_THROW(dm->writeLog(QStringLiteral("退出系统(后台)")));
}

TEST_P(DataModuleTest, ServerDateIsTheDatePartOfTheDatabaseClock)
{
    // Reading the server time also stores its date part in the state.
    const QDateTime now = dm->getServerDateTime();
    ASSERT_TRUE(now.isValid());
    EXPECT_EQ(dm->state().serverDate, now.date());
}

TEST_P(DataModuleTest, CloseDatabaseKeepsTheSettingsUsable)
{
    // Closing drops the main connection, so main() throws DbError. The settings file does not
    // depend on it.
    dm->closeDatabase();
    EXPECT_FALSE(dm->hasMain());
    EXPECT_THROW(dm->main(), DbError);
    dm->settings().writeString(QStringLiteral("Public"), QStringLiteral("LoginName"), QStringLiteral("王五"));
    EXPECT_EQ(dm->settings().readString(QStringLiteral("Public"), QStringLiteral("LoginName")), QStringLiteral("王五"));
}

INSTANTIATE_ON_BOTH_ENGINES(DataModuleTest);

// Only a stamp in the Ver form that is later than the program's own refuses. Equal, older, empty
// and unprefixed stamps do not.
TEST(SoftVersionTest, OnlyANewerStampRefuses)
{
    const struct {
        const char *stamp;
        bool newer;
    } cases[] = {
        {"Ver15.0810", true},  {"Ver16.0101", true}, {"Ver15.0809", false},
        {"Ver14.1231", false}, {"", false},          {"15.0810", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isNewerSoftVersion(QString::fromLatin1(c.stamp)), c.newer) << c.stamp;
}

TEST(HostInfoTest, TakesTheLastResolvedAddressOrNone)
{
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    QTemporaryDir folder;
    DataModule dm(folder.path(), messages, launcher);
    QString asked;
    // The resolver is called with the host name that was stored; the last address it returns is
    // kept.
    dm.getHostInfo([&asked](const QString &name) {
        asked = name;
        return QStringList{QStringLiteral("10.0.0.5"), QStringLiteral("192.168.1.7")};
    });
    EXPECT_FALSE(dm.state().hostName.isEmpty());
    EXPECT_EQ(asked, dm.state().hostName);
    EXPECT_EQ(dm.state().hostAddress, QStringLiteral("192.168.1.7"));

    // An empty list of addresses leaves 0.0.0.0.
    dm.getHostInfo([](const QString &) { return QStringList(); });
    EXPECT_EQ(dm.state().hostAddress, QStringLiteral("0.0.0.0"));
}

} // namespace
