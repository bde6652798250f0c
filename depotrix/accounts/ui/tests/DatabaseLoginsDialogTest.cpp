/*
 * Checks the field limits and the input checks of the database-logins dialog against a SQLite file
 * in a temporary folder. All seven name and password edits hold at most 12 characters, and all but
 * the new name are masked. A mismatched confirmation, or a password change with no old password,
 * fails with its message before the database is used.
 */
#include "depotrix/accounts/ui/DatabaseLoginsDialog.h"

#include "common/Database.h"
#include "testsupport/RecordingMessageSink.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DatabaseLoginsDialog, EditsHoldTwelveCharactersAndPasswordsAreMasked)
{
    QTemporaryDir folder;
    auto db = Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("x.db"))));
    RecordingMessageSink sink;
    DatabaseLoginsDialog dialog(*db, sink);
    // All seven edits of both pages: the names, the passwords and the confirmations.
    for (QLineEdit *edit : {dialog.newName(), dialog.newPassword(), dialog.newConfirmation(), dialog.changedName(),
                            dialog.oldPassword(), dialog.changedPassword(), dialog.changedConfirmation()})
        EXPECT_EQ(edit->maxLength(), 12);
    for (QLineEdit *edit : {dialog.newPassword(), dialog.newConfirmation(), dialog.oldPassword(),
                            dialog.changedPassword(), dialog.changedConfirmation()})
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.newName()->echoMode(), QLineEdit::Normal);

    // The checks come before anything reaches the database.
    dialog.newName()->setText(QStringLiteral("shop"));
    dialog.newPassword()->setText(QStringLiteral("a"));
    dialog.newConfirmation()->setText(QStringLiteral("b"));
    // The passwords a and b differ, so create() stops at the comparison.
    EXPECT_FALSE(dialog.create());
    EXPECT_EQ(sink.lastText(), QStringLiteral("[密码]与[验证密码]不一致，请重新填写！"));
    dialog.changedName()->setText(QStringLiteral("shop"));
    // With only the name filled, changePassword() stops at the missing old password.
    EXPECT_FALSE(dialog.changePassword());
    EXPECT_EQ(sink.lastText(), QStringLiteral("[原密码]还没有填写呢！"));
}

} // namespace
