/*
 * The program's main window. It builds the menu from mainMenu(), a tool bar, a status bar with a
 * clock, and an MDI area with FormTabs above it. Every item name, whether it comes from a menu, a
 * tool button or a navigator link, goes through runMenuItem, which runs a built-in command, a
 * dialog registered with registerDialog or a child form registered with registerChildForm, in that
 * order. m_actions maps names to actions and is shared by the rights and the dispatch. Switching
 * the account set or operator, or restoring a backup, first closes the child windows and then
 * refreshes the status, options and rights. m_closing stops tab bookkeeping and navigator
 * rebuilding while the window is torn down.
 */
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "depotrix/shell/mainwindow/BackupOffer.h"
#include "depotrix/shell/mainwindow/MenuTable.h"
#include "depotrix/shell/mainwindow/StatusTexts.h"
#include "depotrix/shell/ui/mainwindow/AboutDialog.h"
#include "depotrix/shell/ui/mainwindow/FormTabs.h"
#include "depotrix/shell/ui/mainwindow/NavigatorView.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/app/ShippedFiles.h"
#include "depotrix/shell/app/Updater.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"
#include "depotrix/shell/ui/rights/MenuRights.h"
#include "depotrix/shell/ui/values/ToolMnemonics.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QNetworkInterface>
#include <QPrintDialog>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Whether a modal dialog of `window` (or of a dialog it opened) is still running its own event loop.
bool runsADialog(const QObject *window)
{
    // Walks up from the active modal widget through its parents. A message box parented to a form
    // inside `window`, or a second dialog opened from the first, reaches `window` this way.
    for (const QWidget *widget = QApplication::activeModalWidget(); widget; widget = widget->parentWidget())
        if (widget == window)
            return true;
    return false;
}

// An item the rights disabled stays shut, unless it is one that always opens.
bool isRefused(const MenuItem &item, const QAction &action)
{
    // An item flagged `always` runs even when the rights have disabled its action. For any other
    // item, a disabled action means it is refused.
    return !item.always && !action.isEnabled();
}

} // namespace

// Any result other than Accepted, whether Rejected or a custom code such as 2, counts as
// Cancelled.
DialogOutcome outcomeOf(int execResult)
{
    return execResult == QDialog::Accepted ? DialogOutcome::Accepted : DialogOutcome::Cancelled;
}

MainWindow::MainWindow(DataModule &dm, QWidget *parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("MainWindow"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mdi = new QMdiArea(central);
    m_mdi->setBackground(QColor(0, 128, 128));
    // The tab bar is a child of the central widget and sits above the area in its layout.
    m_tabs = new FormTabs(m_mdi, central);
    // While the window is closing, choosing tab 0 must not build a new navigator.
    connect(m_tabs, &FormTabs::navigatorWanted, this, [this] {
        if (!m_closing)
            showNavigator();
    });
    // The viewport, not the area: the area is resized before its viewport is.
    m_mdi->viewport()->installEventFilter(this);
    layout->addWidget(m_tabs->bar());
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);

    // The order matters. showStatus writes into the panels that buildStatusBar makes, and
    // applyMenuRights reads the actions and tool items built before it.
    buildCommands();
    buildMenu();
    buildToolBar();
    buildStatusBar();

    showStatus();
    applyMenuRights();
    // TB_SPZL is the 货品资料 tool button, and its tooltip uses the account set's own word for goods.
    if (QAction *goods = m_actions.value(QStringLiteral("TB_SPZL")))
        goods->setToolTip(m_dm.state().goodsWord + QStringLiteral("资料"));
}

MainWindow::~MainWindow()
{
    // Set first, so the handlers of destroyed child windows skip removing their tabs.
    m_closing = true;
    // The child windows go while this is still a main window: the signals they send as they are
    // destroyed reach a whole object, not one half torn down; their events, sent while the child area
    // itself is half torn down, no longer come here.
    m_mdi->viewport()->removeEventFilter(this);
    // Each child window had this filter installed by showChild.
    for (QMdiSubWindow *window : m_mdi->subWindowList())
        window->removeEventFilter(this);
    // This deletes the area, its windows and the tab bar now, before QMainWindow's own destructor
    // runs.
    delete centralWidget();
}

