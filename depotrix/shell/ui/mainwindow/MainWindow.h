#pragma once

#include "depotrix/shell/mainwindow/ChildPlacement.h"

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

class DataModule;
class FormTabs;
class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QTimer;
class QToolBar;

// How a dialog run from a menu item ended; the main window follows it up (reloads the options, the
// status, the rights, or closes).
enum class DialogOutcome { Cancelled, Accepted, AccountSetChanged, ProgramMustClose };
// The outcome of a plain dialog's exec().
DialogOutcome outcomeOf(int execResult);

// The main window: the menu (whose item names are the menu-rights keys), the tool bar, one tab per
// open child window (tab 0 is the navigator), the status bar, and the close sequence.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    using ChildFactory = std::function<QWidget *()>;
    using DialogRunner = std::function<DialogOutcome()>;

    explicit MainWindow(DataModule &dm, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Forms of the other parts of the program join here; an item without one opens nothing and says so.
    // A child fills the child area unless its form asks for another place.
    void registerChildForm(const QString &itemName, ChildFactory factory, ChildPlace place = ChildPlace::Fill);
    void registerDialog(const QString &itemName, DialogRunner runner);

    // Runs a menu item as its menu entry, tool button, shortcut or navigator link would; does nothing
    // when the rights disabled it (except for the items that always open).
    void runMenuItem(const QString &itemName);

    // Child-window protocol.
    QMdiSubWindow *showChild(const QString &name, QWidget *form, ChildPlace place = ChildPlace::Centre,
                             const QString &style = QStringLiteral("H"));
    void placeChildForm(QMdiSubWindow *window, ChildPlace place, const QString &style);
    void showNavigator();
    void fitNavigator();
    void showStatus();
    void applyMenuRights();

    MainLayout layoutValues() const;
    QTabBar *tabs() const;
    QMdiArea *mdiArea() const { return m_mdi; }
    QAction *action(const QString &itemName) const { return m_actions.value(itemName); }
    QMdiSubWindow *openChild(const QString &name) const { return m_children.value(name); }
    QLabel *statusPanel(int index) const { return m_panels.value(index); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCommands();
    void buildMenu();
    void buildToolBar();
    void buildStatusBar();
    void openChildItem(const QString &itemName);
    void followNavigatorLink(const QString &itemName);
    void runDialogItem(const QString &itemName);
    void reportMissingForm(const QString &itemName);
    bool refuseSwitchWithOpenWindows(const QString &what);
    // Closes every child window but the navigator; false when one refused to close.
    bool closeChildWindows();
    void changeAccountSet();
    void reLogin();
    void reloadSystemOptions();
    void optionsDialog();
    void restoreBackup();
    void updateDatabase();
    void requestUpdate();
    void printerSetup();
    void startConfiguredCommand(const QString &what, const QString &key, const QString &fallback,
                                const QStringList &fallbackArgs);
    void openManual();
    bool confirmClose();
    void finishClose();

    DataModule &m_dm;
    QMdiArea *m_mdi = nullptr;
    FormTabs *m_tabs = nullptr;
    QToolBar *m_toolBar = nullptr;
    QTimer *m_clock = nullptr;
    QList<QLabel *> m_panels;
    QHash<QString, QAction *> m_actions;
    QHash<QAction *, QString> m_toolItems; // tool button -> menu item it runs
    struct ChildForm {
        ChildFactory factory;
        ChildPlace place;
    };
    QHash<QString, ChildForm> m_childForms;
    QHash<QString, DialogRunner> m_dialogs;
    QHash<QString, std::function<void()>> m_commands; // items the window itself carries out
    QHash<QString, QPointer<QMdiSubWindow>> m_children;
    bool m_updateRequested = false; // the updater starts once the window has closed
    bool m_closing = false;
};
