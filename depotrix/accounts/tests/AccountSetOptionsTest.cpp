/*
 * Tests the account-set options: the decimals entry check, the installation options kept in an INI
 * file, and AccountSetOptions, which loads the settings row, attribute captions, decimal places
 * and user fields from a database and saves them back. The fixture tests run once per engine. They
 * edit GG_ZD and then call retypeUserFields directly. A retype must either convert every stored
 * value exactly and update the GG_TB_MX catalogue, or throw DbError and leave both data and
 * catalogue as they were. Concurrent saves are checked with a second connection and a second
 * options object, which must reload before it may save.
 */
#include "depotrix/accounts/options/AccountSetOptions.h"
#include "depotrix/accounts/options/UserFieldRetype.h"
#include "depotrix/shell/data/RowWriter.h"
#include "depotrix/shell/login/PasswordChange.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/IniFile.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A refused entry produces either an out-of-range message naming the range 0 - 4 or a
// not-an-integer message, so fractions such as 1.5 are refused too. An empty entry is accepted,
// and 0 and 4 are the accepted edges.
TEST(DecimalsEntryTest, OnlyWholeNumbersFromZeroToFourAreTaken)
{
    RecordingMessageSink messages;
    const QString caption = QStringLiteral("保留小数位位数");
    const struct {
        const char *typed;
        bool taken;
        const char *message;
    } cases[] = {
        {"5", false, "[保留小数位位数]的值[5]超出允许范围[0 - 4]！"},
        {"-1", false, "[保留小数位位数]的值[-1]超出允许范围[0 - 4]！"},
        {"x", false, "[保留小数位位数]的值[x]不是合法的整数！"},
        {"1.5", false, "[保留小数位位数]的值[1.5]不是合法的整数！"},
        {"", true, ""},
        {"0", true, ""},
        {"4", true, ""},
    };
    for (const auto &c : cases) {
        // Cleared for each case so that lastText reflects only this entry; an accepted case must
        // leave it empty.
        messages.messages.clear();
        const std::optional<QVariant> value = decimalsEntry(QString::fromUtf8(c.typed), caption, messages);
        EXPECT_EQ(value.has_value(), c.taken) << c.typed;
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message)) << c.typed;
        // *c.typed is true only for a non-empty entry; for example, "4" must come back as the
        // integer 4.
        if (value && *c.typed) {
            EXPECT_EQ(value->toInt(), QString::fromUtf8(c.typed).toInt());
        }
        // An empty entry is not a refusal: it returns an engaged optional holding an invalid
        // QVariant, which clears the value.
        if (value && !*c.typed) {
            EXPECT_FALSE(value->isValid());
        }
    }
}

TEST(InstallationOptionsTest, AMissingAccumulationKeyIsSavedAsTicked)
{
    QTemporaryDir folder;
    // The INI file is new in an empty temporary folder, so no key exists and load must fall back
    // to its defaults.
    IniFile settings(folder.filePath(QStringLiteral("Default.ini")));
    LoginState state;
    // The input method is taken from the login state, not from the file.
    state.inputMethodName = QStringLiteral("拼音");
    InstallationOptions options = InstallationOptions::load(settings, state);
    EXPECT_TRUE(options.accumulateSameGoods);
    EXPECT_EQ(options.barcodeLibrary, QStringLiteral("DB_Codebar.mdb"));
    EXPECT_EQ(options.inputMethod, QStringLiteral("拼音"));
    options.save(settings);
    // Passing false as the fallback makes the check fail if save left the LJ key in section CKD
    // unwritten.
    EXPECT_TRUE(settings.readBool(QStringLiteral("CKD"), QStringLiteral("LJ"), false));
}

// Gives every fixture test an options object bound to a recording sink, plus helpers to find a
// user-field row and to read a scalar.
class AccountSetOptionsTest : public testsupport::AccountSetTest {
protected:
    // Scans the user-field rows linearly for the MC column and returns -1 when no row has that
    // name.
    int row(const QString &name)
    {
        for (int r = 0; r < m_options.userFields().rowCount(); ++r)
            if (m_options.userFields().text(r, QStringLiteral("MC")) == name)
                return r;
        return -1;
    }
    QString text(const QString &sql) { return db().scalar(sql).toString(); }