void MainWindow::registerChildForm(const QString &itemName, ChildFactory factory, ChildPlace place)
{
    // A second registration under the same item name replaces the first.
    m_childForms.insert(itemName, {std::move(factory), place});
}

void MainWindow::registerDialog(const QString &itemName, DialogRunner runner)
{
    m_dialogs.insert(itemName, std::move(runner));
}

void MainWindow::buildCommands()
{
    // runMenuItem looks here first, so these items never reach a registered dialog or form
    // directly. XT_Option, XT_ChangeZT and XT_ReLogin call their registered dialogs from their own
    // methods instead.
    m_commands = {
        {QStringLiteral("XT_Option"), [this] { optionsDialog(); }},
        {QStringLiteral("XT_ChangeZT"), [this] { changeAccountSet(); }},
        {QStringLiteral("XT_ReLogin"), [this] { reLogin(); }},
        {QStringLiteral("XT_Restore"), [this] { restoreBackup(); }},
        {QStringLiteral("XT_UpdateSoft"), [this] { requestUpdate(); }},
        {QStringLiteral("XT_UpdateDB"), [this] { updateDatabase(); }},
        {QStringLiteral("XT_PrinterSetup"), [this] { printerSetup(); }},
        {QStringLiteral("XT_Protect"),
         [this] {
             // `xdg-screensaver activate` is used only when the setting [Public]ScreenSaver is
             // empty.
             startConfiguredCommand(QStringLiteral("屏幕保护"), QStringLiteral("ScreenSaver"),
                                    QStringLiteral("xdg-screensaver"), {QStringLiteral("activate")});
         }},
        {QStringLiteral("FZ_JSQ"),
         [this] {
             startConfiguredCommand(QStringLiteral("计算器"), QStringLiteral("Calculator"),
                                    QStringLiteral("gnome-calculator"), {});
         }},
        {QStringLiteral("Help_Help"), [this] { openManual(); }},
        {QStringLiteral("Help_About"), [this] { AboutDialog(applicationTitle(m_dm.state()), this).exec(); }},
    };
}

void MainWindow::buildMenu()
{
    QHash<QString, QMenu *> menus;
    // mainMenu() must list each submenu before the items inside it, because an item is placed
    // under a parent only if that parent's menu was already made.
    for (const MenuItem &item : mainMenu()) {
        QMenu *parentMenu = menus.value(item.parent);
        if (item.kind == MenuKind::Submenu) {
            // A submenu whose parent is unknown goes onto the menu bar.
            QMenu *menu = parentMenu ? parentMenu->addMenu(item.caption) : menuBar()->addMenu(item.caption);
            menu->setObjectName(item.name);
            // The rights look at actions: the submenu's own entry carries the item's rights key too.
            menu->menuAction()->setObjectName(item.name);
            // The submenu is recorded so that later items can find it as their parent, and its
            // entry action is recorded so the rights can disable the whole submenu.
            menus.insert(item.name, menu);
            m_actions.insert(item.name, menu->menuAction());
            continue;
        }
        // A separator or item with no known parent is dropped.
        if (!parentMenu)
            continue;
        if (item.kind == MenuKind::Separator) {
            parentMenu->addSeparator()->setObjectName(item.name);
            continue;
        }
        QAction *action = parentMenu->addAction(item.caption);
        action->setObjectName(item.name);
        if (!item.shortcut.isEmpty()) {
            action->setShortcut(QKeySequence(item.shortcut));
            // ApplicationShortcut makes the key work whenever any window of the application is
            // active, including child forms.
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        const QString name = item.name;
        // The name is captured by value, and each click goes through runMenuItem, so the rights
        // are checked again at that moment.
        connect(action, &QAction::triggered, this, [this, name] { runMenuItem(name); });
        m_actions.insert(item.name, action);
    }
}

void MainWindow::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("工具栏"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar2"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Button {
        const char *name;
        const char *text;
        const char *item; // empty: closes the window
    };
    // Tool buttons are keyed in m_actions by their TB_ names, which stay separate from the item
    // names they run.
    static const Button buttons[] = {
        {"TB_RKD", "入库单", "RK_RKD"},         {"TB_CKD", "出库单", "CK_CKD"},
        {"TB_DB", "调拨单", "KC_DBD"},          {"TB_KCCX", "库存明细", "KC_KCMXB"},
        {"TB_SPZL", "货品资料", "ZL_SPZL"},     {"TB_Calculate", "计算器", "FZ_JSQ"},
        {"TB_Backup", "数据备份", "XT_Backup"}, {"TB_PrinterSetup", "打印机设置", "XT_PrinterSetup"},
        {"TB_Help", "帮助", "Help_Help"},       {"TB_Exit", "退出", ""},
    };
    for (const Button &b : buttons) {
        QAction *action = m_toolBar->addAction(QString::fromUtf8(b.text));
        action->setObjectName(QString::fromUtf8(b.name));
        const QString item = QString::fromUtf8(b.item);
        // The 退出 button closes the window, which goes through closeEvent and its confirmation.
        if (item.isEmpty())
            connect(action, &QAction::triggered, this, &QWidget::close);
        else
            connect(action, &QAction::triggered, this, [this, item] { runMenuItem(item); });
        m_actions.insert(action->objectName(), action);
        // Only buttons that run an item are recorded, so the rights never disable 退出.
        if (!item.isEmpty())
            m_toolItems.insert(action, item);
    }
}

