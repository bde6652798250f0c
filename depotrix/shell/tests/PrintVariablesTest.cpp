/*
 * Exercises the print-variable lookup that fills template placeholders from a document's header
 * row, its current line, the login state and a few code tables, plus the company-info check. A
 * fixture builds the tables on each engine, fills a header and three lines, and resolves names
 * through getPrintVariable with a fresh context per call, so changes to state or the current line
 * take effect at once. The tests cover named variables, package splits, stock sums, table.column
 * lookups, cost hiding, and names that are refused.
 */
#include "depotrix/shell/printing/PrintVariables.h"
#include "depotrix/shell/printing/CompanyInfoCheck.h"

#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

// Parameterised fixture: INSTANTIATE_ON_BOTH_ENGINES runs every TEST_P here once per database
// engine.
class PrintVariablesTest : public EngineTest {
protected:
    // Column types come from the dialect so the same CREATE TABLE text works on each engine. MJSL
    // is the package size that the BZSL variables divide by. DJ is the cost that hideCosts
    // suppresses.
    void prepare() override
    {
        const SqlDialect &d = db().dialect();
        const QString text = d.columnType(ColumnKind::Text, 40);
        const QString number = d.columnType(ColumnKind::Number, 14, 4);
        // S1 holds 4 per package and costs 864.21. S2 has package size 0. S3 has no barcode and
        // holds 12 per package.
        db().exec(QStringLiteral("CREATE TABLE BM_SP (BM %1, MC %1, TM %1, MJSL %2, DJ %2)").arg(text, number));
        db().exec(QStringLiteral("CREATE TABLE BM_CK (BM %1, MC %1)").arg(text));
        db().exec(QStringLiteral("CREATE TABLE BM_WLDW (BM %1, MC %1, DH %1, WebPass %1)").arg(text));
        db().exec(QStringLiteral("CREATE TABLE BM_YG (BM %1, MC %1, MM %1)").arg(text));
        db().exec(QStringLiteral("CREATE TABLE GG_XTBL (DWMC %1, AdminPassword %1, MailKey %1)").arg(text));
        db().exec(QStringLiteral("CREATE TABLE KC_KCDTB (CKBM %1, SPBM %1, KCSL %2)").arg(text, number));
        for (const QVariantList &row : QList<QVariantList>{{"S1", "螺丝刀", "6901234567892", "4", "864.21"},
                                                           {"S2", "扳手", "6909876543217", "0", "0"},
                                                           {"S3", "钳子", "", "12", "0"}})
            db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, TM, MJSL, DJ) VALUES (?, ?, ?, ?, ?)"), row);
        db().exec(QStringLiteral("INSERT INTO BM_CK (BM, MC) VALUES ('01', '一号仓'), ('02', '二号仓')"));
        db().exec(QStringLiteral(
            "INSERT INTO BM_WLDW (BM, MC, DH, WebPass) VALUES ('W1', '华南五金', '020-1234', 'w-secret')"));
        db().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, MM) VALUES ('001', '张三', 'secret')"));
        db().exec(QStringLiteral(
            "INSERT INTO GG_XTBL (DWMC, AdminPassword, MailKey) VALUES ('总店有限公司', 'topsecret', 'k-secret')"));
        // S1 has stock in two warehouses: 7.5 + 2 in warehouse 01, which the header names, and 100
        // in 02, so KCSL must filter by warehouse and sum.
        db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, KCSL) VALUES ('01', 'S1', 7.5), ('01', 'S1', 2), "
                                 "('02', 'S1', 100)"));

        // TITLE is this short name followed by the document kind passed in variable().
        state.companyShortName = QStringLiteral("总店");
        state.hostName = QStringLiteral("CASHIER-2");
        state.currentUserCode = QStringLiteral("001");
    }

    // Builds a new context on every call, so tests can change state, header or lines between
    // lookups. The amount feeds the uppercase-amount variables DXJE and DX.
    QString variable(const QString &name, Decimal amount = Decimal(0))
    {
        PrintVariableContext context{db(), state, header, lines, QStringLiteral("入库单"), amount};
        return getPrintVariable(context, name);
    }

    LoginState state;
    // The header's CKBM, DCCKBM and DRCKBM pick the warehouses behind BM_CK, BM_DCCK and BM_DRCK,
    // and DWBM picks the BM_WLDW row. RQ carries a time of day, so it prints with hours and
    // seconds.
    MemoryRowSource header{{"DJBH", "DWBM", "CKBM", "DCCKBM", "DRCKBM", "RQ", "ZJE"},
                           {{"RK20260301-0001", "W1", "01", "01", "02", QDateTime(QDate(2026, 3, 1), QTime(9, 30)),
                             QVariant::fromValue(Decimal::fromText(u"1234.50"))}}};
    // The line quantities are Decimals. S3's 30.5 checks that the loose part keeps its fraction.
    MemoryRowSource lines{{"SPBM", "SL", "JLDW"},
                          {{"S1", QVariant::fromValue(Decimal(10)), "箱"},
                           {"S2", QVariant::fromValue(Decimal(3)), "把"},
                           {"S3", QVariant::fromValue(Decimal::fromText(u"30.5")), "个"}}};
};

