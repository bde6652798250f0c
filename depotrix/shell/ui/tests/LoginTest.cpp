/*
 * Tests the login, lock, switch-user and password-change dialogs against account sets registered
 * in a temporary folder. The fixture adds employee 001 (zhang, password 111, with quoted rights in
 * each rights column) and a default account set that points at the scratch database. DataModule
 * reads that folder and its registry, and every dialog writes its outcome into the shared
 * LoginState. The checks cover remembered logins, the third-wrong-password rule, a refused login
 * leaving the state empty, the first-password prompt for employees without one, and the lock
 * screen blanking the window behind it.
 */
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/login/RememberedLogins.h"
#include "depotrix/shell/ui/login/LoginDialogs.h"

#include "common/AccountSetRegistry.h"
#include "common/PasswordHash.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class LoginDialogTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // MM holds hashPassword output, which later checks verify with checkPassword. The rights
        // columns hold quoted names, and menuRights is later expected to equal 'RK_RKD'.
        db().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, MM, QY_FLAG, QX_CD, QX_DJ, QX_CK, QX_QT, MRCK) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("zhang"),
                   hashPassword(QStringLiteral("111")), QStringLiteral("T"), QStringLiteral("'RK_RKD'"),
                   QStringLiteral("'RKD1'"), QStringLiteral("'01'"), QStringLiteral("'SEE_CB'"), QStringLiteral("01")});
        addAccountSet(1, QStringLiteral("测试帐套"), true);
    }

    // Another entry of the login list for the same database.
    void addAccountSet(int xh, const QString &name, bool isDefault)
    {
        // Each call reopens the registry in the fixture's folder, the same folder DataModule is
        // later given.
        auto registry = AccountSetRegistry::open(folder.path());
        AccountSet set;
        set.xh = xh;
        set.name = name;
        set.created = QDateTime::currentDateTime().addSecs(xh);
        set.isDefault = isDefault;
        // SQLite entries point at the scratch file, with dbType 0. The other engine stores dbType
        // 1, host and port joined by a comma, the database name and the credentials.
        if (GetParam() == Engine::SQLite) {
            set.dbType = 0;
            set.fileName = scratch().spec().filePath;
        } else {
            set.dbType = 1;
            set.serverName = scratch().spec().host + u',' + QString::number(scratch().spec().port);
            set.serverDatabase = scratch().spec().database;
            set.userId = scratch().spec().user;
            set.userPass = scratch().spec().password;
        }
        AccountSetRegistry::addAccountSet(*registry, set);
    }

    // DataModule is given this folder, so the registry that addAccountSet writes is the one its
    // dialogs read.
    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
};

// The caption is the program's own title and version, not Qt's application name: a name given to Qt
// is appended to every window's title on the desktop.
TEST_P(LoginDialogTest, TheCaptionIsTheProgramsTitleAndVersion)
{
    DataModule dm(folder.path(), messages, launcher);
    dm.state().productTitle = QStringLiteral("仓库管理系统");
    dm.state().editionLabel = QStringLiteral("专业版");
    LoginDialog dialog(dm);
    // The dialog appends the version itself after the title and the bracketed edition label.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("仓库管理系统[专业版] Ver15.0809"));
}