void MainWindow::buildStatusBar()
{
    // showStatus fills panels 0 to 2, and the clock fills panel 4.
    static const int widths[] = {150, 150, 150, 200, 200};
    for (int width : widths) {
        auto *panel = new QLabel(this);
        panel->setMinimumWidth(width);
        statusBar()->addWidget(panel);
        m_panels << panel;
    }
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, [this] { m_panels[4]->setText(clockText(QDateTime::currentDateTime())); });
    m_clock->start(1000);
    // The text is set at once, so the clock panel is not blank during the first second.
    m_panels[4]->setText(clockText(QDateTime::currentDateTime()));
}

void MainWindow::showStatus()
{
    const LoginState &s = m_dm.state();
    setWindowTitle(mainCaption(applicationTitle(s), s.companyFullName));
    m_panels[0]->setText(QStringLiteral("帐套名称：") + s.accountSetName);
    m_panels[1]->setText(QStringLiteral("操作员：") + s.currentUserName);
    m_panels[2]->setText(QStringLiteral("机器号：") + s.hostName);
    // A log entry is written on every call, which includes the refreshes after an account-set
    // change or a restore.
    m_dm.writeLog(QStringLiteral("进入系统"));
}

void MainWindow::applyMenuRights()
{
    ::applyMenuRights(m_dm.state(), menuBar());
    // Tool buttons look like the items they run (which also check the rights themselves).
    for (auto it = m_toolItems.cbegin(); it != m_toolItems.cend(); ++it) {
        const MenuItem *item = findMenuItem(it.value());
        QAction *itemAction = m_actions.value(it.value());
        // A button is enabled only if its item is in the menu table, has an action and is not
        // refused. For example, when the rights disable RK_RKD, TB_RKD is disabled too.
        it.key()->setEnabled(item && itemAction && !isRefused(*item, *itemAction));
    }
}

void MainWindow::runMenuItem(const QString &itemName)
{
    const MenuItem *item = findMenuItem(itemName);
    QAction *action = m_actions.value(itemName);
    // Unknown names, submenus and separators are ignored without any message.
    if (!item || !action || item->kind == MenuKind::Submenu || item->kind == MenuKind::Separator)
        return;
    // This check is repeated here because tool buttons and navigator links reach this method
    // without clicking the menu action.
    if (isRefused(*item, *action))
        return;
    try {
        // A Modal item with no registered dialog falls through to openChildItem.
        if (const auto command = m_commands.constFind(itemName); command != m_commands.cend())
            (*command)();
        else if (item->kind == MenuKind::Modal && m_dialogs.contains(itemName))
            m_dialogs.value(itemName)();
        else
            openChildItem(itemName);
    } catch (const std::exception &e) {
        // An exception from any of the three paths is reported under the item's caption, and the
        // window goes on.
        m_dm.messages().failure(menuCaption(item->caption), QString::fromUtf8(e.what()));
    }
}