    RecordingMessageSink m_messages;
    // Declared after m_messages, so the sink is constructed before it is handed to the options.
    AccountSetOptions m_options{m_messages};
};

TEST_P(AccountSetOptionsTest, ChangingTheTypeSetsWidthAndDecimals)
{
    m_options.load(db());
    CachedDataSet &fields = m_options.userFields();
    // The test stops here if DEF1 is missing, because index -1 would otherwise reach setData.
    const int r = row(QStringLiteral("DEF1"));
    ASSERT_GE(r, 0);
    const int type = fields.fieldIndex(QStringLiteral("LX"));
    // Setting the type through setData takes the same path as an edit in a grid, and it fills in
    // the defaults: the numeric type gets width 12 and 2 decimals.
    fields.setData(fields.index(r, type), QStringLiteral("数值型"));
    EXPECT_EQ(fields.value(r, QStringLiteral("KD")).toInt(), 12);
    EXPECT_EQ(fields.value(r, QStringLiteral("XSW")).toInt(), 2);
    // Switching back to text clears the decimals but keeps width 12.
    fields.setData(fields.index(r, type), QStringLiteral("字符型"));
    EXPECT_FALSE(fields.value(r, QStringLiteral("XSW")).isValid());
    EXPECT_EQ(fields.value(r, QStringLiteral("KD")).toInt(), 12);
}

// The cases mark the limits. A text width must lie between 1 and 250. A numeric width of 39 is too
// wide, 4 decimals cannot fit in width 3, and more than 4 decimals are refused. An unknown type is
// refused as well.
TEST_P(AccountSetOptionsTest, InvalidWidthsOrDecimalsAreRefusedBeforeAnythingIsWritten)
{
    const struct {
        const char *type;
        int width;
        int decimals;
        bool valid;
    } cases[] = {
        {"字符型", 0, 0, false}, {"字符型", 251, 0, false}, {"字符型", 250, 0, true}, {"数值型", 39, 2, false},
        {"数值型", 3, 4, false}, {"数值型", 12, 5, false},  {"数值型", 12, 4, true},  {"其他", 10, 0, false},
    };
    for (const auto &c : cases) {
        // Reloaded for each case so that the previous case's edits do not carry over.
        m_options.load(db());
        const int r = row(QStringLiteral("DEF2"));
        m_options.userFields().setValue(r, QStringLiteral("LX"), QString::fromUtf8(c.type));
        m_options.userFields().setValue(r, QStringLiteral("KD"), c.width);
        m_options.userFields().setValue(r, QStringLiteral("XSW"), c.decimals);
        // userFieldProblem is empty exactly when the row is valid, and save must refuse every
        // invalid row with DbError.
        EXPECT_EQ(m_options.userFieldProblem().isEmpty(), c.valid) << c.type << c.width << " " << c.decimals;
        if (!c.valid) {
            EXPECT_THROW(m_options.save(db()), DbError);
        }
    }
}

TEST_P(AccountSetOptionsTest, ASaveWritesEveryTableInOneTransaction)
{
    m_options.load(db());
    m_options.general.fullName = QStringLiteral("新公司");
    m_options.general.attributeCaptions[0] = QStringLiteral("尺码");
    // The edits change three tables: the settings row, the attribute captions and the decimal
    // places.
    m_options.decimals().setValue(0, QStringLiteral("XSW"), 3);
    m_options.save(db());
    EXPECT_EQ(text(QStringLiteral("SELECT DWMC FROM GG_XTBL")), QStringLiteral("新公司"));
    EXPECT_EQ(text(QStringLiteral("SELECT SX01 FROM GG_SX")), QStringLiteral("尺码"));

    // The attributes cannot be written: the company name stays as it was.
    db().exec(QStringLiteral("DROP TABLE GG_SX"));
    m_options.general.fullName = QStringLiteral("再改名");
    m_options.decimals().setValue(0, QStringLiteral("XSW"), 1);
    EXPECT_THROW(m_options.save(db()), DbError);
    // The company name written earlier in the same save is rolled back, so all three tables change
    // together or not at all.
    EXPECT_EQ(text(QStringLiteral("SELECT DWMC FROM GG_XTBL")), QStringLiteral("新公司"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT XSW FROM GG_TB_XS WHERE XM = ?"),
                          {m_options.decimals().text(0, QStringLiteral("XM"))})
                  .toInt(),
              3);
    // The edits stay pending after the failure, so a retry can resend them.
    EXPECT_TRUE(m_options.decimals().hasPendingUpdates());
}