TEST_P(LoginDialogTest, AdministratorLogsInWithTheRememberedDefaultEntry)
{
    DataModule dm(folder.path(), messages, launcher);
    LoginDialog dialog(dm);
    EXPECT_EQ(dialog.accountSets()->currentText(), QStringLiteral("测试帐套"));
    ASSERT_GE(dialog.loginName()->count(), 1);
    // Emits the combo box's activated signal as if the first remembered login were picked, which
    // fills in the password and the tick.
    dialog.loginName()->activated(0);
    EXPECT_TRUE(dialog.rememberPassword()->isChecked());
    // A new registry remembers the administrator with password 806 and the tick set.
    EXPECT_EQ(dialog.password()->text(), QStringLiteral("806"));

    dialog.logIn();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << messages.lastText().toStdString();
    EXPECT_EQ(dm.state().currentUserCode, QStringLiteral("000"));
    // The tag is the account set's xh followed by its dbType: 10 for SQLite and 11 for the other
    // engine.
    EXPECT_EQ(dm.state().accountSetTag, QStringLiteral("1") + QString::number(GetParam() == Engine::SQLite ? 0 : 1));
    EXPECT_EQ(dm.settings().readString(QStringLiteral("Public"), QStringLiteral("LoginName")), QStringLiteral("admin"));
    const auto stored = RememberedLogins::list(dm.registry(), QStringLiteral("806"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(RememberedLogins::rememberedPassword(stored.first()), QStringLiteral("806"));
    // The password reads back as typed, but the stored field differs from it, so it is not kept as
    // plain text.
    EXPECT_NE(stored.first().scrambledPass, QStringLiteral("806"));

    // Unticking "记住密码" forgets the password at the next login.
    LoginDialog again(dm);
    again.loginName()->setCurrentText(QStringLiteral("admin"));
    again.password()->setText(QStringLiteral("806"));
    again.rememberPassword()->setChecked(false);
    again.logIn();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    // With the box unticked, the remembered entry keeps no password.
    EXPECT_TRUE(RememberedLogins::rememberedPassword(RememberedLogins::list(dm.registry(), {}).first()).isEmpty());
}

TEST_P(LoginDialogTest, LockAcceptsOnlyTheCurrentPassword)
{
    DataModule dm(folder.path(), messages, launcher);
    dm.state().currentPasswordHash = hashPassword(QStringLiteral("pw"));
    LockScreenDialog lock(dm);
    // The check is case-sensitive, so PW is refused where pw was set.
    lock.password()->setText(QStringLiteral("PW"));
    lock.unlock();
    EXPECT_NE(lock.result(), QDialog::Accepted);
    EXPECT_EQ(messages.lastText(), QStringLiteral("密码错,请重新填写！"));
    lock.password()->setText(QStringLiteral("pw"));
    lock.unlock();
    EXPECT_EQ(lock.result(), QDialog::Accepted);
}

// True when the window shows nothing but one colour: no text, no grid, no menu.
bool showsNothing(QWidget &window)
{
    // Compares every pixel with the top-left one; any difference means something is drawn.
    const QImage image = window.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// While locked, the window behind the lock shows none of its contents, also after it was resized;
// once unlocked it shows them again.
TEST_P(LoginDialogTest, LockHidesTheWindowsContentsUntilUnlocked)
{
    DataModule dm(folder.path(), messages, launcher);
    dm.state().currentPasswordHash = hashPassword(QStringLiteral("pw"));
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("系统维护(&X)"));
    auto *data = new QLabel(QStringLiteral("库存金额 123456.78"));
    window.setCentralWidget(data);
    window.resize(600, 400);
    window.show();
    ASSERT_FALSE(showsNothing(window));
    {
        // Scoped so that the lock dialog is destroyed before the last checks, which expect the
        // contents to show again.
        LockScreenDialog lock(dm, &window);
        lock.show();
        EXPECT_TRUE(showsNothing(window));
        window.resize(800, 500);
        // Lets the resize and repaint run before the window is grabbed again.
        QApplication::processEvents();
        EXPECT_TRUE(showsNothing(window)) << "resized while locked";
        lock.password()->setText(QStringLiteral("pw"));
        lock.unlock();
        EXPECT_EQ(lock.result(), QDialog::Accepted);
    }
    EXPECT_FALSE(showsNothing(window));
    EXPECT_TRUE(data->isVisible());
}

TEST_P(LoginDialogTest, TheThirdWrongPasswordClosesTheDialogWhateverAccountSetIsChosen)
{
    addAccountSet(2, QStringLiteral("第二帐套"), false);
    DataModule dm(folder.path(), messages, launcher);
    LoginDialog dialog(dm);
    bool closed = false;
    // rejected is emitted when the dialog closes itself after the third failure.
    QObject::connect(&dialog, &QDialog::rejected, [&closed] { closed = true; });
    ASSERT_EQ(dialog.accountSets()->count(), 2);
    dialog.loginName()->setCurrentText(QStringLiteral("zhang"));
    // Two failed attempts with a switch of account set after each; the dialog must still be open
    // after them.
    for (int attempt = 0; attempt < 2; ++attempt) {
        dialog.password()->setText(QStringLiteral("bad"));
        dialog.logIn();
        EXPECT_EQ(messages.lastText(), QStringLiteral("[登录密码]不正确,请重新填写!"));
        // Another account set connects anew; the count goes on.
        dialog.accountSets()->setCurrentIndex(1 - dialog.accountSets()->currentIndex());
    }
    EXPECT_FALSE(closed);
    // Message count before the third attempt, used to show that this attempt adds no message.
    const qsizetype shown = messages.messages.size();
    dialog.password()->setText(QStringLiteral("bad"));
    dialog.logIn();
    EXPECT_TRUE(closed);
    EXPECT_EQ(messages.messages.size(), shown) << "the third wrong password closes without a message";
    EXPECT_TRUE(dm.state().currentUserCode.isEmpty());
}

TEST_P(LoginDialogTest, ARefusedLoginLeavesTheLoginStateAsItWas)
{
    DataModule dm(folder.path(), messages, launcher);
    LoginDialog dialog(dm);
    dialog.loginName()->setCurrentText(QStringLiteral("zhang"));
    dialog.password()->setText(QStringLiteral("111"));
    // The remembered logins cannot be stored.
    dm.registry().exec(QStringLiteral("DROP TABLE GG_DL"));
    dialog.logIn();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("登录失败！"))) << messages.lastText().toStdString();
    const LoginState &state = dm.state();
    for (const QString &value : {state.currentLoginName, state.currentUserCode, state.currentUserName,
                                 state.currentPasswordHash, state.menuRights, state.docRights, state.warehouseRights,
                                 state.otherRights, state.defaultWarehouse, state.accountSetTag})
        EXPECT_TRUE(value.isEmpty()) << value.toStdString();
}

