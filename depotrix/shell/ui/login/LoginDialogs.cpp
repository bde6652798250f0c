/*
 * Implements the login dialog and the smaller dialogs for switching operator, locking the screen
 * and changing the password, all working on the DataModule's login state. Credential checks go
 * through CredentialCheck, run under a busy cursor, and pass through passed(), which shows the
 * refusal or closes the dialog after too many failures. firstPasswordPrompt builds the callback a
 * check uses when an operator has no password yet. The login dialog connects to the chosen account
 * set once per selection and fills the login-name list from remembered logins. It restores the
 * earlier login state when an exception or a version refusal stops a login.
 */
#include "depotrix/shell/ui/login/LoginDialogs.h"
#include "depotrix/shell/ui/login/LoginForm.h"

#include "depotrix/shell/login/CredentialCheck.h"
#include "depotrix/shell/login/PasswordChange.h"
#include "depotrix/shell/login/RememberedLogins.h"

#include "common/AccountSetRegistry.h"
#include "common/NoticeCaption.h"
#include "common/PasswordHash.h"
#include "common/ui/BusyCursor.h"
#include "depotrix/shell/app/AccountSetConnection.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/app/Updater.h"
#include "depotrix/shell/mainwindow/StatusTexts.h"
#include "depotrix/shell/rights/RightsChecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Each password edit made by passwordEdit takes at most this many characters.
constexpr int kPasswordLength = 12;

QLineEdit *passwordEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(kPasswordLength);
    return edit;
}

// Tells why a check refused, or closes the dialog after the last allowed wrong password.
bool passed(QDialog &dialog, DataModule &dm, const CheckResult &result)
{
    // The dialog is closed without a message; the caller only sees the rejection.
    if (result.outcome == CheckOutcome::TooManyFailures) {
        dialog.reject();
        return false;
    }
    // Any other refusal shows the check's own message and keeps the dialog open.
    if (result.outcome != CheckOutcome::Passed) {
        dm.messages().show({result.message, QStringLiteral("提示"), MsgIcon::Warning, MsgOk, MsgOk});
        return false;
    }
    return true;
}

// A check hashes the password, which takes most of a second.
CheckResult checkShowingBusy(CredentialCheck &check, Database &db, const QString &loginName, const QString &password)
{
    const BusyCursor busy;
    return check.check(db, loginName, password);
}

} // namespace

