#pragma once

#include "depotrix/shell/session/OperatorRights.h"

#include <QList>
#include <QString>

class QMenu;
class QMenuBar;

// Menu rights act on the main menu's actions by their object name, which is the item's rights key.

// Enables every item below `menu` (not `menu` itself) the operator holds a right to in
// `rightsString`, or disables all of them when `disableAll`; separators are left alone, and hidden
// items are set too so that showing them later cannot bypass the rights.
void enableMenuItems(const OperatorRights &state, QMenu *menu, bool disableAll, const QString &rightsString);
// enableMenuItems for every top-level menu with the operator's menu rights.
void applyMenuRights(const OperatorRights &state, QMenuBar *menuBar);

// One visible, non-separator menu item as the rights editor lists it.
struct MenuEntry {
    QString key;     // object name
    QString caption; // without its "(&X)" or "&" accelerator
    QList<MenuEntry> children;
};

// The visible items of a menu bar as a tree, in menu order.
QList<MenuEntry> menuEntries(const QMenuBar *menuBar);
// "入库单(&R)" -> "入库单", "&File" -> "File".
QString menuCaption(const QString &text);