// The settings row holds the administrator's password: a set that has lost it gets no new row from
// a save, which would open the set with the default password; nor is a change of password that
// stores nothing called a success.
TEST_P(AccountSetOptionsTest, NoSaveWritesASettingsRowWithoutTheAdministratorsPassword)
{
    // With the settings row gone, save must refuse rather than insert a new row.
    db().exec(QStringLiteral("DELETE FROM GG_XTBL"));
    m_options.load(db());
    m_options.general.fullName = QStringLiteral("新公司");
    m_options.general.attributeCaptions[0] = QStringLiteral("尺码");
    try {
        m_options.save(db());
        ADD_FAILURE() << "saved options into a set without its settings row";
    } catch (const DbError &e) {
        EXPECT_EQ(errorText(e), QStringLiteral("帐套的系统参数表[GG_XTBL]中没有记录，无法保存帐套选项"));
    }
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM GG_XTBL")), QStringLiteral("0"));
    // The attribute captions are not written either, so the refusal comes before any table
    // changes.
    EXPECT_NE(text(QStringLiteral("SELECT SX01 FROM GG_SX")), QStringLiteral("尺码"));

    QTemporaryDir folder;
    const IniFile settings(folder.filePath(QStringLiteral("Default.ini")));
    LoginState admin;
    admin.currentLoginName = QStringLiteral("admin");
    // A change of the administrator's password must throw rather than report success, and it must
    // not create a settings row.
    EXPECT_THROW(
        changePassword(db(), settings, admin, QStringLiteral("806"), QStringLiteral("n1"), QStringLiteral("n1")),
        DbError);
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM GG_XTBL")), QStringLiteral("0"));
    // An employee whose row is gone is not told either that his password changed.
    LoginState gone;
    // Employee code 999 has no row in BM_YG.
    gone.currentLoginName = QStringLiteral("li");
    gone.currentUserCode = QStringLiteral("999");
    EXPECT_THROW(changePassword(db(), settings, gone, QString(), QStringLiteral("n1"), QStringLiteral("n1")), DbError);
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM BM_YG WHERE BM = '999'")), QStringLiteral("0"));
}

// Two administrators in the options dialog: the second save would undo the first one's, so it is
// refused; after loading again it goes through.
TEST_P(AccountSetOptionsTest, ASaveOverOptionsSavedMeanwhileIsRefused)
{
    // A second connection plays the other administrator, with its own options object and message
    // sink.
    auto otherConnection = scratch().openAnother();
    RecordingMessageSink otherMessages;
    AccountSetOptions other(otherMessages);
    struct Case {
        const char *label;
        std::function<void(AccountSetOptions &)> change;
        const char *check; // what stays as the first administrator saved it
        const char *expected;
    } cases[] = {
        {"company", [](AccountSetOptions &o) { o.general.phone = QStringLiteral("123"); }, "SELECT DH FROM GG_XTBL",
         "123"},
        {"attribute", [](AccountSetOptions &o) { o.general.attributeCaptions[1] = QStringLiteral("颜色2"); },
         "SELECT SX02 FROM GG_SX", "颜色2"},
        {"decimals", [](AccountSetOptions &o) { o.decimals().setValue(0, QStringLiteral("XSW"), 4); },
         "SELECT XSW FROM GG_TB_XS ORDER BY XM", "4"},
    };
    // In each case the other object loads before the first one saves a change to a single table,
    // so the other object is stale on that table only.
    for (const Case &c : cases) {
        m_options.load(db());
        other.load(*otherConnection);
        c.change(m_options);
        m_options.save(db());
        other.general.fullName = QStringLiteral("别的公司");
        other.general.attributeCaptions[1] = QStringLiteral("别的");
        other.decimals().setValue(0, QStringLiteral("XSW"), 1);
        try {
            // All three cases must give the stale-row message, so the staleness check covers each
            // of the three tables, not just the settings row.
            other.save(*otherConnection);
            ADD_FAILURE() << c.label << ": saved over the other administrator's options";
        } catch (const DbError &e) {
            EXPECT_EQ(errorText(e), RowWriter::staleRowMessage()) << c.label;
        }
        // The first administrator's value survives, and none of the other's edits land, including
        // the company name.
        EXPECT_EQ(text(QString::fromLatin1(c.check)), QString::fromUtf8(c.expected)) << c.label;
        EXPECT_NE(text(QStringLiteral("SELECT DWMC FROM GG_XTBL")), QStringLiteral("别的公司")) << c.label;
    }
    // Loaded again, the other's save goes through, and so does its own next one.
    other.load(*otherConnection);
    other.general.fullName = QStringLiteral("别的公司");
    other.save(*otherConnection);
    // A second save in a row must also succeed, so a successful save refreshes the object's own
    // view of the rows it wrote.
    other.general.address = QStringLiteral("别处");
    other.save(*otherConnection);
    EXPECT_EQ(text(QStringLiteral("SELECT DWMC FROM GG_XTBL")), QStringLiteral("别的公司"));
    EXPECT_EQ(text(QStringLiteral("SELECT DZ FROM GG_XTBL")), QStringLiteral("别处"));
}

