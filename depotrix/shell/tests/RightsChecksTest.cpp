/*
 * Tests the rights checks against a LoginState. Document rights are quoted codes made of a kind
 * and a digit from 1 to 7, one digit per action (See, Add, Delete, Export, Print, OK, Not OK). A
 * kind ending in _ZB is checked as its base kind, and a login of admin in any letter case passes
 * every check that names a known action. Some checks only return a result, while others also send
 * one warning to a message sink. The warehouse filter turns a rights string into bound parameters,
 * and the database fixture runs those filters and the lookup checks on both engines.
 */
#include "depotrix/shell/rights/RightsChecks.h"

#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/tests/RightsTables.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The user code is always 001, which is the employee row that RightsOnDatabaseTest inserts. The
// three rights strings default to empty.
LoginState operatorWith(const QString &login, const QString &docRights = {}, const QString &otherRights = {},
                        const QString &warehouseRights = {})
{
    LoginState state;
    state.currentLoginName = login;
    state.currentUserCode = QStringLiteral("001");
    state.docRights = docRights;
    state.otherRights = otherRights;
    state.warehouseRights = warehouseRights;
    return state;
}

// lacks is the expected return value of lacksDocRight.
struct DocCase {
    const char *login;
    const char *rights;
    const char *kind;
    const char *action;
    bool lacks;
    const char *message; // nullptr: no message
};

// gtest calls this to print a parameter in failure output; without it the struct would show as raw
// bytes.
void PrintTo(const DocCase &c, std::ostream *os)
{
    *os << c.login << ' ' << c.rights << ' ' << c.kind << " \"" << c.action << '"';
}

// These are compared in full, including the \r\r line breaks.
const char *const kNoRefund = "对不起，您没有该单据的[反审权(取消审核权)]！\r\r请在[系统维护->权限设置->单据]中设置！";
const char *const kNoSee = "对不起，您没有该单据的[查看权]！\r\r请在[系统维护->权限设置->单据]中设置！";

class DocRightTest : public ::testing::TestWithParam<DocCase> {};

TEST_P(DocRightTest, RefusesWithTheRightsName)
{
    const DocCase &c = GetParam();
    RecordingMessageSink sink;
    const LoginState state = operatorWith(QString::fromUtf8(c.login), QString::fromUtf8(c.rights));
    EXPECT_EQ(lacksDocRight(state, QString::fromUtf8(c.kind), QString::fromUtf8(c.action), sink), c.lacks);
    if (!c.message) {
        EXPECT_TRUE(sink.messages.isEmpty());
        return;
    }
    // A refusal must show exactly one message, with this caption and the Warning icon.
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(sink.lastText(), QString::fromUtf8(c.message));
    EXPECT_EQ(sink.messages.last().caption, QStringLiteral("提示："));
    EXPECT_EQ(sink.messages.last().icon, MsgIcon::Warning);
}

// Worked examples: with 'RKD1','RKD6', action OK (the sixth action) finds RKD6, while Not OK (the
// seventh) lacks RKD7. 'XRKD1' does not count as RKD1 because whole codes are compared. "View" is
// not an action, so it is refused even when all seven digits are held. Admin in any case passes,
// but an empty action is refused even for admin.
INSTANTIATE_TEST_SUITE_P(Cases, DocRightTest,
                         ::testing::Values(DocCase{"li", "'RKD1','RKD6'", "RKD_ZB", "See", false, nullptr},
                                           DocCase{"li", "'RKD1','RKD6'", "RKD", "OK", false, nullptr},
                                           DocCase{"li", "'RKD1','RKD6'", "RKD", "Not OK", true, kNoRefund},
                                           DocCase{"li", "'XRKD1'", "RKD", "See", true, kNoSee},
                                           DocCase{"li", "'QCKCD7'", "QCKCD_ZB", "Not OK", false, nullptr},
                                           DocCase{"li", "'QCKCD7'", "QCKCD_ZB", "See", true, kNoSee},
                                           DocCase{"li", "'RKD1','RKD2','RKD3','RKD4','RKD5','RKD6','RKD7'", "RKD",
                                                   "View", true, "权限错误！"},
                                           DocCase{"Admin", "", "CKD", "Delete", false, nullptr},
                                           DocCase{"ADMIN", "", "QCKCD_ZB", "Not OK", false, nullptr},
                                           DocCase{"admin", "", "CKD", "", true, "权限错误！"}));