CredentialCheck::FirstPasswordPrompt firstPasswordPrompt(QWidget *parent)
{
    // Each call builds and runs a fresh modal dialog parented to `parent`. Cancelling yields
    // nullopt, and the two entries come back as typed, without being compared here.
    return [parent](const QString &operatorName) -> std::optional<CredentialCheck::NewPassword> {
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("FirstPassword"));
        dialog.setWindowTitle(QStringLiteral("设置登录密码 - ") + operatorName);
        auto *form = new QFormLayout(&dialog);
        form->addRow(new QLabel(QStringLiteral("您还没有登录密码，请先设置登录密码。"), &dialog));
        QLineEdit *password = passwordEdit(&dialog);
        QLineEdit *repeated = passwordEdit(&dialog);
        form->addRow(QStringLiteral("新 密 码："), password);
        form->addRow(QStringLiteral("验证密码："), repeated);
        auto *buttons = new QDialogButtonBox(&dialog);
        buttons->addButton(QStringLiteral("确定[&O]"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("退出[&E]"), QDialogButtonBox::RejectRole);
        form->addRow(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        // Asked in the middle of the check, which shows the hourglass.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const int answer = dialog.exec();
        // Restored right after exec, so the busy cursor is back when the check resumes.
        QApplication::restoreOverrideCursor();
        if (answer != QDialog::Accepted)
            return std::nullopt;
        return CredentialCheck::NewPassword{password->text(), repeated->text()};
    };
}

LoginDialog::LoginDialog(DataModule &dm, std::function<void()> openRegistry, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_openRegistry(std::move(openRegistry)),
      m_check(std::make_unique<CredentialCheck>(dm.settings()))
{
    // Wraps the prompt to keep the new password in m_firstPassword, since logIn must remember that
    // one rather than the typed old one.
    m_check->setFirstPasswordPrompt([this, ask = firstPasswordPrompt(this)](const QString &operatorName) {
        std::optional<CredentialCheck::NewPassword> chosen = ask(operatorName);
        m_firstPassword = chosen ? chosen->password : QString();
        return chosen;
    });
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(applicationTitle(dm.state()) + u' ' + QLatin1String(kSoftVersion));
    m_accountSets = new QComboBox(this);
    m_loginName = new QComboBox(this);
    m_loginName->setEditable(true);
    m_loginName->setMaxVisibleItems(12);
    m_password = passwordEdit(this);
    m_remember = new QCheckBox(QStringLiteral("记住密码"), this);
    const LoginForm form(this, m_accountSets, m_loginName, m_password);
    form.rows->addRow(QString(), m_remember);
    m_progress = form.progress;
    m_helpButton = new QPushButton(QStringLiteral("帮助 >>"), this);
    auto *clear = new QPushButton(QStringLiteral("<= 清空列表"), this);
    form.buttons->addWidget(m_helpButton);
    form.buttons->addWidget(clear);

    // The help text shows the administrator's default password as read from the settings.
    m_help = new QLabel(QStringLiteral("初次使用：[登录名称]用[admin]，[登录密码]是[%1]。\n"
                                       "登录名称：在软件[基础资料->员工资料]中设置。也可直接使用员工编码(或称工号)。")
                            .arg(CredentialCheck::adminDefaultPassword(dm.settings())),
                        this);
    m_help->setVisible(false);
    form.layout->addWidget(m_help);

    connect(form.login, &QPushButton::clicked, this, &LoginDialog::logIn);
    connect(form.exit, &QPushButton::clicked, this, &LoginDialog::cancel);
    // Does nothing when the registry could not be read at start-up.
    connect(form.registry, &QPushButton::clicked, this, [this] {
        if (!m_registryOpen || !m_openRegistry)
            return;
        m_openRegistry();
        showAccountSets();
    });
    connect(m_helpButton, &QPushButton::clicked, this, &LoginDialog::toggleHelp);
    connect(clear, &QPushButton::clicked, this, &LoginDialog::forgetRememberedLogins);
    // Another account set needs a fresh connection, so the next login connects again.
    connect(m_accountSets, &QComboBox::currentIndexChanged, this, [this] {
        m_connected = false;
        m_progress->clear();
    });
    // Fires when the user picks an entry, not when the text is set in code.
    connect(m_loginName, &QComboBox::activated, this, &LoginDialog::loginNameChosen);
    // F1, F2 and F3 move the focus to the account set, the login name and the password.
    new QShortcut(Qt::Key_F1, this, [this] { m_accountSets->setFocus(); });
    new QShortcut(Qt::Key_F2, this, [this] { m_loginName->setFocus(); });
    new QShortcut(Qt::Key_F3, this, [this] { m_password->setFocus(); });

    dm.getHostInfo();
    // A failure reading the registry leaves the registry button and list clearing inactive for
    // this dialog, but a name can still be typed.
    try {
        showAccountSets();
        m_registryOpen = true;
        loadRememberedLogins();
    } catch (const std::exception &e) {
        m_registryOpen = false;
        dm.messages().show({QStringLiteral("读取帐套配置信息失败！原因：") + errorText(e), kNoticeCaption,
                            MsgIcon::Warning, MsgOk, MsgOk});
    }
    // The name saved by the last login that passed the check, or admin when none is saved.
    const QString lastName = dm.settings().readString(QStringLiteral("Public"), QStringLiteral("LoginName"),
                                                      QStringLiteral("admin"));
    // Sets the edit text even when the name is not in the list.
    m_loginName->setCurrentText(lastName);
    // The last login name comes with what is remembered for it, as if it had been picked from the list.
    for (const RememberedLogin &login : std::as_const(m_logins)) {
        if (login.loginName.compare(lastName, Qt::CaseInsensitive) == 0) {
            showRemembered(login);
            break;
        }
    }
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::showAccountSets()
{
    // Refilling may change the selection, so the connection is dropped by hand; the blocker keeps
    // the change handler from running.
    m_connected = false;
    m_progress->clear();
    const QSignalBlocker block(m_accountSets);
    m_accountSets->clear();
    int selected = -1;
    const QList<AccountSet> sets = AccountSetRegistry::accountSets(m_dm.registry());
    for (int i = 0; i < sets.size(); ++i) {
        m_accountSets->addItem(sets[i].name, sets[i].xh);
        if (sets[i].isDefault)
            selected = i;
    }
    // The default set is chosen, else the first. With sets A, B (default) and C, the box shows B;
    // with no sets, nothing is selected.
    m_accountSets->setCurrentIndex(selected >= 0 ? selected : (sets.isEmpty() ? -1 : 0));
}

void LoginDialog::loadRememberedLogins()
{
    m_logins = RememberedLogins::list(m_dm.registry(), CredentialCheck::adminDefaultPassword(m_dm.settings()));
    m_loginName->clear();
    // Items are added in m_logins order, each carrying the bare login name as data, so an item's
    // index is also its index in m_logins.
    for (const RememberedLogin &login : std::as_const(m_logins))
        m_loginName->addItem(login.loginName + QStringLiteral("  ") + login.name, QVariant::fromValue(login.loginName));
}

void LoginDialog::loginNameChosen(int index)
{
    // An index outside m_logins, such as -1, only clears the password.
    if (index < 0 || index >= m_logins.size()) {
        m_password->clear();
        return;
    }
    showRemembered(m_logins[index]);
}

void LoginDialog::showRemembered(const RememberedLogin &login)
{
    // Shows the bare login name, not the item's "login name  name" text.
    m_loginName->setEditText(login.loginName);
    m_remember->setChecked(login.remember);
    m_password->setText(RememberedLogins::rememberedPassword(login));
}

void LoginDialog::logIn()
{
    // A login refused at any step leaves the login state as it was: nobody is half logged in.
    const LoginState before = m_dm.state();
    try {
        // Positions are 1-based: the second entry gives position 2 and sets[1], while an empty
        // selection gives 0 and the login stops.
        const int position = m_accountSets->currentIndex() + 1;
        // Connecting happens once per selected account set; a failed connection leaves m_connected
        // false, so the next attempt tries again.
        if (!m_connected) {
            const QList<AccountSet> sets = AccountSetRegistry::accountSets(m_dm.registry());
            if (position < 1 || position > sets.size())
                return;
            AccountSetConnector connector(m_dm, [this](const QString &text) { m_progress->setText(text); });
            if (!connector.connectTo(sets[position - 1]))
                return;
            m_connected = true;
        }
        m_dm.getServerDateTime();
        QString name = m_loginName->currentText().trimmed();
        // An entry picked from the list shows "login name  name".
        if (const int at = m_loginName->findText(name); at >= 0 && m_loginName->itemData(at).isValid())
            name = m_loginName->itemData(at).toString();
        // Cleared so that a new password from an earlier attempt is not taken for this one.
        m_firstPassword.clear();
        const CheckResult result = checkShowingBusy(*m_check, m_dm.main(), name, m_password->text());
        // A refusal returns before the state is touched, so nothing needs restoring.
        if (!passed(*this, m_dm, result))
            return;
        // The password remembered is the one just set at the first-password prompt, if any, else
        // the typed one.
        const QString password = m_firstPassword.isEmpty() ? m_password->text() : m_firstPassword;
        applyIdentity(m_dm.state(), result.identity, name);
        RememberedLogins::store(m_dm.registry(), result.identity.code, result.identity.name, name,
                                m_remember->isChecked(), password);
        m_dm.state().accountSetTag = accountSetTag(position, m_dm.state().engine);
        m_dm.settings().writeString(QStringLiteral("Public"), QStringLiteral("LoginName"), name);
        // The name was already saved above, so it survives a refusal by version, while the
        // identity is rolled back.
        if (m_dm.loadSystemOptions() == OptionsResult::RefusedByVersion) {
            offerUpdateForNewerAccountSet(m_dm.messages(), m_dm.launcher(), m_dm.programFolder());
            m_dm.state() = before;
            m_dm.closeDatabase();
            reject();
            return;
        }
        accept();
    } catch (const std::exception &e) {
        // Whatever failed, nobody is let in.
        m_dm.state() = before;
        m_dm.messages().failure(QStringLiteral("登录"), errorText(e));
    }
}

void LoginDialog::cancel()
{
    // Leaving through exit closes the database the dialog may have opened.
    m_dm.closeDatabase();
    reject();
}

void LoginDialog::forgetRememberedLogins()
{
    if (!m_registryOpen)
        return;
    const MsgButton answer = m_dm.messages().show(
        {QStringLiteral("您确信要清空[登录名称]列表吗?"), kNoticeCaption, MsgIcon::Question, MsgYes | MsgNo, MsgNo});
    // Any answer but No goes on to clear the list.
    if (answer == MsgNo)
        return;
    try {
        RememberedLogins::clear(m_dm.registry());
        loadRememberedLogins();
    } catch (const std::exception &e) {
        m_dm.messages().failure(QStringLiteral("清空列表"), errorText(e));
    }
}

void LoginDialog::toggleHelp()
{
    const bool show = !m_help->isVisible();
    m_help->setVisible(show);
    m_helpButton->setText(show ? QStringLiteral("帮助 <<") : QStringLiteral("帮助 >>"));
    // Resizes the dialog to fit the help text now shown or hidden.
    adjustSize();
}

SwitchUserDialog::SwitchUserDialog(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormReLogin"));
    setWindowTitle(QStringLiteral("用户切换"));
    auto *form = new QFormLayout(this);
    m_name = new QLineEdit(this);
    m_password = passwordEdit(this);
    form->addRow(QStringLiteral("登录名称："), m_name);
    form->addRow(QStringLiteral("登录密码："), m_password);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定[&O]"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("退出[&E]"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SwitchUserDialog::switchUser);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The prompt is not wrapped here, so a password set at this step is not remembered by this
    // dialog.
    m_check = std::make_unique<CredentialCheck>(dm.settings());
    m_check->setFirstPasswordPrompt(firstPasswordPrompt(this));
}

SwitchUserDialog::~SwitchUserDialog() = default;

void SwitchUserDialog::switchUser()
{
    try {
        const QString name = m_name->text().trimmed();
        // The name is trimmed, but the password is taken exactly as typed.
        const QString password = m_password->text();
        const CheckResult result = checkShowingBusy(*m_check, m_dm.main(), name, password);
        if (!passed(*this, m_dm, result))
            return;
        m_dm.writeLog(QStringLiteral("退出系统(后台)"));
        applyIdentity(m_dm.state(), result.identity, name);
        // Cost hiding depends on the operator, so it is worked out again for the new one.
        m_dm.state().hideCosts = hidesCosts(m_dm.state());
        m_dm.writeLog(QStringLiteral("进入系统(后台)"));
        accept();
    } catch (const std::exception &e) {
        m_dm.messages().failure(QStringLiteral("用户切换"), errorText(e));
    }
}

LockScreenDialog::LockScreenDialog(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormLockScreen"));
    setWindowTitle(QStringLiteral("屏幕锁定"));
    // A title bar without close, minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入当前操作员的[登录密码]以解除屏幕锁定!"), this));
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_password);
    auto *ok = new QPushButton(QStringLiteral("确定[&O]"), this);
    ok->setDefault(true);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &LockScreenDialog::unlock);

    // A child widget filling the parent's top-level window hides its contents while the lock is
    // shown; without a parent nothing is covered.
    if (QWidget *covered = parent ? parent->window() : nullptr) {
        m_cover = new QWidget(covered);
        m_cover->setObjectName(QStringLiteral("lockCover"));
        m_cover->setAutoFillBackground(true);
        m_cover->setGeometry(covered->rect());
        m_cover->show();
        m_cover->raise();
        covered->installEventFilter(this);
        connect(this, &QDialog::finished, this, [this] { delete m_cover; });
    }
}

LockScreenDialog::~LockScreenDialog()
{
    delete m_cover;
}

bool LockScreenDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The cover follows the window's size, and stays on top of what the window adds meanwhile.
    if (m_cover && watched == m_cover->parentWidget()) {
        if (event->type() == QEvent::Resize)
            m_cover->setGeometry(m_cover->parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::LayoutRequest)
            m_cover->raise();
    }
    // Events are passed on and never consumed here.
    return QDialog::eventFilter(watched, event);
}

