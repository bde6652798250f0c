#include "depotrix/shell/LoginState.h"
#include "depotrix/shell/grid/CachedDataSet.h"
#include "depotrix/shell/values/ListRows.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class ListRowsTest : public testsupport::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec(QStringLiteral("CREATE TABLE BM_CK (BM VARCHAR(10) NOT NULL PRIMARY KEY, MC VARCHAR(30))"));
        db().exec(QStringLiteral("INSERT INTO BM_CK (BM, MC) VALUES ('02', '二号库'), ('01', '总库')"));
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

TEST_P(ListRowsTest, WholeListChoiceComesFirstAndIsNeverWritten)
{
    AddAllRow(list, QStringLiteral("NOT"));
    EXPECT_EQ(codes().size(), 2);
    AddAllRow(list, QStringLiteral("ALL"));
    EXPECT_EQ(codes(), QStringList({QStringLiteral("%"), QStringLiteral("01"), QStringLiteral("02")}));
    EXPECT_EQ(list.text(0, QStringLiteral("MC")), QStringLiteral("全部"));
    EXPECT_FALSE(list.hasPendingUpdates());
    list.apply(db());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_CK")).toInt(), 2);
}

TEST_P(ListRowsTest, AdministratorIsListedOnlyWhileLoggedIn)
{
    LoginState state;
    state.currentLoginName = QStringLiteral("zhang");
    state.currentUserCode = QStringLiteral("001");
    AddAdminRow(list, state);
    EXPECT_EQ(list.rowCount(), 2);
    state.currentLoginName = QStringLiteral("Admin");
    state.currentUserCode = QStringLiteral("000");
    state.currentUserName = QStringLiteral("管理员");
    AddAdminRow(list, state);
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.text(2, QStringLiteral("MC")), QStringLiteral("管理员"));
    EXPECT_TRUE(list.isTransient(2));
}

INSTANTIATE_ON_BOTH_ENGINES(ListRowsTest);

} // namespace