TEST_P(AccountSetOptionsTest, ARetypeToNumbersKeepsTheNumbersAndUpdatesTheCatalogue)
{
    // Three rows test the conversion: '12.5' must convert, the empty string must become NULL, and
    // the DEF2 value must stay untouched because only DEF1 is retyped.
    db().exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH, DEF1) VALUES ('A', 1, '12.5')"));
    db().exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH, DEF1) VALUES ('A', 2, '')"));
    db().exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH, DEF2) VALUES ('A', 3, 'text')"));
    // A table without the field is passed over.
    db().exec(QStringLiteral("ALTER TABLE SGD_MX DROP COLUMN DEF1"));
    // Only DEF1 becomes numeric with width 12 and 2 decimals.
    db().exec(QStringLiteral("UPDATE GG_ZD SET LX = '数值型', KD = 12, XSW = 2 WHERE MC = 'DEF1'"));

    retypeUserFields(db());

    EXPECT_EQ(Decimal::fromText(text(QStringLiteral("SELECT DEF1 FROM DHD_MX WHERE XH = 1"))),
              Decimal::fromText(u"12.5"));
    // An empty text converts to NULL, not to zero.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT DEF1 FROM DHD_MX WHERE XH = 2")).isNull());
    EXPECT_EQ(text(QStringLiteral("SELECT DEF2 FROM DHD_MX WHERE XH = 3")), QStringLiteral("text"));
    EXPECT_FALSE(db().columnExists(QStringLiteral("SGD_MX"), QStringLiteral("DEF1")));
    // The retype leaves no column named zd_temp behind.
    EXPECT_FALSE(db().columnExists(QStringLiteral("DHD_MX"), QStringLiteral("zd_temp")));
    // Every table that holds the field gets its catalogue entry updated, here RKD_MX and KC_KCDTB.
    EXPECT_EQ(text(QStringLiteral("SELECT LX FROM GG_TB_MX WHERE TableName = 'RKD_MX' AND MC = 'DEF1'")),
              QStringLiteral("numeric"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT XSW FROM GG_TB_MX WHERE TableName = 'KC_KCDTB' AND MC = 'DEF1'")).toInt(),
        2);
    // A number column takes numbers; a sum works on it.
    EXPECT_EQ(Decimal::fromText(text(QStringLiteral("SELECT SUM(DEF1) FROM DHD_MX"))), Decimal::fromText(u"12.5"));

    // The text fields have an empty default on the file engine only.
    db().exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH) VALUES ('B', 1)"));
    const QVariant fresh = db().scalar(QStringLiteral("SELECT DEF2 FROM DHD_MX WHERE ID = 'B'"));
    // On PostgreSQL a new row's DEF2 is NULL, while on the other engine it is an empty string;
    // both read back as an empty QString.
    EXPECT_EQ(fresh.isNull(), GetParam() == Engine::PostgreSQL);
    EXPECT_EQ(fresh.toString(), QString());
}