TEST_P(LoginDialogTest, TheRememberedPasswordComesWithTheLastLoginName)
{
    DataModule dm(folder.path(), messages, launcher);
    {
        // A new registry offers the administrator, and "admin" is the last login name.
        LoginDialog dialog(dm);
        EXPECT_EQ(dialog.loginName()->currentText(), QStringLiteral("admin"));
        EXPECT_TRUE(dialog.rememberPassword()->isChecked());
        EXPECT_EQ(dialog.password()->text(), QStringLiteral("806"));
    }
    // Each case stores zhang's login, remembered or not, and sets the last login name. The name is
    // matched without regard to case, the password shows only when it was remembered, and li has
    // no stored entry, so it gets none.
    struct Case {
        const char *lastName;
        bool remember;
        const char *password;
    } cases[] = {{"zhang", true, "111"}, {"ZHANG", true, "111"}, {"zhang", false, ""}, {"li", true, ""}};
    for (const Case &c : cases) {
        RememberedLogins::store(dm.registry(), QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("zhang"),
                                c.remember, QStringLiteral("111"));
        dm.settings().writeString(QStringLiteral("Public"), QStringLiteral("LoginName"),
                                  QString::fromLatin1(c.lastName));
        LoginDialog dialog(dm);
        EXPECT_EQ(dialog.loginName()->currentText().compare(QString::fromLatin1(c.lastName), Qt::CaseInsensitive), 0)
            << c.lastName;
        // The tick follows the remember flag only when a password comes with it; zhang
        // unremembered and li both come out unticked.
        EXPECT_EQ(dialog.rememberPassword()->isChecked(), c.remember && *c.password) << c.lastName;
        EXPECT_EQ(dialog.password()->text(), QString::fromLatin1(c.password)) << c.lastName << ' ' << c.remember;
    }
}