// A greyed menu item cannot be clicked, but its link can: the link says why nothing opens.
void MainWindow::followNavigatorLink(const QString &itemName)
{
    const MenuItem *item = findMenuItem(itemName);
    const QAction *action = m_actions.value(itemName);
    if (item && action && isRefused(*item, *action)) {
        // refuseMenuItem tells the operator why nothing opens, instead of doing nothing silently.
        refuseMenuItem(menuCaption(item->caption), m_dm.messages());
        return;
    }
    runMenuItem(itemName);
}

void MainWindow::openChildItem(const QString &itemName)
{
    // An item that is already open is restored and activated rather than opened a second time.
    if (QMdiSubWindow *existing = m_children.value(itemName)) {
        existing->showNormal();
        m_mdi->setActiveSubWindow(existing);
        return;
    }
    const auto registered = m_childForms.constFind(itemName);
    if (registered == m_childForms.cend()) {
        reportMissingForm(itemName);
        return;
    }
    // A null form opens nothing and is not recorded.
    QWidget *form = registered->factory();
    if (!form)
        return;
    // A form without a title of its own is titled with its menu caption.
    if (form->windowTitle().isEmpty())
        form->setWindowTitle(menuCaption(findMenuItem(itemName)->caption));
    m_children.insert(itemName, showChild(itemName, form, registered->place));
}

void MainWindow::runDialogItem(const QString &itemName)
{
    // Unlike runMenuItem, this checks neither the rights nor the item's kind, so the caller
    // decides whether the item may run.
    if (m_dialogs.contains(itemName))
        m_dialogs.value(itemName)();
    else
        openChildItem(itemName);
}

void MainWindow::reportMissingForm(const QString &itemName)
{
    // Every item is joined to its form where the program starts; one that is not is a slip of the
    // program, said out loud rather than shown as an empty window.
    const MenuItem *item = findMenuItem(itemName);
    // For a name that is not in the menu table, the raw name is shown instead of a caption.
    const QString caption = item ? menuCaption(item->caption) : itemName;
    m_dm.messages().failure(QStringLiteral("打开[%1]").arg(caption),
                            QStringLiteral("程序中没有菜单项[%1]的窗口。").arg(itemName));
}