TEST_P(AccountSetOptionsTest, ATextThatIsNoNumberStopsTheRetypeAndNothingChanges)
{
    // KC_KCDTB holds one value that converts and one that does not, and DHD_MX holds another value
    // that converts.
    db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, DEF3) VALUES ('01', 'G1', '', '12.5')"));
    db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, DEF3) VALUES ('01', 'G2', '', '十二')"));
    db().exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH, DEF3) VALUES ('A', 1, '7')"));
    db().exec(QStringLiteral("UPDATE GG_ZD SET LX = '数值型', KD = 12, XSW = 2 WHERE MC = 'DEF3'"));

    // A single bad value in any table aborts the whole retype, so DHD_MX keeps its text '7' and
    // its catalogue entry stays varchar.
    EXPECT_THROW(retypeUserFields(db()), DbError);
    EXPECT_EQ(text(QStringLiteral("SELECT DEF3 FROM KC_KCDTB WHERE SPBM = 'G2'")), QStringLiteral("十二"));
    EXPECT_EQ(text(QStringLiteral("SELECT DEF3 FROM DHD_MX WHERE ID = 'A'")), QStringLiteral("7"));
    EXPECT_EQ(text(QStringLiteral("SELECT LX FROM GG_TB_MX WHERE TableName = 'DHD_MX' AND MC = 'DEF3'")),
              QStringLiteral("varchar"));
    // Too many whole digits for numeric(3,2) are refused the same way.
    db().exec(QStringLiteral("DELETE FROM KC_KCDTB WHERE SPBM = 'G2'"));
    // Width 3 with 2 decimals leaves one whole digit, so the remaining '12.5' in G1 no longer
    // fits, even though '7' does.
    db().exec(QStringLiteral("UPDATE GG_ZD SET KD = 3 WHERE MC = 'DEF3'"));
    EXPECT_THROW(retypeUserFields(db()), DbError);
    EXPECT_EQ(text(QStringLiteral("SELECT DEF3 FROM DHD_MX WHERE ID = 'A'")), QStringLiteral("7"));
}

TEST_P(AccountSetOptionsTest, ANumberFieldRetypedToTextKeepsItsValues)
{
    // This is a round trip: the field goes from text to numeric with 2 decimals, then back to text
    // with width 20.
    db().exec(QStringLiteral("UPDATE GG_ZD SET LX = '数值型', KD = 12, XSW = 2 WHERE MC = 'DEF4'"));
    db().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, DEF4) VALUES ('A', 1, '3.25')"));
    retypeUserFields(db());
    db().exec(QStringLiteral("UPDATE GG_ZD SET LX = '字符型', KD = 20, XSW = NULL WHERE MC = 'DEF4'"));
    retypeUserFields(db());
    // The value is compared as a Decimal, not as text, so the check does not depend on how each
    // engine formats the number.
    EXPECT_EQ(Decimal::fromText(text(QStringLiteral("SELECT DEF4 FROM RKD_MX WHERE ID = 'A'"))),
              Decimal::fromText(u"3.25"));
    EXPECT_EQ(text(QStringLiteral("SELECT LX FROM GG_TB_MX WHERE TableName = 'RKD_MX' AND MC = 'DEF4'")),
              QStringLiteral("varchar"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT KD FROM GG_TB_MX WHERE TableName = 'RKD_MX' AND MC = 'DEF4'")).toInt(),
              20);
}

// Each core column in turn takes the name of user field XH 1 in GG_ZD, and the retype must refuse
// it by name.
TEST_P(AccountSetOptionsTest, ACoreColumnNamedAsAUserFieldIsRefusedAndKeepsItsValuesAndKey)
{
    db().exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH, SPBM, JE) VALUES ('A', 1, 'G1', 8642.10)"));
    db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL) VALUES ('01', 'G1', '', 5.5)"));
    const QString amount = QStringLiteral("SELECT JE FROM DHD_MX WHERE ID = 'A'");
    const QString quantity = QStringLiteral("SELECT KCSL FROM KC_KCDTB WHERE SPBM = 'G1'");
    for (const char *core : {"JE", "KCSL", "SPBM"}) {
        SCOPED_TRACE(core);
        db().exec(QStringLiteral("UPDATE GG_ZD SET MC = ?, LX = '数值型', KD = 12, XSW = 0 WHERE XH = 1"),
                  {QString::fromLatin1(core)});
        try {
            retypeUserFields(db());
            ADD_FAILURE() << "retyped a core column";
        } catch (const DbError &e) {
            // The message names the column and limits retyping to DEF1 to DEF5.
            EXPECT_EQ(
                errorText(e),
                QStringLiteral("字段名[%1]无效：只能重新生成自定义字段DEF1至DEF5！").arg(QString::fromLatin1(core)));
        }
        EXPECT_EQ(Decimal::fromText(text(amount)), Decimal::fromText(u"8642.10"));
        EXPECT_EQ(Decimal::fromText(text(quantity)), Decimal::fromText(u"5.5"));
        // The row ('01', 'G1', '') already exists, so this insert failing shows that the table's
        // key survived.
        EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH) VALUES ('01', 'G1', '')")),
                     DbError);
    }
}