void LockScreenDialog::unlock()
{
    bool matches = false;
    {
        const BusyCursor busy;
        // Checked against the current operator's hash kept in the login state.
        matches = checkPassword(m_dm.state().currentPasswordHash, m_password->text()).matches;
    }
    if (matches) {
        accept();
        return;
    }
    m_dm.messages().show({QStringLiteral("密码错,请重新填写！"), kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk});
    // The wrong password stays selected, so typing replaces it.
    m_password->selectAll();
    m_password->setFocus();
}

PasswordChangeDialog::PasswordChangeDialog(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormChangePass"));
    setWindowTitle(QStringLiteral("登录密码修改 - ") + dm.state().currentUserName);
    auto *form = new QFormLayout(this);
    m_old = passwordEdit(this);
    m_new = passwordEdit(this);
    m_repeat = passwordEdit(this);
    form->addRow(QStringLiteral("原 密 码："), m_old);
    form->addRow(QStringLiteral("新 密 码："), m_new);
    form->addRow(QStringLiteral("验证密码："), m_repeat);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定[&O]"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("退出[&E]"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordChangeDialog::saveNewPassword);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PasswordChangeDialog::saveNewPassword()
{
    try {
        // Called at once so the busy cursor covers only the change and is gone before any message
        // box.
        const PasswordChangeResult result = [this] {
            const BusyCursor busy;
            return changePassword(m_dm.main(), m_dm.settings(), m_dm.state(), m_old->text(), m_new->text(),
                                  m_repeat->text());
        }();
        // Neither outcome closes the dialog.
        if (result.changed)
            m_dm.messages().show({result.message, QStringLiteral("提示"), MsgIcon::Information, MsgOk, MsgOk});
        else
            m_dm.messages().show({result.message, kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk});
    } catch (const std::exception &e) {
        m_dm.messages().failure(QStringLiteral("密码修改"), errorText(e));
    }
}
