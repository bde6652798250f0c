/*
 * Tests the upgrade dialog on its own, over an account set created in a temporary folder: which
 * logins may edit the script, and that starting the shipped script reports success and writes the
 * version stamp.
 */
#include "depotrix/accounts/ui/UpgradeDialog.h"
#include "depotrix/shell/app/DataModule.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UpgradeDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("set.db")))));
        testsupport::createAccountSetSchema(dm.main());
    }

    QTemporaryDir folder;
    RecordingMessageSink sink;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), sink, launcher};
};

TEST_F(UpgradeDialogTest, OnlyTheAdministratorMayChangeTheScript)
{
    const struct {
        const char *login;
        bool mayEdit;
    } cases[] = {{"zhang", false}, {"ADMIN", true}, {"admin", true}};
    for (const auto &c : cases) {
        dm.state().currentLoginName = QString::fromLatin1(c.login);
        UpgradeDialog dialog(dm, dm.main(), nullptr, dm.state().isAdministrator());
        EXPECT_EQ(dialog.openButton()->isVisibleTo(&dialog), c.mayEdit) << c.login;
        EXPECT_EQ(dialog.script()->isReadOnly(), !c.mayEdit) << c.login;
        // The script box starts hidden for every login.
        EXPECT_FALSE(dialog.script()->isVisibleTo(&dialog));
    }
}

TEST_F(UpgradeDialogTest, StartRunsTheScriptAndStamps)
{
    // Clearing the stamp gives the version step a row to write, so the expected value proves the
    // step ran.
    dm.main().exec(QStringLiteral("UPDATE GG_XTBL SET SoftVersion = NULL"));
    UpgradeDialog dialog(dm, dm.main(), nullptr, false);
    EXPECT_TRUE(dialog.start());
    EXPECT_EQ(sink.lastText(), QStringLiteral("帐套升级成功！"));
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT SoftVersion FROM GG_XTBL")).toString(),
              QStringLiteral("Ver15.0809"));
}

} // namespace