TEST_P(AccountSetOptionsTest, ARetypeThatWouldChangeAStoredValueIsRefusedNamingFieldAndValue)
{
    const struct {
        const char *stored;
        int width;
        int decimals;
        bool kept;
    } cases[] = {
        {"12.345", 12, 2, false},    {"12.340", 12, 2, true}, {"0.00001", 12, 4, false},
        {"1.0000001", 12, 4, false}, {"99.5", 3, 1, true},    {"100", 3, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case first resets DEF2 to text of width 50 and retypes, so it starts from an empty
        // varchar column.
        db().exec(QStringLiteral("DELETE FROM RKD_MX"));
        db().exec(QStringLiteral("UPDATE GG_ZD SET LX = '字符型', KD = 50, XSW = NULL WHERE MC = 'DEF2'"));
        retypeUserFields(db());
        db().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, DEF2) VALUES ('A', 1, ?)"),
                  {QString::fromLatin1(c.stored)});
        db().exec(QStringLiteral("UPDATE GG_ZD SET LX = '数值型', KD = ?, XSW = ? WHERE MC = 'DEF2'"),
                  {c.width, c.decimals});
        try {
            retypeUserFields(db());
            EXPECT_TRUE(c.kept);
            EXPECT_EQ(Decimal::fromText(text(QStringLiteral("SELECT DEF2 FROM RKD_MX"))),
                      Decimal::fromText(QString::fromLatin1(c.stored)));
        } catch (const DbError &e) {
            EXPECT_FALSE(c.kept);
            EXPECT_EQ(errorText(e), QStringLiteral("表[RKD_MX]字段[DEF2]的值[%1]不能转换为数值(%2,%3)！")
                                        .arg(QString::fromLatin1(c.stored))
                                        .arg(c.width)
                                        .arg(c.decimals));
            // After a refusal, the stored text is exactly as it was inserted.
            EXPECT_EQ(text(QStringLiteral("SELECT DEF2 FROM RKD_MX")), QString::fromLatin1(c.stored));
        }
    }

    // A number field given fewer decimals keeps its decimals, refused.
    db().exec(QStringLiteral("DELETE FROM RKD_MX"));
    db().exec(QStringLiteral("UPDATE GG_ZD SET LX = '数值型', KD = 12, XSW = 2 WHERE MC = 'DEF4'"));
    retypeUserFields(db());
    db().exec(QStringLiteral("INSERT INTO CKD_MX (ID, XH, DEF4) VALUES ('A', 1, 3.25)"));
    // Cutting to 1 decimal would turn 3.25 into 3.3, so the retype must refuse and the catalogue
    // must keep 2 decimals.
    db().exec(QStringLiteral("UPDATE GG_ZD SET XSW = 1 WHERE MC = 'DEF4'"));
    try {
        retypeUserFields(db());
        ADD_FAILURE() << "cut the decimals";
    } catch (const DbError &e) {
        EXPECT_TRUE(errorText(e).startsWith(QStringLiteral("表[CKD_MX]字段[DEF4]的值[3.25]")))
            << errorText(e).toStdString();
    }
    EXPECT_EQ(Decimal::fromText(text(QStringLiteral("SELECT DEF4 FROM CKD_MX"))), Decimal::fromText(u"3.25"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT XSW FROM GG_TB_MX WHERE TableName = 'CKD_MX' AND MC = 'DEF4'")).toInt(), 2);
}

// Creates each fixture test once per engine; GetParam tells the test which engine it is running
// on.
INSTANTIATE_ON_BOTH_ENGINES(AccountSetOptionsTest);

} // namespace
