/*
 * Exercises the employee form as a user reaches it, through its menu item in the shown main
 * window. SetUp empties BM_YG, logs in a user whose menu rights are ZL and ZL_YG, registers the
 * master-data forms and applies the rights. openFromMenu triggers the action and then fetches the
 * MDI child under the same key. One test saves a new employee and follows that employee's first
 * login through the password prompt. The other shows that the rights button reaches its form only
 * once XT_QX is among the rights.
 */
#include "depotrix/masterdata/ui/EmployeeForm.h"
#include "depotrix/masterdata/ui/MasterDataRegistrations.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/login/CredentialCheck.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class EmployeeFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
        testsupport::createAccountSetSchema(dm.main());
        // With BM_YG empty, the first inserted employee is expected to get the code 001.
        dm.main().exec(QStringLiteral("DELETE FROM BM_YG"));
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("001");
        // The rights are a quoted, comma-separated list of menu keys; changing the list takes
        // effect only through a later applyMenuRights call, as the second test does.
        s.menuRights = QStringLiteral("'ZL','ZL_YG'");
        window = std::make_unique<MainWindow>(dm);
        registerMasterDataForms(*window, dm);
        window->applyMenuRights();
        window->resize(1000, 700);
        window->show();
    }

    EmployeeForm *openFromMenu()
    {
        QAction *action = window->action(QStringLiteral("ZL_YG"));
        // These use EXPECT because gtest's ASSERT macros only work in functions returning void. A
        // missing or disabled action is recorded as a failure, and the lookup still runs.
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action && action->isEnabled());
        if (action)
            action->trigger();
        // The cast gives null when the child holds some other widget.
        QMdiSubWindow *child = window->openChild(QStringLiteral("ZL_YG"));
        return child ? qobject_cast<EmployeeForm *>(child->widget()) : nullptr;
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
    std::unique_ptr<MainWindow> window;
};

TEST_F(EmployeeFormTest, ANewEmployeeLogsInWithTheLoginNameFromHisName)
{
    EmployeeForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("员工资料"));
    form->navigator()->button(RecordNavigator::Insert)->click();
    const int row = form->grid()->view()->currentIndex().row();
    CachedDataSet &rows = form->staff().rows();
    ASSERT_GE(row, 0);
    // The code of the first row comes from the empty table: 001.
    EXPECT_EQ(rows.text(row, QStringLiteral("BM")), QStringLiteral("001"));
    ASSERT_TRUE(rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("MC"))), QStringLiteral("张三")));
    form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));

    // He has no password yet: he logs in by setting one.
    CredentialCheck check(dm.settings());
    // The test expects the new employee to be found under the login name ZS, derived from 张三. With
    // no password stored and no prompt set, the check reports PasswordNotSet.
    EXPECT_EQ(check.check(dm.main(), QStringLiteral("ZS"), QString()).outcome, CheckOutcome::PasswordNotSet);
    // The prompt returns the same text for both of its fields, so the first password is accepted.
    check.setFirstPasswordPrompt([](const QString &) {
        return CredentialCheck::NewPassword{QStringLiteral("zs1"), QStringLiteral("zs1")};
    });
    const CheckResult result = check.check(dm.main(), QStringLiteral("ZS"), QString());
    EXPECT_EQ(result.outcome, CheckOutcome::Passed) << result.message.toStdString();
    // The code 001 ties the login back to the employee row saved above.
    EXPECT_EQ(result.identity.code, QStringLiteral("001"));
    EXPECT_EQ(result.identity.name, QStringLiteral("张三"));
}

TEST_F(EmployeeFormTest, TheRightsButtonOpensNothingWithoutTheRightsRight)
{
    bool opened = false;
    // The factory only sets opened, so the test can see whether the rights button reached XT_QX.
    window->registerChildForm(QStringLiteral("XT_QX"), [&opened]() -> QWidget * {
        opened = true;
        return new QWidget;
    });
    // Rights are re-applied after registering, while XT_QX is still absent from menuRights.
    window->applyMenuRights();
    EmployeeForm *form = openFromMenu();
    ASSERT_NE(form, nullptr);
    // XT_QX is not yet among the rights, so this click must open nothing.
    form->findChild<QPushButton *>(QStringLiteral("rightsButton"))->click();
    EXPECT_FALSE(opened);

    // XT and XT_QX are both added before re-applying, and then the same button does open the form.
    dm.state().menuRights = QStringLiteral("'ZL','ZL_YG','XT','XT_QX'");
    window->applyMenuRights();
    form->findChild<QPushButton *>(QStringLiteral("rightsButton"))->click();
    EXPECT_TRUE(opened);
}

} // namespace