// Each state holds a single digit of CKD, and action index a maps to digit a + 1. For example,
// digit 5 grants only Print and every other action lacks. Each check gets a fresh sink because
// messages are not inspected here.
TEST(DocRightDigitsTest, EachActionTestsItsOwnDigit)
{
    const char *actions[] = {"See", "Add", "Delete", "Export", "Print", "OK", "Not OK"};
    for (int digit = 1; digit <= 7; ++digit) {
        const LoginState state = operatorWith(QStringLiteral("li"), QStringLiteral("'CKD%1'").arg(digit));
        for (int a = 0; a < 7; ++a) {
            RecordingMessageSink sink;
            EXPECT_EQ(lacksDocRight(state, QStringLiteral("CKD"), QString::fromLatin1(actions[a]), sink),
                      a + 1 != digit)
                << "digit " << digit << " action " << actions[a];
        }
    }
}

TEST(OtherRightTest, SilentCheckForHolderNonHolderAndAdministrator)
{
    // This overload takes no database and no sink, so it only answers. SEE_CB_X does not grant
    // SEE_CB.
    EXPECT_FALSE(lacksOtherRight(operatorWith(QStringLiteral("li"), {}, QStringLiteral("'SEE_CB','KCTZ'")),
                                 QStringLiteral("KCTZ")));
    EXPECT_TRUE(lacksOtherRight(operatorWith(QStringLiteral("li"), {}, QStringLiteral("'SEE_CB_X'")),
                                QStringLiteral("SEE_CB")));
    EXPECT_FALSE(lacksOtherRight(operatorWith(QStringLiteral("aDmIn")), QStringLiteral("SJQL")));
}

TEST(OtherRightTest, CostsHiddenExactlyWithoutSeeCb)
{
    // Only SEE_CB stops the hiding; SEE_ALL_DJ does not, and admin never hides costs.
    EXPECT_FALSE(hidesCosts(operatorWith(QStringLiteral("li"), {}, QStringLiteral("'SEE_CB'"))));
    EXPECT_TRUE(hidesCosts(operatorWith(QStringLiteral("li"), {}, QStringLiteral("'SEE_ALL_DJ'"))));
    EXPECT_FALSE(hidesCosts(operatorWith(QStringLiteral("admin"))));
}

TEST(WarehouseFilterTest, ShapeForAdministratorHolderAndEmptyRights)
{
    // Admin gets an empty condition, which leaves the query unrestricted.
    EXPECT_EQ(warehouseRightFilter(operatorWith(QStringLiteral("Admin")), QStringLiteral("CKBM")).sql, QString());
    const SqlCondition some = warehouseRightFilter(
        operatorWith(QStringLiteral("li"), {}, {}, QStringLiteral("'01','02'")), QStringLiteral("CKBM"),
        QStringLiteral("and"));
    // The condition begins with a space and the conjunction. It has one placeholder per code plus
    // one for an extra "%" value, so two codes give three placeholders.
    EXPECT_EQ(some.sql, QStringLiteral(" and CKBM in (?, ?, ?)"));
    EXPECT_EQ(some.params, QVariantList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("%")}));
    const SqlCondition none = warehouseRightFilter(operatorWith(QStringLiteral("li")), QStringLiteral("Z.DCCKBM"));
    // Empty rights give a condition that matches no row, with nothing to bind. The call passed no
    // conjunction and still got "and".
    EXPECT_EQ(none.sql, QStringLiteral(" and 1=2 "));
    EXPECT_TRUE(none.params.isEmpty());
}

TEST(WarehouseFilterTest, RefusesFieldsAndConjunctionsThatAreNotPlainNames)
{
    const LoginState state = operatorWith(QStringLiteral("li"), {}, {}, QStringLiteral("'01'"));
    // The field must be a plain name or one level of qualification, and the conjunction must be a
    // single word in any case. Anything else throws DbError instead of producing a condition.
    EXPECT_THROW(warehouseRightFilter(state, QStringLiteral("CKBM) or (1=1")), DbError);
    EXPECT_THROW(warehouseRightFilter(state, QStringLiteral("a.b.c")), DbError);
    EXPECT_THROW(warehouseRightFilter(state, QStringLiteral("CKBM"), QStringLiteral("or 1=1 and")), DbError);
    EXPECT_NO_THROW(warehouseRightFilter(state, QStringLiteral("Z.CKBM"), QStringLiteral("AND")));
}

