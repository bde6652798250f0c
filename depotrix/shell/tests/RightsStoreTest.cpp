/*
 * Tests RightsStore on both engines. HolderRights carries the menu, document, warehouse and other
 * rights strings plus a group code, and it is saved and loaded for an employee (BM_YG) or a group
 * (BM_QXZ). A save that passes the rights read earlier is refused with DbError when the stored row
 * no longer matches them. joinGroup and updateGroupMembers copy a group's rights to employees
 * while holding the group against concurrent saves. The lists feed the rights pages, and a final
 * fixture checks a new account set's shipped kinds and special rights.
 */
#include "depotrix/shell/rights/RightsStore.h"

#include "common/Database.h"
#include "common/StatementObserver.h"
#include "depotrix/shell/data/RowWriter.h"
#include "depotrix/shell/session/LoginState.h"

#include "depotrix/shell/tests/RightsTables.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class RightsStoreTest : public testsupport::EngineTest {
protected:
    // Employees 001 and 002 belong to group 01, 003 to the disabled group 02, and 004 to none, all
    // with empty rights. The doubled quotes in the SQL literals store 'RK_RKD' and the like.
    void prepare() override
    {
        createRightsTables(db());
        const char *employees[][3] = {
            {"001", "张三", "01"}, {"002", "李四", "01"}, {"003", "王五", "02"}, {"004", "赵六", ""}};
        for (const auto &e : employees)
            db().exec(
                QStringLiteral(
                    "INSERT INTO BM_YG (BM, MC, QXZ, QX_CD, QX_DJ, QX_CK, QX_QT) VALUES (?, ?, ?, '', '', '', '')"),
                {QString::fromUtf8(e[0]), QString::fromUtf8(e[1]), QString::fromUtf8(e[2])});
        db().exec(QStringLiteral("INSERT INTO BM_QXZ (BM, MC, QY_FLAG, QX_CD, QX_DJ, QX_CK, QX_QT) VALUES "
                                 "('01', ?, 'T', '''RK_RKD''', '''RKD1''', '''01''', '''SEE_CB'''), "
                                 "('02', ?, 'F', '''CK_CKD''', '', '', '')"),
                  {QStringLiteral("仓管"), QStringLiteral("停用组")});
    }

    // value() throws std::bad_optional_access if the employee is missing, so this is only used for
    // codes that exist.
    HolderRights employee(const char *code)
    {
        return loadHolderRights(db(), RightsHolder::Employee, QString::fromLatin1(code)).value();
    }
};

// Group 01's four strings after the SQL quoting is undone. The group field is empty because a
// group row belongs to no group.
const HolderRights kGroup01{
    QStringLiteral("'RK_RKD'"), QStringLiteral("'RKD1'"), QStringLiteral("'01'"), QStringLiteral("'SEE_CB'"), {}};

TEST_P(RightsStoreTest, SavesAndReloadsTheFourStringsAndGroup)
{
    // "'0''1'" is bound as a value, so it must come back unchanged with both quotes.
    const HolderRights rights{QStringLiteral("'A','B'"), QStringLiteral("'RKD1','RKD2'"), QStringLiteral("'0''1'"),
                              QStringLiteral("'KCTZ'"), QStringLiteral("02")};
    saveHolderRights(db(), RightsHolder::Employee, QStringLiteral("004"), rights);
    EXPECT_EQ(employee("004"), rights);
    saveHolderRights(db(), RightsHolder::Employee, QStringLiteral("004"), HolderRights{});
    EXPECT_EQ(employee("004"), HolderRights{});
    // An unknown holder gives an empty optional, not an exception.
    EXPECT_FALSE(loadHolderRights(db(), RightsHolder::Group, QStringLiteral("99")).has_value());
}

