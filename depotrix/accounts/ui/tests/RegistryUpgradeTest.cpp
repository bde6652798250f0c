/*
 * Checks the upgrade reached from the registry dialog's upgrade button, on a registry with one
 * account set whose SQLite file in data/ has the schema but no SoftVersion stamp. pressUpgrade
 * answers the modal windows the button opens from a timer, because each modal window runs its own
 * event loop and would otherwise block the test. It fills in or cancels the password prompt, then
 * hands the upgrade dialog to the test's checks and rejects it. The two tests contrast the
 * editable script offered with the password and the read-only shipped script offered without it.
 */
#include "depotrix/accounts/ui/AccountSetRegistryDialog.h"
#include "depotrix/accounts/ui/UpgradeDialog.h"
#include "depotrix/shell/app/DataModule.h"

#include "common/AccountSetRegistry.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class RegistryUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The data folder must exist before SQLite can create the file inside it.
        QDir(folder.path()).mkpath(QStringLiteral("data"));
        const QString file = QDir(folder.path()).filePath(QStringLiteral("data/shop.db"));
        {
            auto db = Database::open(ConnectionSpec::sqlite(file));
            testsupport::createAccountSetSchema(*db);
            // With the stamp cleared, the expected stamp afterwards can only have come from the
            // upgrade.
            db->exec(QStringLiteral("UPDATE GG_XTBL SET SoftVersion = NULL"));
        }
        AccountSet set;
        set.xh = 1;
        set.name = QStringLiteral("门店");
        set.created = QDateTime::currentDateTime();
        set.fileName = file;
        AccountSetRegistry::addAccountSet(dm.registry(), set);
    }

    // Presses "升级数据库" and answers the windows it opens: the administrator password (`password`,
    // or cancelled), then the upgrade dialog, handed to `inUpgrade` and closed.
    void pressUpgrade(const std::optional<QString> &password, const std::function<void(UpgradeDialog &)> &inUpgrade)
    {
        AccountSetRegistryDialog dialog(dm);
        // Row 0 is the only set, and it is the one the upgrade works on.
        dialog.setCurrentRow(0);
        bool upgradeShown = false;
        QTimer answer;
        // Fires every 10 ms inside whichever modal loop is running; each tick looks only at the
        // active modal widget, so the prompts are answered in the order they appear.
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *prompt = qobject_cast<QInputDialog *>(modal)) {
                if (password) {
                    prompt->setTextValue(*password);
                    prompt->accept();
                } else {
                    prompt->reject();
                }
            } else if (auto *upgrade = qobject_cast<UpgradeDialog *>(modal)) {
                upgradeShown = true;
                inUpgrade(*upgrade);
                // Rejecting ends the upgrade dialog's loop, which lets button->click() return.
                upgrade->reject();
            }
        });
        answer.start();
        QPushButton *button = nullptr;
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("升级数据库"))
                button = b;
        ASSERT_NE(button, nullptr);
        // Returns only after every window the button opened has closed, since those windows run
        // nested inside this call.
        button->click();
        answer.stop();
        // Stays false if the upgrade dialog never became the active modal widget, for example when
        // the flow stopped at the password prompt.
        EXPECT_TRUE(upgradeShown);
    }

    QTemporaryDir folder;
    RecordingMessageSink sink;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), sink, launcher};
};

TEST_F(RegistryUpgradeTest, TheAdministratorUpgradesTheAccountSetAndTheRegistryWithHisOwnScript)
{
    // With the password, the script is editable and the open button is shown; a script with one
    // step per section shows that [ZT] goes to the registry and [DB] to the account set.
    pressUpgrade(QStringLiteral("806"), [&](UpgradeDialog &upgrade) {
        EXPECT_FALSE(upgrade.script()->isReadOnly());
        EXPECT_TRUE(upgrade.openButton()->isVisibleTo(&upgrade));
        upgrade.script()->setPlainText(
            QStringLiteral("[ZT]\nCREATE TABLE ZT_MARK (A INTEGER)\n[DB]\nCREATE TABLE DB_MARK (A INTEGER)\n"));
        EXPECT_TRUE(upgrade.start()) << qPrintable(sink.lastText());
    });

    EXPECT_TRUE(dm.registry().tableExists(QStringLiteral("ZT_MARK")));
    EXPECT_FALSE(dm.registry().tableExists(QStringLiteral("DB_MARK")));
    auto db = Database::open(ConnectionSpec::sqlite(QDir(folder.path()).filePath(QStringLiteral("data/shop.db"))));
    EXPECT_TRUE(db->tableExists(QStringLiteral("DB_MARK")));
    // The stamp comes from the steps run after any script, so even a custom script without a
    // version line ends stamped.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT SoftVersion FROM GG_XTBL")).toString(), QStringLiteral("Ver15.0809"));
}

TEST_F(RegistryUpgradeTest, WithoutThePasswordTheShippedScriptRunsUnchangeableOnBoth)
{
    // TB_ZB is emptied when present, so a non-zero count afterwards can only come from this
    // upgrade.
    if (dm.registry().tableExists(QStringLiteral("TB_ZB")))
        dm.registry().exec(QStringLiteral("DELETE FROM TB_ZB"));
    pressUpgrade(std::nullopt, [&](UpgradeDialog &upgrade) {
        EXPECT_TRUE(upgrade.script()->isReadOnly());
        EXPECT_FALSE(upgrade.openButton()->isVisibleTo(&upgrade));
        EXPECT_TRUE(upgrade.start()) << qPrintable(sink.lastText());
    });

    // The registry's catalogue is one of the shipped script's [ZT] steps.
    ASSERT_TRUE(dm.registry().tableExists(QStringLiteral("TB_ZB")));
    EXPECT_GT(dm.registry().scalar(QStringLiteral("SELECT COUNT(*) FROM TB_ZB")).toInt(), 0);
    auto db = Database::open(ConnectionSpec::sqlite(QDir(folder.path()).filePath(QStringLiteral("data/shop.db"))));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT SoftVersion FROM GG_XTBL")).toString(), QStringLiteral("Ver15.0809"));
}

} // namespace