class RightsOnDatabaseTest : public testsupport::EngineTest {
protected:
    // Four enabled warehouses are inserted, one of them with a quote in its code. KCTZ is given
    // its display name in GG_QX, and employee 001 holds the menu right RK_RKD, which the menu test
    // reads.
    void prepare() override
    {
        createRightsTables(db());
        const char *warehouses[][2] = {{"01", "总仓"}, {"02", "门店"}, {"0'3", "引号仓"}, {"04", "外仓"}};
        for (const auto &w : warehouses)
            db().exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, QY_FLAG) VALUES (?, ?, 'T')"),
                      {QString::fromUtf8(w[0]), QString::fromUtf8(w[1])});
        db().exec(QStringLiteral("INSERT INTO GG_QX (BM, MC, ZJF) VALUES ('01', ?, 'KCTZ')"),
                  {QStringLiteral("库存调整权")});
        db().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, QX_CD) VALUES ('001', ?, ?)"),
                  {QStringLiteral("李"), QStringLiteral("'RK_RKD'")});
    }

    QStringList visibleWarehouses(const LoginState &state)
    {
        // The filter text is appended to the query and its values are bound in order, so codes are
        // never spliced into the SQL.
        const SqlCondition filter = warehouseRightFilter(state, QStringLiteral("BM"), QStringLiteral("and"));
        QSqlQuery q = db().exec(QStringLiteral("SELECT BM FROM BM_CK WHERE QY_FLAG = 'T'") + filter.sql
                                    + QStringLiteral(" ORDER BY BM"),
                                filter.params);
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        return codes;
    }
};

TEST_P(RightsOnDatabaseTest, WarehouseFilterSelectsGrantedCodesOnly)
{
    // The quote inside '0'3' stays part of the code. "0'3" sorts before "01" because the quote
    // character sorts below the digit 1.
    EXPECT_EQ(visibleWarehouses(operatorWith(QStringLiteral("li"), {}, {}, QStringLiteral("'01','0'3'"))),
              QStringList({QStringLiteral("0'3"), QStringLiteral("01")}));
    EXPECT_EQ(visibleWarehouses(operatorWith(QStringLiteral("li"), {}, {}, QStringLiteral("'02'"))),
              QStringList{QStringLiteral("02")});
    EXPECT_EQ(visibleWarehouses(operatorWith(QStringLiteral("li"))), QStringList());
    EXPECT_EQ(visibleWarehouses(operatorWith(QStringLiteral("ADMIN"))).size(), 4);
}

TEST_P(RightsOnDatabaseTest, StoredTextCannotWidenTheFilter)
{
    // A damaged or hostile rights string is only ever a list of values.
    const LoginState state = operatorWith(QStringLiteral("li"), {}, {}, QStringLiteral("'02') or ('1'='1'"));
    // The whole string must be taken as values to compare. Nothing is returned, so no code in it
    // matched and no condition was added.
    EXPECT_TRUE(visibleWarehouses(state).isEmpty());
}

TEST_P(RightsOnDatabaseTest, OtherRightMessageNamesTheRight)
{
    RecordingMessageSink sink;
    const LoginState li = operatorWith(QStringLiteral("li"), {}, QStringLiteral("'SJQL'"));
    // This overload looks the right up in GG_QX by ZJF to name it in the warning.
    EXPECT_TRUE(lacksOtherRight(db(), li, QStringLiteral("KCTZ"), sink));
    EXPECT_EQ(sink.lastText(),
              QStringLiteral("对不起，您没有[库存调整权]！\r\r请在[系统维护->权限设置->其它]中设置！"));
    EXPECT_EQ(sink.messages.last().caption, QStringLiteral("提示："));
    EXPECT_FALSE(lacksOtherRight(db(), li, QStringLiteral("SJQL"), sink));
    EXPECT_FALSE(lacksOtherRight(db(), operatorWith(QStringLiteral("Admin")), QStringLiteral("KCTZ"), sink));
    // Only the first check refused, so the sink holds one message.
    EXPECT_EQ(sink.messages.size(), 1);
}

TEST_P(RightsOnDatabaseTest, MenuRightIsReadAfresh)
{
    RecordingMessageSink sink;
    const LoginState li = operatorWith(QStringLiteral("li")); // nothing loaded at login
    // The menu right is read from BM_YG for user 001 on every call, not from the empty
    // state.menuRights.
    EXPECT_FALSE(lacksMenuRight(db(), li, QStringLiteral("RK_RKD"), QStringLiteral("入库单"), sink));
    EXPECT_TRUE(lacksMenuRight(db(), li, QStringLiteral("CK_CKD"), QStringLiteral("出库单"), sink));
    EXPECT_EQ(sink.lastText(),
              QStringLiteral("对不起，您没有[出库单]操作权限！\r\r请在[系统维护->权限设置->菜单]中设置！"));
    db().exec(QStringLiteral("UPDATE BM_YG SET QX_CD = ?"), {QString()});
    // After QX_CD is cleared in the table, the same state is refused, which proves nothing was
    // cached.
    EXPECT_TRUE(lacksMenuRight(db(), li, QStringLiteral("RK_RKD"), QStringLiteral("入库单"), sink));
    EXPECT_FALSE(lacksMenuRight(db(), operatorWith(QStringLiteral("admin")), QStringLiteral("CK_CKD"), {}, sink));
}

INSTANTIATE_ON_BOTH_ENGINES(RightsOnDatabaseTest);

} // namespace