TEST_P(LoginDialogTest, SwitchingTheUserNeedsTheNewOperatorsPasswordAndTakesItsRights)
{
    DataModule dm(folder.path(), messages, launcher);
    LoginDialog login(dm);
    login.loginName()->setCurrentText(QStringLiteral("admin"));
    login.password()->setText(QStringLiteral("806"));
    login.logIn();
    ASSERT_EQ(login.result(), QDialog::Accepted) << messages.lastText().toStdString();

    // The switch needs a prior login; a wrong password is refused and leaves 000 as the current
    // user.
    SwitchUserDialog dialog(dm);
    dialog.loginName()->setText(QStringLiteral("zhang"));
    dialog.password()->setText(QStringLiteral("bad"));
    dialog.switchUser();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(messages.lastText(), QStringLiteral("[登录密码]不正确,请重新填写!"));
    EXPECT_EQ(dm.state().currentUserCode, QStringLiteral("000"));

    dialog.password()->setText(QStringLiteral("111"));
    dialog.switchUser();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << messages.lastText().toStdString();
    EXPECT_EQ(dm.state().currentUserCode, QStringLiteral("001"));
    EXPECT_EQ(dm.state().currentLoginName, QStringLiteral("zhang"));
    EXPECT_EQ(dm.state().menuRights, QStringLiteral("'RK_RKD'"));
    EXPECT_FALSE(dm.state().hideCosts);
}

// Answers the first-password prompt when it opens: `typed` into both edits and OK, or, when empty,
// the prompt's 退出. Returns whether a prompt opened.
std::shared_ptr<bool> answerFirstPasswordPrompt(QObject *context, const QString &typed)
{
    // Shared with the caller, which reads it after the modal call returns, since the timer answers
    // from inside that call's event loop.
    auto asked = std::make_shared<bool>(false);
    // Connecting may run the event loop before the prompt opens: look until it is there.
    auto *poll = new QTimer(context);
    poll->setInterval(10);
    // The timer is parented to context, so it ends with the dialog under test. It deletes itself
    // once it has answered, so it answers only one prompt.
    QObject::connect(poll, &QTimer::timeout, context, [asked, typed, poll] {
        auto *prompt = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!prompt || prompt->objectName() != QLatin1String("FirstPassword"))
            return;
        poll->deleteLater();
        *asked = true;
        for (QLineEdit *edit : prompt->findChildren<QLineEdit *>())
            edit->setText(typed);
        // An empty typed value rejects the prompt, and the login then fails with the message for a
        // missing password.
        typed.isEmpty() ? prompt->reject() : prompt->accept();
    });
    poll->start();
    return asked;
}

