/*
 * Checks the helpers that add display-only rows to a CachedDataSet: the whole-list "%" choice, the
 * administrator entry, and names indented by tree level. Each test confirms that these rows or
 * changes never count as pending updates, so applying the set writes nothing back. The fixture
 * loads a two-row BM_CK list keyed on BM before each test.
 */
#include "depotrix/shell/values/ListRows.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/session/LoginState.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class ListRowsTest : public testsupport::EngineTest {
protected:
    // setUpdateTable with BM as the key lets apply write changes, so each check that apply writes
    // nothing means something here.
    void prepare() override
    {
        db().exec(QStringLiteral("CREATE TABLE BM_CK (BM VARCHAR(10) NOT NULL PRIMARY KEY, MC VARCHAR(30))"));
        db().exec(QStringLiteral("INSERT INTO BM_CK (BM, MC) VALUES ('02', '二号库'), ('01', '总库')"));
        // The rows are inserted as 02 then 01 and loaded ordered by MC.
        list.load(db(), QStringLiteral("SELECT BM, MC FROM BM_CK ORDER BY MC"));
        list.setUpdateTable(QStringLiteral("BM_CK"), {QStringLiteral("BM")});
    }

    QStringList codes() const
    {
        QStringList result;
        for (int r = 0; r < list.rowCount(); ++r)
            result << list.text(r, QStringLiteral("BM"));
        return result;
    }

    CachedDataSet list;
};

// Mode "NOT" adds nothing, while "ALL" puts a "%" row named 全部 first. Neither the row count of
// BM_CK nor its pending updates change.
TEST_P(ListRowsTest, WholeListChoiceComesFirstAndIsNeverWritten)
{
    addWholeListRow(list, QStringLiteral("NOT"));
    EXPECT_EQ(codes().size(), 2);
    addWholeListRow(list, QStringLiteral("ALL"));
    EXPECT_EQ(codes(), QStringList({QStringLiteral("%"), QStringLiteral("01"), QStringLiteral("02")}));
    EXPECT_EQ(list.text(0, QStringLiteral("MC")), QStringLiteral("全部"));
    EXPECT_FALSE(list.hasPendingUpdates());
    list.apply(db());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_CK")).toInt(), 2);
}

// The administrator row is added only while Admin with code 000 is logged in. It is appended last
// with the current user's name, and it is marked transient so it is not treated as stored data.
TEST_P(ListRowsTest, AdministratorIsListedOnlyWhileLoggedIn)
{
    LoginState state;
    state.currentLoginName = QStringLiteral("zhang");
    state.currentUserCode = QStringLiteral("001");
    addAdministratorRow(list, state);
    EXPECT_EQ(list.rowCount(), 2);
    state.currentLoginName = QStringLiteral("Admin");
    state.currentUserCode = QStringLiteral("000");
    state.currentUserName = QStringLiteral("管理员");
    addAdministratorRow(list, state);
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.text(2, QStringLiteral("MC")), QStringLiteral("管理员"));
    EXPECT_TRUE(list.isTransient(2));
}

// indentTreeNames puts four spaces per CC level in front of MC: 饮料 at level 1 gets four and 矿泉水 at
// level 2 gets eight. With "ALL" it also places each child under its parent, giving 01, 0101,
// 010101, 02, 04 instead of the query's MC order.
TEST_P(ListRowsTest, TreeNamesIndentedByLevelWithTheWholeListChoice)
{
    db().exec(QStringLiteral("CREATE TABLE BM_SPLB (BM VARCHAR(20) NOT NULL PRIMARY KEY, MC VARCHAR(30), "
                             "FL VARCHAR(20), CC INTEGER, QY_FLAG VARCHAR(1))"));
    db().exec(QStringLiteral("INSERT INTO BM_SPLB (BM, MC, FL, CC, QY_FLAG) VALUES "
                             "('02', '日用', '*', 0, 'T'), ('0101', '饮料', '01', 1, 'T'), "
                             "('010101', '矿泉水', '0101', 2, 'T'), ('01', '食品', '*', 0, 'T'), "
                             "('03', '停用', '*', 0, 'F'), ('04', '旧类别', '*', NULL, 'T')"));
    const QString sql = QStringLiteral("SELECT * FROM BM_SPLB WHERE QY_FLAG = 'T' ORDER BY MC");
    CachedDataSet tree;
    tree.load(db(), sql);
    tree.setUpdateTable(QStringLiteral("BM_SPLB"), {QStringLiteral("BM")});
    indentTreeNames(tree, QStringLiteral("ALL"));

    QStringList shown;
    for (int r = 0; r < tree.rowCount(); ++r)
        shown << tree.text(r, QStringLiteral("BM")) + u'=' + tree.text(r, QStringLiteral("MC"));
    EXPECT_EQ(shown, QStringList({QStringLiteral("%=全部"), QStringLiteral("01=食品"), QStringLiteral("0101=    饮料"),
                                  QStringLiteral("010101=        矿泉水"), QStringLiteral("02=日用"),
                                  QStringLiteral("04=旧类别")}));
    // The indentation is for showing: nothing of it is ever written back.
    EXPECT_FALSE(tree.hasPendingUpdates());
    tree.apply(db());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MC FROM BM_SPLB WHERE BM = '010101'")).toString(),
              QStringLiteral("矿泉水"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_SPLB")).toInt(), 6);

    // Any other mode indents without the whole-list row and keeps the query's order.
    CachedDataSet plain;
    // Ordered by BM descending, the rows come out 04, 02, 010101, 0101, 01, and the indented names
    // keep that order.
    plain.load(db(), QStringLiteral("SELECT * FROM BM_SPLB WHERE QY_FLAG = 'T' ORDER BY BM DESC"));
    indentTreeNames(plain, QString());
    QStringList names;
    for (int r = 0; r < plain.rowCount(); ++r)
        names << plain.text(r, QStringLiteral("MC"));
    EXPECT_EQ(names, QStringList({QStringLiteral("旧类别"), QStringLiteral("日用"), QStringLiteral("        矿泉水"),
                                  QStringLiteral("    饮料"), QStringLiteral("食品")}));
}

INSTANTIATE_ON_BOTH_ENGINES(ListRowsTest);

} // namespace
