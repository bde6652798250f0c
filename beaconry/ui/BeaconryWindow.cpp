/*
 * The main window ties the publishing loop and the daily backup to a toolbar, an optional tray
 * icon and three status-bar panels. Both services signal changed, and refresh reads their current
 * state back into the captions, icons, panels and address field, so the window keeps no copy of
 * it. The options and password dialogs write the ini file; when they are accepted the window
 * reloads that file and hands the result to the publisher and the backup. Closing or minimizing
 * hides the window to the tray when there is one, and only requestExit, after confirmation, sets
 * m_exiting so the close goes through.
 */
#include "beaconry/ui/BeaconryWindow.h"
#include "common/ui/WidgetMessageSink.h"

#include "beaconry/BeaconryIcons.h"
#include "beaconry/BeaconrySettings.h"
#include "beaconry/BeaconryTitle.h"
#include "beaconry/DailyBackup.h"
#include "beaconry/PublishingService.h"
#include "beaconry/ui/BeaconryAboutDialog.h"
#include "beaconry/ui/BeaconryOptionsDialog.h"
#include "beaconry/ui/PasswordDialog.h"

#include "common/IniFile.h"
#include "common/ipservice/IpServiceClient.h"
#include "common/MessageSink.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const char *const usageNotes =
    "<h3>使用说明</h3>"
    "<ol>"
    "<li>服务帐户向软件供应商申请，在[选项]中填写帐户和密码。</li>"
    "<li>本程序运行在安装PostgreSQL数据库服务器的电脑上，最好设置为登录系统时自动启动。</li>"
    "<li>各客户端在帐套的服务器名称中填写服务帐户（数据库类型选PostgreSQL），即可连接到本服务器。</li>"
    "<li>服务器通过路由器上网时，需要在路由器上把PostgreSQL的端口（默认5432）映射到本机。</li>"
    "<li>客户端不需要运行本程序。</li>"
    "</ol>";

// A tool button shows the icon text of its action, and a text derived from the caption loses the
// "&" of its letter: given whole, the letter works with Alt.
QAction *withLetter(QAction *action)
{
    action->setIconText(action->text());
    return action;
}

} // namespace

BeaconryWindow::BeaconryWindow(const QString &programFolder, IniFile &settings, const IpServiceClient &client,
                               const Autostart &autostart, QStringList autostartArguments, QWidget *parent)
    : QMainWindow(parent), m_settings(settings), m_client(client), m_autostart(autostart),
      m_autostartArguments(std::move(autostartArguments)), m_messages(std::make_unique<WidgetMessageSink>(this))
{
    setWindowTitle(BeaconryTitle::caption());
    setWindowIcon(BeaconryIcons::beacon(true));

    m_publisher = new PublishingService(client, *m_messages, this);
    // The publisher only receives its settings here; the loop is started by startAtLaunch or by
    // the start button.
    m_publisher->setSettings(BeaconrySettings::load(settings));
    m_backup = new DailyBackup(programFolder, this);
    configureBackup();

    auto *toolbar = addToolBar(QStringLiteral("工具栏"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // m_cmd is kept because refresh switches its caption and icon between start and stop.
    m_cmd = withLetter(toolbar->addAction(BeaconryIcons::startImage(), QStringLiteral("启动[&S]"), this,
                                          &BeaconryWindow::toggleService));
    withLetter(toolbar->addAction(QStringLiteral("密码[&P]"), this, &BeaconryWindow::showPasswordDialog));
    withLetter(toolbar->addAction(QStringLiteral("选项[&O]"), this, &BeaconryWindow::showOptions));
    withLetter(toolbar->addAction(QStringLiteral("关于[&A]"), this, &BeaconryWindow::showAbout));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *notes = new QTextBrowser(central);
    notes->setHtml(QString::fromUtf8(usageNotes));
    layout->addWidget(notes);
    auto *addressRow = new QFormLayout;
    m_address = new QLineEdit(central);
    m_address->setReadOnly(true);
    addressRow->addRow(QStringLiteral("本机互联网IP："), m_address);
    layout->addLayout(addressRow);
    setCentralWidget(central);

    m_statePanel = new QLabel(this);
    m_publishPanel = new QLabel(this);
    m_backupPanel = new QLabel(this);
    statusBar()->addWidget(m_statePanel);
    // The publish and backup panels share the spare width, while the state panel keeps its natural
    // size.
    statusBar()->addWidget(m_publishPanel, 1);
    statusBar()->addWidget(m_backupPanel, 1);
    resize(560, 400);

    // buildTray is the only place here that sets m_tray and m_trayCmd; refresh, closeEvent and
    // changeEvent test them before use.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        buildTray();

    connect(m_publisher, &PublishingService::changed, this, &BeaconryWindow::refresh);
    // windowNeeded brings the window back when a start at launch finds no account.
    connect(m_publisher, &PublishingService::windowNeeded, this, &BeaconryWindow::restoreFromTray);
    connect(m_backup, &DailyBackup::changed, this, &BeaconryWindow::refresh);
    // The first refresh shows the stopped state and the backup status before anything runs.
    refresh();
}

BeaconryWindow::~BeaconryWindow() = default;

void BeaconryWindow::buildTray()
{
    m_tray = new QSystemTrayIcon(BeaconryIcons::beacon(false), this);
    m_tray->setToolTip(BeaconryTitle::title());
    auto *menu = new QMenu(this);
    m_trayCmd = menu->addAction(QStringLiteral("启动[&S]"), this, &BeaconryWindow::toggleService);
    menu->addSeparator();
    menu->addAction(QStringLiteral("密码[&P]"), this, &BeaconryWindow::showPasswordDialog);
    menu->addSeparator();
    menu->addAction(QStringLiteral("选项[&O]"), this, &BeaconryWindow::showOptions);
    menu->addSeparator();
    menu->addAction(QStringLiteral("关于[&A]"), this, &BeaconryWindow::showAbout);
    menu->addSeparator();
    menu->addAction(QStringLiteral("退出[&E]"), this, &BeaconryWindow::requestExit);
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a click or a double click toggles the window; other activations are left to the
        // tray menu.
        if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger)
            return;
        // A window that is shown and not minimized goes to the tray, and any other state is
        // restored.
        if (isVisible() && !isMinimized())
            hide();
        else
            restoreFromTray();
    });
    m_tray->show();
}