TEST_P(LoginDialogTest, AnEmployeeWithoutAPasswordSetsOneInTheLoginAndTheSwitchOfUser)
{
    // ghost has a NULL password and li a hash of the empty string; the test expects the
    // first-password prompt for both.
    db().exec(
        QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, MM, QY_FLAG) VALUES ('002', 'ghost', 'ghost', NULL, 'T')"));
    db().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, MM, QY_FLAG) VALUES ('003', '李四', 'li', ?, 'T')"),
              {hashPassword(QString())});
    DataModule dm(folder.path(), messages, launcher);
    LoginDialog login(dm);
    login.loginName()->setCurrentText(QStringLiteral("ghost"));
    login.password()->clear();
    login.rememberPassword()->setChecked(true);
    // Cancelling the prompt refuses the login and leaves no current user.
    std::shared_ptr<bool> asked = answerFirstPasswordPrompt(&login, QString());
    login.logIn();
    EXPECT_TRUE(*asked);
    EXPECT_NE(login.result(), QDialog::Accepted);
    EXPECT_EQ(messages.lastText(), QStringLiteral("[ghost]还没有设置登录密码，请先设置登录密码！"));
    EXPECT_TRUE(dm.state().currentUserCode.isEmpty());

    // The password box stays empty; the prompt sets gh0st, and the login goes ahead with it.
    asked = answerFirstPasswordPrompt(&login, QStringLiteral("gh0st"));
    login.logIn();
    EXPECT_TRUE(*asked);
    ASSERT_EQ(login.result(), QDialog::Accepted) << messages.lastText().toStdString();
    EXPECT_EQ(dm.state().currentUserCode, QStringLiteral("002"));
    EXPECT_TRUE(checkPassword(dm.state().currentPasswordHash, QStringLiteral("gh0st")).matches);
    // The password remembered is the one set, not the empty one typed.
    const auto stored = RememberedLogins::list(dm.registry(), QStringLiteral("806"));
    const auto ghost = std::find_if(stored.cbegin(), stored.cend(),
                                    [](const auto &e) { return e.code == QStringLiteral("002"); });
    ASSERT_NE(ghost, stored.cend());
    EXPECT_EQ(RememberedLogins::rememberedPassword(*ghost), QStringLiteral("gh0st"));

    SwitchUserDialog dialog(dm);
    dialog.loginName()->setText(QStringLiteral("li"));
    // The switch-user dialog shows the same prompt for li and writes the new hash into li's BM_YG
    // row.
    asked = answerFirstPasswordPrompt(&dialog, QStringLiteral("li2026"));
    dialog.switchUser();
    EXPECT_TRUE(*asked);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << messages.lastText().toStdString();
    EXPECT_EQ(dm.state().currentUserCode, QStringLiteral("003"));
    EXPECT_TRUE(checkPassword(db().scalar(QStringLiteral("SELECT MM FROM BM_YG WHERE BM = '003'")).toString(),
                              QStringLiteral("li2026"))
                    .matches);
}

TEST_P(LoginDialogTest, ANewPasswordIsSavedOnlyWhenTheOldOneIsRightAndBothTypingsAgree)
{
    DataModule dm(folder.path(), messages, launcher);
    LoginDialog login(dm);
    login.loginName()->setCurrentText(QStringLiteral("zhang"));
    login.password()->setText(QStringLiteral("111"));
    login.logIn();
    ASSERT_EQ(login.result(), QDialog::Accepted) << messages.lastText().toStdString();

    // zhang must be logged in first, because the change applies to the current user, 001.
    PasswordChangeDialog dialog(dm);
    dialog.oldPassword()->setText(QStringLiteral("111"));
    dialog.newPassword()->setText(QStringLiteral("n1"));
    // The new and repeated passwords differ, so a warning is shown and the stored hash still
    // matches 111.
    dialog.repeated()->setText(QStringLiteral("n2"));
    dialog.saveNewPassword();
    EXPECT_EQ(messages.lastText(), QStringLiteral("[新密码]与[验证密码]不一致！，请重新填写！"));
    EXPECT_EQ(messages.messages.last().icon, MsgIcon::Warning);
    EXPECT_TRUE(checkPassword(dm.state().currentPasswordHash, QStringLiteral("111")).matches);

    // Once both typings agree, n1 is saved both to the login state and to the BM_YG row.
    dialog.repeated()->setText(QStringLiteral("n1"));
    dialog.saveNewPassword();
    EXPECT_EQ(messages.lastText(), QStringLiteral("密码更改成功！"));
    EXPECT_EQ(messages.messages.last().icon, MsgIcon::Information);
    EXPECT_TRUE(checkPassword(dm.state().currentPasswordHash, QStringLiteral("n1")).matches);
    const QString stored =
        db().scalar(QStringLiteral("SELECT MM FROM BM_YG WHERE BM = ?"), {QStringLiteral("001")}).toString();
    EXPECT_TRUE(checkPassword(stored, QStringLiteral("n1")).matches);
}

// Runs every LoginDialogTest case once per database engine.
INSTANTIATE_ON_BOTH_ENGINES(LoginDialogTest);

} // namespace