// Two administrators edit one employee's rights: the second save would put back a right the first
// took away, so it is refused; a holder removed meanwhile is refused too.
TEST_P(RightsStoreTest, ASaveOverRightsChangedOrRemovedMeanwhileIsRefused)
{
    db().exec(QStringLiteral("UPDATE BM_YG SET QX_QT = NULL, QX_DJ = ? WHERE BM = '004'"), {QStringLiteral("'RKD1'")});
    const HolderRights read = employee("004");
    auto otherAdministrator = scratch().openAnother();
    HolderRights first = read;
    first.doc.clear();
    // The other connection saves first against the same read and succeeds, clearing the document
    // rights.
    saveHolderRights(*otherAdministrator, RightsHolder::Employee, QStringLiteral("004"), first, read);

    HolderRights second = read;
    second.other = QStringLiteral("'KCTZ'");
    try {
        saveHolderRights(db(), RightsHolder::Employee, QStringLiteral("004"), second, read);
        ADD_FAILURE() << "saved over the other administrator's rights";
    } catch (const DbError &e) {
        // The refusal carries the same text RowWriter uses for a stale row.
        EXPECT_EQ(errorText(e), RowWriter::staleRowMessage());
    }
    EXPECT_EQ(employee("004"), first);

    // Read again, the same change goes through; letter case counts as a change.
    second = employee("004");
    second.other = QStringLiteral("'KCTZ'");
    saveHolderRights(db(), RightsHolder::Employee, QStringLiteral("004"), second, employee("004"));
    EXPECT_EQ(employee("004"), second);
    HolderRights cased = second;
    cased.other = QStringLiteral("'kctz'");
    // The expected other rights differ only in case from the stored 'KCTZ', and the save is still
    // refused, so the comparison is case-sensitive.
    EXPECT_THROW(saveHolderRights(db(), RightsHolder::Employee, QStringLiteral("004"), HolderRights{}, cased), DbError);

    db().exec(QStringLiteral("DELETE FROM BM_YG WHERE BM = '004'"));
    // The row was deleted, and the save must neither succeed nor insert the holder again.
    EXPECT_THROW(saveHolderRights(db(), RightsHolder::Employee, QStringLiteral("004"), second, second), DbError);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_YG WHERE BM = '004'")).toInt(), 0);
}

TEST_P(RightsStoreTest, JoiningAGroupCopiesItsRightsAndMembership)
{
    // The returned rights are group 01's strings with the group code set, and the same values are
    // written to the employee.
    const HolderRights joined = joinGroup(db(), QStringLiteral("004"), QStringLiteral("01"));
    HolderRights expected = kGroup01;
    expected.group = QStringLiteral("01");
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(employee("004"), expected);
    // An unknown group throws and leaves the employee as it was.
    EXPECT_THROW(joinGroup(db(), QStringLiteral("004"), QStringLiteral("99")), DbError);
    EXPECT_EQ(employee("004"), expected);
}

TEST_P(RightsStoreTest, UpdatingMembersTouchesOnlyThatGroup)
{
    // Returns the number of members updated: 001 and 002 of group 01. Members of group 02 and
    // employees in no group are left alone.
    EXPECT_EQ(updateGroupMembers(db(), QStringLiteral("01")), 2);
    HolderRights member = kGroup01;
    member.group = QStringLiteral("01");
    EXPECT_EQ(employee("001"), member);
    EXPECT_EQ(employee("002"), member);
    EXPECT_EQ(employee("003").menu, QString());
    EXPECT_EQ(employee("004").menu, QString());
}

// Another administrator saves a group's rights just as an employee joins it or its members are brought
// up to date: his save waits for that, so no member is left on rights the group no longer has.
TEST_P(RightsStoreTest, AGroupSavedWhileItsRightsAreCopiedToMembersWaitsForTheCopy)
{
    // On SQLite the other connection could not even start its update, so the case has nothing to
    // show.
    if (GetParam() == Engine::SQLite)
        GTEST_SKIP() << "an SQLite write transaction holds the whole file from its start";
    const auto other = scratch().openAnother();
    // The hook below runs inside copy(), so a waiting update could never see the copy finish. The
    // timeout turns that wait into a DbError after 500 ms.
    other->exec(QStringLiteral("SET lock_timeout = '500ms'"));
    const std::function<void()> copies[] = {[&] { joinGroup(db(), QStringLiteral("004"), QStringLiteral("01")); },
                                            [&] { updateGroupMembers(db(), QStringLiteral("01")); }};
    for (const auto &copy : copies) {
        bool met = false;
        observeStatements([&](const QString &sql, const QVariantList &) {
            // met limits the interference to the first UPDATE of BM_YG in each copy, and the
            // ASSERT afterwards proves the hook fired.
            if (met || !sql.startsWith(QLatin1String("UPDATE BM_YG")))
                return;
            met = true;
            try {
                other->exec(QStringLiteral("UPDATE BM_QXZ SET QX_CD = QX_CD || ',''CK_CKD''' WHERE BM = '01'"));
            } catch (const DbError &) {
                // Refused while the copy holds the group.
            }
        });
        copy();
        // An empty callback removes the hook before the next copy or any later test statement.
        observeStatements({});
        ASSERT_TRUE(met);
        const HolderRights group = loadHolderRights(db(), RightsHolder::Group, QStringLiteral("01")).value();
        // Whether or not the other update got through, the member's menu must equal the group's
        // current menu.
        EXPECT_EQ(employee("004").menu, group.menu);
    }
}

TEST_P(RightsStoreTest, LoginStateReloadsRightsAndCostHiding)
{
    LoginState state;
    state.currentLoginName = QStringLiteral("zs");
    state.currentUserCode = QStringLiteral("001");
    state.hideCosts = false;
    reloadLoginRights(db(), state);
    // Employee 001 starts without SEE_CB, so reloading turns the hiding on, even though the state
    // said false.
    EXPECT_TRUE(state.hideCosts);
    joinGroup(db(), QStringLiteral("001"), QStringLiteral("01"));
    reloadLoginRights(db(), state);
    EXPECT_EQ(state.menuRights, kGroup01.menu);
    EXPECT_EQ(state.warehouseRights, kGroup01.warehouse);
    // After joining group 01 the employee holds SEE_CB and its menu and warehouse strings, and
    // reloading takes all of them.
    EXPECT_FALSE(state.hideCosts);
}

