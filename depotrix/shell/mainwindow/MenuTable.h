#pragma once

#include <QList>
#include <QString>

// How a menu item opens what it names.
enum class MenuKind {
    Submenu,
    Separator,
    Child,   // single-instance child window in the main window
    Modal,   // dialog shown modally
    Command, // runs an action (start a program, open a file, close the window)
};

// One item of the main menu. Its name is also the key of the menu rights.
struct MenuItem {
    QString name;
    QString caption;
    QString parent; // empty for the top-level submenus
    MenuKind kind = MenuKind::Child;
    QString shortcut;    // e.g. "Ctrl+Alt+R"
    bool always = false; // opens whatever the rights say
};

// The main menu in display order.
const QList<MenuItem> &mainMenu();
const MenuItem *findMenuItem(const QString &name);

// The menu item a navigator link names: a link whose address contains "ShowForm" carries a four-digit
// code in its last four characters. Empty when the code is unknown or not a number.
QString navigatorTarget(const QString &address);
bool isNavigatorCommand(const QString &address);
