/*
 * Applies menu rights by walking the QMenu actions recursively and enabling each one whose object
 * name is in the operator's rights set; administrators get every item. A similar walk, which skips
 * hidden items, builds the MenuEntry tree the rights editor shows. menuCaption strips accelerator
 * markup from captions.
 */
#include "depotrix/shell/ui/rights/MenuRights.h"

#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/rights/RightsString.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

void enableBelow(QMenu *menu, bool disableAll, bool administrator, const RightsSet &rights)
{
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // An action that opens a submenu is enabled by its own key before its children are
        // visited.
        action->setEnabled(!disableAll && (administrator || rights.contains(action->objectName())));
        if (action->menu())
            enableBelow(action->menu(), disableAll, administrator, rights);
    }
}

QList<MenuEntry> entriesOf(const QList<QAction *> &actions)
{
    QList<MenuEntry> entries;
    for (const QAction *action : actions) {
        // Hidden items are left out of the editor's tree, together with their whole submenus.
        if (action->isSeparator() || !action->isVisible())
            continue;
        MenuEntry entry{action->objectName(), menuCaption(action->text()), {}};
        if (action->menu())
            entry.children = entriesOf(action->menu()->actions());
        entries.append(entry);
    }
    return entries;
}

} // namespace

void enableMenuItems(const OperatorRights &state, QMenu *menu, bool disableAll, const QString &rightsString)
{
    if (menu)
        enableBelow(menu, disableAll, state.isAdministrator(), RightsSet(rightsString));
}

void applyMenuRights(const OperatorRights &state, QMenuBar *menuBar)
{
    for (QAction *top : menuBar->actions())
        if (top->menu())
            enableMenuItems(state, top->menu(), false, state.menuRights);
}

QList<MenuEntry> menuEntries(const QMenuBar *menuBar)
{
    return entriesOf(menuBar->actions());
}

QString menuCaption(const QString &text)
{
    QString caption = text;
    // Everything from the first "(&" onward is cut, including any text after the closing
    // parenthesis.
    const qsizetype accelerator = caption.indexOf(QLatin1String("(&"));
    if (accelerator >= 0)
        caption.truncate(accelerator);
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            // A doubled "&&" is a literal ampersand and is kept once, while a lone "&" is dropped.
            // For example, "A&&B" gives "A&B" and "&Save" gives "Save".
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&')
                plain.append(u'&'), ++i;
            continue;
        }
        plain.append(caption.at(i));
    }
    return plain;
}