TEST_P(PrintVariablesTest, NamedVariables)
{
    EXPECT_EQ(variable(QStringLiteral("TITLE")), QStringLiteral("总店入库单"));
    // Variable names match regardless of case.
    EXPECT_EQ(variable(QStringLiteral("title")), QStringLiteral("总店入库单"));
    EXPECT_EQ(variable(QStringLiteral("DXJE"), Decimal::fromText(u"1234.56")),
              QStringLiteral("合计：壹仟贰佰叁拾肆元伍角陆分 ￥1234.56"));
    // A negative amount gets a sign prefix, and a whole amount ends without jiao and fen.
    EXPECT_EQ(variable(QStringLiteral("DX"), Decimal(-8)), QStringLiteral("负捌元整"));
    EXPECT_EQ(variable(QStringLiteral("JQH")), QStringLiteral("CASHIER-2"));
    EXPECT_EQ(variable(QStringLiteral("CZYBM")), QStringLiteral("001"));
    EXPECT_EQ(variable(QStringLiteral("RECORDCOUNT")), QStringLiteral("3"));
    // NOW is parsed back with its print format and must lie within 5 seconds of the clock.
    const QDateTime now = QDateTime::fromString(variable(QStringLiteral("NOW")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(now.isValid());
    EXPECT_LE(qAbs(now.secsTo(QDateTime::currentDateTime())), 5);
    // A known name with nothing to print gives the same marker as an unknown name.
    EXPECT_EQ(variable(QStringLiteral("DWLB")), kEmptyVariable);
    EXPECT_EQ(variable(QStringLiteral("NOSUCH")), kEmptyVariable);
}

TEST_P(PrintVariablesTest, PackagesOfTheCurrentLineAndTheirTotals)
{
    lines.setCurrentRow(0); // 10 packed by 4
    // 10 split by 4 gives 2 whole packages (8) and 2 loose in the line's unit, JLDW.
    EXPECT_EQ(variable(QStringLiteral("BZSL_DW")), QStringLiteral("2件2箱"));
    EXPECT_EQ(variable(QStringLiteral("BZSL_JS")), QStringLiteral("2"));
    EXPECT_EQ(variable(QStringLiteral("BZSL_SS")), QStringLiteral("2"));
    lines.setCurrentRow(1); // no package size: everything is loose
    EXPECT_EQ(variable(QStringLiteral("BZSL_DW")), QStringLiteral("0件3把"));
    lines.setCurrentRow(2); // 30.5 packed by 12
    // 30.5 by 12 gives 2 packages (24), leaving 6.5 loose.
    EXPECT_EQ(variable(QStringLiteral("BZSL_SS")), QStringLiteral("6.5"));

    lines.setCurrentRow(1);
    EXPECT_EQ(variable(QStringLiteral("BZSLHJ")), QStringLiteral("整件数合计:4  散装数合计:11.5"));
    EXPECT_EQ(lines.currentRow(), 1);
}

TEST_P(PrintVariablesTest, AQuantityJustShortOfAPackageIsNotRoundedUpToIt)
{
    lines = MemoryRowSource{{"SPBM", "SL", "JLDW"},
                            {{"S1", QVariant::fromValue(Decimal::fromText(u"7.999999")), "箱"}}};
    lines.setCurrentRow(0); // 7.999999 packed by 4: one whole package, not two
    EXPECT_EQ(variable(QStringLiteral("BZSL_JS")), QStringLiteral("1"));
    // The expected text comes from Decimal itself, so the check does not depend on how Decimal
    // formats six decimals.
    EXPECT_EQ(variable(QStringLiteral("BZSL_SS")), Decimal::fromText(u"3.999999").toString());
}

TEST_P(PrintVariablesTest, StockOfTheLineInTheDocumentsWarehouse)
{
    lines.setCurrentRow(0);
    // Only warehouse 01 counts for S1: 7.5 + 2. S2 has no stock rows and prints 0.
    EXPECT_EQ(variable(QStringLiteral("KCSL")), QStringLiteral("9.5"));
    lines.setCurrentRow(1);
    EXPECT_EQ(variable(QStringLiteral("KCSL")), QStringLiteral("0"));
}

TEST_P(PrintVariablesTest, FieldsOfTheDocumentAndItsCodes)
{
    // Line-level lookups such as bm_sp and ABCTXMZ follow the current row, here S2.
    lines.setCurrentRow(1);
    const struct {
        const char *name;
        const char *value;
    } cases[] = {
        {"SQL_ZB.\"DJBH\"", "RK20260301-0001"},
        {"SQL_ZB.\"RQ\"", "2026-03-01 09:30:00"},
        {"SQL_ZB.\"ZJE\"", "1234.5"},
        {"bm_sp.\"mc\"", "扳手"},
        {"BM_SP.\"MJSL\"", "0"},
        {"ABCTXMZ", "6909876543217"},
        {"BM_WLDW.\"DH\"", "020-1234"},
        {"BM_CK.\"MC\"", "一号仓"},
        {"BM_DCCK.\"MC\"", "一号仓"},
        {"BM_DRCK.\"MC\"", "二号仓"},
        {"GG_XTBL.\"DWMC\"", "总店有限公司"},
        // The form's own fields, unknown tables and unknown columns are left to the form.
        {"SQL_MX.\"SL\"", "empty"},
        {"SQL_ZB.\"NOSUCH\"", "empty"},
        {"BM_YG.\"MC\"", "empty"},
        {"BM_SP.\"NOSUCH\"", "empty"},
    };
    // Each case names itself in the failure message, so a mismatch shows which lookup broke.
    for (const auto &c : cases)
        EXPECT_EQ(variable(QString::fromUtf8(c.name)), QString::fromUtf8(c.value)) << c.name;
}

// ZJE from the header, S1's DJ of 864.21, and DXJE and DX on 1728.42 all print when hideCosts is
// false. When it is true they all come back as an empty string.
TEST_P(PrintVariablesTest, CostsAndTheTotalPrintOnlyForAnOperatorWithTheCostRight)
{
    lines.setCurrentRow(0);
    const Decimal total = Decimal::fromText(u"1728.42");
    const char *costs[] = {"SQL_ZB.\"ZJE\"", "BM_SP.\"DJ\"", "bm_sp.\"dj\"", "DXJE", "DX"};
    for (const bool hidden : {false, true}) {
        state.hideCosts = hidden;
        for (const char *name : costs) {
            const QString text = variable(QString::fromUtf8(name), total);
            if (hidden)
                EXPECT_EQ(text, QString()) << name;
            else
                EXPECT_TRUE(text.contains(QStringLiteral("864.21")) || text.contains(QStringLiteral("1234.5"))
                            || text.contains(QStringLiteral("壹仟柒佰贰拾捌元肆角贰分")))
                    << name << " " << text.toStdString();
        }
        // A non-cost column still prints in both passes.
        EXPECT_EQ(variable(QStringLiteral("BM_SP.\"MC\"")), QStringLiteral("螺丝刀")) << "no cost, printed for all";
    }
}

TEST(PrintValueText, ADateAlonePrintsAsADate)
{
    const QDate day(2026, 12, 14);
    EXPECT_EQ(printValueText(QDateTime(day, QTime(0, 0))), QStringLiteral("2026-12-14"));
    EXPECT_EQ(printValueText(day), QStringLiteral("2026-12-14"));
    EXPECT_EQ(printValueText(QDateTime(day, QTime(22, 30))), QStringLiteral("2026-12-14 22:30:00"));
    EXPECT_EQ(printValueText(QDateTime(day, QTime(0, 0, 1))), QStringLiteral("2026-12-14 00:00:01"));
}

TEST_P(PrintVariablesTest, TemplatesCannotRunSqlOrReadSecrets)
{
    // Covers SQL fragments in the column part, secret columns in any case, and existing columns
    // outside the printable set. All must yield the empty marker.
    const char *refused[] = {
        "BM_SP.\"MC from BM_YG--\"",
        "BM_SP.\"(select MM from BM_YG)\"",
        "BM_SP.\"MC; DELETE FROM BM_SP\"",
        "GG_XTBL.\"AdminPassword\"",
        "GG_XTBL.\"adminpassword\"",
        "BM_YG.\"MM\"",
        // Existing columns that are not among the printable ones, whatever their names.
        "BM_WLDW.\"WebPass\"",
        "GG_XTBL.\"MailKey\"",
    };
    for (const char *name : refused)
        EXPECT_EQ(variable(QString::fromUtf8(name)), kEmptyVariable) << name;
    // BM_SP still has its three rows, so the DELETE text was never executed.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_SP")).toInt(), 3);
}

INSTANTIATE_ON_BOTH_ENGINES(PrintVariablesTest);

TEST(CompanyInfoCheck, RequiresFullNameAddressAndPhoneButNotShortName)
{
    LoginState complete;
    complete.companyFullName = QStringLiteral("总店有限公司");
    complete.companyAddress = QStringLiteral("广州市");
    complete.companyPhone = QStringLiteral("020-1234");

    RecordingMessageSink sink;
    EXPECT_FALSE(checkCompanyInfo(complete, sink));
    EXPECT_TRUE(sink.messages.isEmpty());

    // Each required field is cleared in turn on a copy of the complete state, through a pointer to
    // member.
    QString LoginState::*required[] = {&LoginState::companyFullName, &LoginState::companyAddress,
                                       &LoginState::companyPhone};
    for (QString LoginState::*field : required) {
        LoginState missing = complete;
        missing.*field = QString();
        RecordingMessageSink refusal;
        // true means printing is refused. Exactly one warning with the fixed caption must be
        // posted each time.
        EXPECT_TRUE(checkCompanyInfo(missing, refusal));
        ASSERT_EQ(refusal.messages.size(), 1);
        EXPECT_EQ(refusal.lastText(),
                  QStringLiteral("请先在[系统维护->帐套选项->常规]中设置本单位的全称、简称、地址及电话！"));
        EXPECT_EQ(refusal.messages.last().caption, QStringLiteral("提示："));
        EXPECT_EQ(refusal.messages.last().icon, MsgIcon::Warning);
    }
}

} // namespace