void BeaconryWindow::startAtLaunch()
{
    // false selects the launch path: a missing account brings the window up instead of showing a
    // message.
    m_publisher->toggle(false);
}

void BeaconryWindow::refresh()
{
    const bool running = m_publisher->isRunning();
    // Alt+P belongs to 密码; 停止 takes T.
    const QString caption = running ? QStringLiteral("停止[&T]") : QStringLiteral("启动[&S]");
    const QIcon image = running ? BeaconryIcons::stopImage() : BeaconryIcons::startImage();
    m_cmd->setText(caption);
    // Once the icon text has been set, it no longer follows setText, so it is set again or the
    // button would keep the old caption.
    withLetter(m_cmd);
    m_cmd->setIcon(image);
    if (m_trayCmd) {
        m_trayCmd->setText(caption);
        m_trayCmd->setIcon(image);
    }
    if (m_tray)
        m_tray->setIcon(BeaconryIcons::beacon(running));
    setWindowIcon(BeaconryIcons::beacon(running));
    m_statePanel->setText(m_publisher->serviceState());
    m_publishPanel->setText(m_publisher->publishStatus());
    m_address->setText(m_publisher->address());
    m_backupPanel->setText(m_backup->status());
}

void BeaconryWindow::configureBackup()
{
    const BeaconrySettings settings = BeaconrySettings::load(m_settings);
    m_backup->configure(settings.backupAuto, settings.backupTime);
}

void BeaconryWindow::restoreFromTray()
{
    // showNormal undoes both hidden and minimized, and raise and activateWindow bring the window
    // to the front.
    showNormal();
    raise();
    activateWindow();
}

void BeaconryWindow::toggleService()
{
    // true is the user's path: a running loop asks before stopping, and a missing account is
    // reported as a message.
    m_publisher->toggle(true);
}

void BeaconryWindow::showOptions()
{
    BeaconryOptionsDialog dialog(m_client, m_settings, m_autostart, m_autostartArguments, *m_messages, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The file is read again after the dialog wrote it, and applySettings restarts a running loop
    // with the new values.
    m_publisher->applySettings(BeaconrySettings::load(m_settings));
    configureBackup();
}

void BeaconryWindow::showPasswordDialog()
{
    PasswordDialog dialog(m_client, m_settings, *m_messages, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The loop publishes with the new password from now on.
    BeaconrySettings current = m_publisher->settings();
    const BeaconrySettings stored = BeaconrySettings::load(m_settings);
    current.account = stored.account;
    current.accountName = stored.accountName;
    current.password = stored.password;
    m_publisher->setSettings(current);
}

void BeaconryWindow::showAbout()
{
    BeaconryAboutDialog dialog(this);
    dialog.exec();
}

void BeaconryWindow::requestExit()
{
    if (!m_messages->confirm(QStringLiteral("退出后，服务器IP将不能被客户端访问!\n\n您确信要退出吗？")))
        return;
    // Set before quitting, so the close that quitting causes is accepted by closeEvent.
    m_exiting = true;
    if (m_tray)
        m_tray->hide();
    QApplication::quit();
}

void BeaconryWindow::closeEvent(QCloseEvent *event)
{
    if (m_exiting) {
        event->accept();
        return;
    }
    event->ignore();
    // Without a tray a hidden window could never come back: closing it ends the program instead.
    if (m_tray)
        hide();
    else
        requestExit();
}

void BeaconryWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Hiding is posted to the event loop, so it runs after the state change has been handled and
    // not inside it.
    if (m_tray && event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this, &QWidget::hide);
}