QMdiSubWindow *MainWindow::showChild(const QString &name, QWidget *form, ChildPlace place, const QString &style)
{
    QMdiSubWindow *window = m_mdi->addSubWindow(form);
    enableToolMnemonics(form);
    window->setObjectName(name);
    // Closing the window deletes both the window and its form, and the destroyed handler below
    // then removes the tab.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(form->windowTitle());
    // A title change in the form reaches the window, and through FormTabs::add it reaches the tab
    // as well.
    connect(form, &QWidget::windowTitleChanged, window, &QWidget::setWindowTitle);
    m_tabs->add(window);
    // Installed after the tabs' own filter, so a refused close never reaches them.
    window->installEventFilter(this);
    placeChildForm(window, place, style);
    // The window pointer is only compared by address once the window is being destroyed.
    connect(window, &QObject::destroyed, this, [this, window] {
        if (!m_closing)
            m_tabs->remove(window);
    });
    window->show();
    m_mdi->setActiveSubWindow(window);
    return window;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Fitting follows the viewport, so the navigator always covers the visible child area.
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize)
        fitNavigator();
    // A form's dialog runs inside a call of the form: closing the form from there would delete both
    // under that call, so the form stays until its dialog is done.
    if (event->type() == QEvent::Close && qobject_cast<QMdiSubWindow *>(watched) && runsADialog(watched)) {
        // Ignoring the event keeps the window open, and returning true stops the close from
        // reaching the window or any later filter.
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QTabBar *MainWindow::tabs() const
{
    return m_tabs->bar();
}

MainLayout MainWindow::layoutValues() const
{
    // This is the area's top edge in window coordinates, which lies below the menu bar, tool bar
    // and tab bar.
    const int top = m_mdi->mapTo(this, QPoint(0, 0)).y();
    return {width(), height(), top, statusBar()->height()};
}

void MainWindow::placeChildForm(QMdiSubWindow *window, ChildPlace place, const QString &style)
{
    // Style "N" removes the window's frame.
    if (style == QLatin1String("N"))
        window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    // The window is at least its size hint and its current size. For example, a form the code
    // resized to 600×400, with a size hint of 500×300 inside a window whose hint is 510×330, gives
    // 610×430: the form's own size plus the frame.
    QSize size = window->sizeHint().expandedTo(window->size());
    // A form that chose its own size keeps it, with the window's frame around it.
    if (const QWidget *form = window->widget(); form && form->testAttribute(Qt::WA_Resized))
        size = size.expandedTo(form->size() + window->sizeHint() - form->sizeHint());
    // placeChild turns the main window's layout values, this size and the requested place into a
    // geometry.
    window->setGeometry(placeChild(layoutValues(), size, place));
}

void MainWindow::showNavigator()
{
    // An open navigator is closed, which deletes it, and a fresh one is built so it shows the
    // current state.
    if (m_tabs->navigator())
        m_tabs->navigator()->close();
    // The other windows are only hidden. Their tabs stay, and choosing a tab shows its window
    // again with showNormal.
    for (QMdiSubWindow *window : m_mdi->subWindowList())
        window->hide();
    // Navigator links go through followNavigatorLink, so a refused item explains itself.
    auto *navigator = new NavigatorView(m_dm, [this](const QString &item) { followNavigatorLink(item); });
    QMdiSubWindow *window = m_mdi->addSubWindow(navigator, Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("NavigatorView"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Tab 0 becomes current with signals blocked, so no navigatorWanted is emitted.
    m_tabs->showNavigator(window);
    // Fitted before it is shown, so it appears at full size.
    fitNavigator();
    window->show();
}

void MainWindow::fitNavigator()
{
    // The navigator fills the child area and cannot be moved, so it follows the window's size.
    if (m_tabs->navigator())
        m_tabs->navigator()->setGeometry(QRect(QPoint(0, 0), m_mdi->viewport()->size()));
}

bool MainWindow::refuseSwitchWithOpenWindows(const QString &what)
{
    // The navigator and one other window may stay open.
    const auto windows = m_mdi->subWindowList();
    // The navigator does not count. With the navigator and two forms open, `others` is 2 and the
    // switch is refused; with one form open, it is allowed.
    const qsizetype others = windows.size() - (m_tabs->navigator() && windows.contains(m_tabs->navigator()) ? 1 : 0);
    if (others >= 2) {
        m_dm.messages().warn(QStringLiteral("[%1]前，请先关闭所有已打开的窗口!").arg(what));
        return true;
    }
    return false;
}

// Stops at the first window that refuses to close, such as one whose dialog is still running. The
// windows closed before it stay closed.
bool MainWindow::closeChildWindows()
{
    // Forms read the account set through the connection that a switch or a restore replaces.
    for (QMdiSubWindow *window : m_mdi->subWindowList())
        if (window != m_tabs->navigator() && !window->close())
            return false;
    // Handles the pending deleteLater calls of the closed windows, so they are really gone before
    // the caller replaces the connection.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// Reloads the account set's settings; an account set written by a newer program is refused with an
// offer of the updater, and the window goes on as before.
void MainWindow::reloadSystemOptions()
{
    // Only the RefusedByVersion result leads to an action here.
    if (m_dm.loadSystemOptions() == OptionsResult::RefusedByVersion)
        offerUpdateForNewerAccountSet(m_dm.messages(), m_dm.launcher(), m_dm.programFolder());
}

void MainWindow::optionsDialog()
{
    // The word is captured before the dialog runs, so a change can be detected afterwards.
    const QString goodsWord = m_dm.state().goodsWord;
    runDialogItem(QStringLiteral("XT_Option"));
    // The options are reloaded whatever the dialog returned.
    reloadSystemOptions();
    applyMenuRights();
    setWindowTitle(mainCaption(applicationTitle(m_dm.state()), m_dm.state().companyFullName));
    // A changed goods word rebuilds the navigator.
    if (m_dm.state().goodsWord != goodsWord)
        showNavigator();
}

void MainWindow::changeAccountSet()
{
    // The checks come before any window closes, so a refused or impossible switch loses nothing.
    if (refuseSwitchWithOpenWindows(QStringLiteral("切换帐套")))
        return;
    if (!m_dialogs.contains(QStringLiteral("XT_ChangeZT"))) {
        reportMissingForm(QStringLiteral("XT_ChangeZT"));
        return;
    }
    if (!closeChildWindows())
        return;
    const DialogOutcome outcome = m_dialogs.value(QStringLiteral("XT_ChangeZT"))();
    // Only AccountSetChanged refreshes the window. For any other outcome besides ProgramMustClose,
    // nothing more happens and the windows already closed stay closed.
    if (outcome == DialogOutcome::AccountSetChanged) {
        reloadSystemOptions();
        showStatus();
        applyMenuRights();
        showNavigator();
    } else if (outcome == DialogOutcome::ProgramMustClose) {
        // With 备份 disabled, confirmClose returns true without asking, so close() goes straight
        // through.
        if (QAction *backup = m_actions.value(QStringLiteral("XT_Backup")))
            backup->setEnabled(false);
        close();
    }
}

void MainWindow::reLogin()
{
    if (refuseSwitchWithOpenWindows(QStringLiteral("切换用户")))
        return;
    if (!m_dialogs.contains(QStringLiteral("XT_ReLogin"))) {
        reportMissingForm(QStringLiteral("XT_ReLogin"));
        return;
    }
    // A form keeps what it read and may do under the rights it was opened with: the next operator
    // gets none of them.
    if (!closeChildWindows())
        return;
    if (m_dialogs.value(QStringLiteral("XT_ReLogin"))() == DialogOutcome::Accepted) {
        applyMenuRights();
        // The account set has not changed, so only the operator panel needs new text.
        m_panels[1]->setText(QStringLiteral("操作员：") + m_dm.state().currentUserName);
    }
}

void MainWindow::restoreBackup()
{
    if (!m_dialogs.contains(QStringLiteral("XT_Restore"))) {
        reportMissingForm(QStringLiteral("XT_Restore"));
        return;
    }
    if (!closeChildWindows())
        return;
    // Whatever the restore dialog returns, the options, status and rights are refreshed
    // afterwards, because the data may have been replaced.
    m_dialogs.value(QStringLiteral("XT_Restore"))();
    reloadSystemOptions();
    showStatus();
    applyMenuRights();
}

void MainWindow::updateDatabase()
{
    if (!m_dialogs.contains(QStringLiteral("XT_UpdateDB"))) {
        reportMissingForm(QStringLiteral("XT_UpdateDB"));
        return;
    }
    // This runs without closing any child windows, unlike a switch or a restore.
    m_dialogs.value(QStringLiteral("XT_UpdateDB"))();
    reloadSystemOptions();
}

void MainWindow::requestUpdate()
{
    const MsgButton answer = m_dm.messages().show({QStringLiteral("升级前必须选关闭软件。\r\r您确信要升级吗？"),
                                                   QStringLiteral("提示"), MsgIcon::Question, MsgYes | MsgNo, MsgNo});
    // The default answer is No, and every answer other than No goes on to close the program.
    if (answer == MsgNo)
        return;
    // finishClose reads this flag, and closeEvent clears it if the close is cancelled.
    m_updateRequested = true;
    close();
}

void MainWindow::printerSetup()
{
    // The dialog edits the printer returned by sharedPrinter() in place.
    QPrintDialog dialog(&sharedPrinter(), this);
    dialog.exec();
}

void MainWindow::startConfiguredCommand(const QString &what, const QString &key, const QString &fallback,
                                        const QStringList &fallbackArgs)
{
    // The command is a setting ([Public] key), with the desktop's usual program when it is not set.
    const QString configured = m_dm.settings().readString(QStringLiteral("Public"), key).trimmed();
    // A configured command is split by QProcess::splitCommand's quoting rules, so `"my calc" -x`
    // gives the program `my calc` with the argument `-x`.
    QStringList parts = configured.isEmpty() ? QStringList{fallback} + fallbackArgs
                                             : QProcess::splitCommand(configured);
    // An empty list leaves the program empty, and then nothing is started.
    const QString program = parts.isEmpty() ? QString() : parts.takeFirst();
    if (!program.isEmpty() && m_dm.launcher().startProgram(program, parts))
        return;
    // The warning names the program, or the configured text when no program could be taken from
    // it.
    m_dm.messages().warn(
        QStringLiteral("无法启动%1程序[%2]！\r\r请检查该程序是否已安装，或在Default.ini的[Public]%3中设置其命令。")
            .arg(what, program.isEmpty() ? configured : program, key));
}

void MainWindow::openManual()
{
    const QString manual = ensureManual(m_dm.programFolder(), m_dm.state().productTitle, m_dm.state().editionLabel);
    // An empty path means there is nothing to open.
    if (manual.isEmpty())
        return;
    if (!QFileInfo::exists(manual)) {
        m_dm.messages().warn(QStringLiteral("找不到操作手册文件[%1]！").arg(manual));
        return;
    }
    // The manual is opened as a local file URL by whatever program the desktop uses for it.
    if (!m_dm.launcher().openUrl(QUrl::fromLocalFile(manual).toString()))
        m_dm.messages().warn(
            QStringLiteral("无法打开操作手册文件[%1]！\r\r请检查是否安装了能打开该文件的程序。").arg(manual));
}

bool MainWindow::confirmClose()
{
    QAction *backup = m_actions.value(QStringLiteral("XT_Backup"));
    // With no 备份 action, or one that is disabled, the program closes without asking.
    if (!backup || !backup->isEnabled())
        return true;
    // A backup is offered only for a database on this machine. Any other database gets a plain
    // yes/no question.
    const bool local = m_dm.hasMain() && databaseIsLocal(m_dm.main(), QNetworkInterface::allAddresses());
    if (local) {
        const MsgButton answer = m_dm.messages().show(
            {QStringLiteral("退出时备份数据吗(是-备份；否-不备份；取消-不退出)?"), QStringLiteral("提示"),
             MsgIcon::Question, MsgYes | MsgNo | MsgCancel, MsgNo});
        // Cancel keeps the program running.
        if (answer == MsgCancel)
            return false;
        // After the backup dialog, the program closes whatever that dialog returned.
        if (answer == MsgYes)
            runDialogItem(QStringLiteral("XT_Backup"));
        return true;
    }
    return m_dm.messages().show({QStringLiteral("您确认要退出系统吗?"), QStringLiteral("提示"), MsgIcon::Question,
                                 MsgYes | MsgNo, MsgNo})
           == MsgYes;
}

void MainWindow::finishClose()
{
    m_dm.writeLog(QStringLiteral("退出系统(后台)"));
    IniFile &ini = m_dm.settings();
    try {
        // Update1's URL is written back unchanged and copied to Update2, and Update2's Path is
        // copied to Update1.
        const QString address = ini.readString(QStringLiteral("Update1"), QStringLiteral("URL"));
        ini.writeString(QStringLiteral("Update1"), QStringLiteral("URL"), address);
        ini.writeString(QStringLiteral("Update1"), QStringLiteral("Path"),
                        ini.readString(QStringLiteral("Update2"), QStringLiteral("Path")));
        ini.writeString(QStringLiteral("Update2"), QStringLiteral("URL"), address);
    } catch (const std::exception &) {
        // A read-only settings file must not keep the program from closing.
    }
    // The database is closed before the updater is started.
    m_dm.closeDatabase();
    // The updater is given the program folder after --home.
    if (m_updateRequested)
        m_dm.launcher().startProgram(updaterProgramPath(), {QStringLiteral("--home"), m_dm.programFolder()});
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!confirmClose()) {
        // A refused close also drops a pending update request, so a later ordinary exit does not
        // start the updater.
        m_updateRequested = false;
        event->ignore();
        return;
    }
    // Set before the child windows close, so their destroyed handlers skip the tab updates and tab
    // changes do not build a new navigator.
    m_closing = true;
    m_mdi->closeAllSubWindows();
    finishClose();
    event->accept();
}