TEST_P(RightsStoreTest, ListsHoldersGroupsKindsWarehousesAndSpecialRights)
{
    const QList<CodeName> groups = loadEnabledGroups(db());
    ASSERT_EQ(groups.size(), 1);
    // Only the enabled group is listed, while loadRightsHolders below lists both groups.
    EXPECT_EQ(groups[0].name, QStringLiteral("仓管"));
    EXPECT_EQ(loadRightsHolders(db(), RightsHolder::Employee).size(), 4);
    EXPECT_EQ(loadRightsHolders(db(), RightsHolder::Group).size(), 2);

    const char *tables[][3] = {{"2", "CKD_ZB", "出库单"},
                               {"1", "RKD_ZB", "入库单"},
                               {"3", "RKD_MX", ""},
                               {"4", "QCKCD_ZB", "期初单"},
                               {"5", "BM_SP", nullptr}};
    for (const auto &t : tables)
        db().exec(QStringLiteral("INSERT INTO GG_TB_ZB (ID, TableName, BillName) VALUES (?, ?, ?)"),
                  {QString::fromLatin1(t[0]).toInt(), QString::fromLatin1(t[1]),
                   t[2] ? QVariant(QString::fromUtf8(t[2])) : QVariant()});
    const QList<RightsDocumentKind> kinds = loadDocumentKinds(db());
    QStringList listed;
    for (const RightsDocumentKind &k : kinds)
        listed << k.kind + u':' + k.name;
    // Only the three _ZB tables are listed, with the suffix removed and in ID order. QCKCD is
    // named 期初库存单, not the stored BillName 期初单, so names are not simply copied from that column.
    EXPECT_EQ(listed, QStringList({QStringLiteral("RKD:入库单"), QStringLiteral("CKD:出库单"),
                                   QStringLiteral("QCKCD:期初库存单")}));

    db().exec(
        QStringLiteral(
            "INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('01', ?, 0, 'T'), ('0101', ?, 1, 'T'), ('02', ?, 0, 'F')"),
        {QStringLiteral("总仓"), QStringLiteral("一库"), QStringLiteral("停用")});
    const QList<CodeName> warehouses = loadRightsWarehouses(db());
    ASSERT_EQ(warehouses.size(), 2);
    // The disabled 02 is left out. 0101 at level 1 follows 01, and its name is indented by four
    // spaces.
    EXPECT_EQ(warehouses[1].name, QStringLiteral("    一库"));

    db().exec(QStringLiteral("INSERT INTO GG_QX (BM, MC, ZJF) VALUES ('02', ?, 'KCTZ'), ('01', ?, 'SEE_CB')"),
              {QStringLiteral("库存调整"), QStringLiteral("查看成本")});
    const QList<CodeName> special = loadSpecialRights(db());
    ASSERT_EQ(special.size(), 2);
    // SEE_CB comes first although it was inserted second, because its BM is 01.
    EXPECT_EQ(special[0].code, QStringLiteral("SEE_CB"));
}

INSTANTIATE_ON_BOTH_ENGINES(RightsStoreTest);

} // namespace

namespace {

// AccountSetTest provides the data of a newly created account set, not hand-inserted rows.
class ShippedRightsDataTest : public testsupport::AccountSetTest {};

TEST_P(ShippedRightsDataTest, KindsAndSpecialRightsOfANewAccountSet)
{
    QStringList kinds;
    for (const RightsDocumentKind &k : loadDocumentKinds(db()))
        kinds << k.kind;
    // The shipped document kinds must come in exactly this order.
    EXPECT_EQ(kinds,
              QStringList({QStringLiteral("DHD"), QStringLiteral("SGD"), QStringLiteral("RKD"), QStringLiteral("CKD"),
                           QStringLiteral("BHD"), QStringLiteral("DBD"), QStringLiteral("CLD"), QStringLiteral("ASS"),
                           QStringLiteral("PDD"), QStringLiteral("QCKCD")}));
    QStringList keys;
    for (const CodeName &right : loadSpecialRights(db()))
        keys << right.code;
    // Only presence is checked, so other shipped rights may exist.
    for (const char *key :
         {"SEE_CB", "SEE_ALL_DJ", "SEE_ALL_KC", "SPTZ", "SetupBL", "SetupHotKey", "SJQL", "SJIN", "SJOUT", "KCTZ"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
}

INSTANTIATE_ON_BOTH_ENGINES(ShippedRightsDataTest);

} // namespace
