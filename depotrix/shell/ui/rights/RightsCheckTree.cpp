/*
 * Builds a checkable tree from MenuEntry items, storing each item's key under Qt::UserRole. It
 * converts between the ticked items and a rights string through RightsSet and buildRightsString.
 * Every programmatic change runs with m_propagating set, so onItemChanged reacts only to the
 * user's own clicks. On such a click it emits checkClicked, then pushes the new state one level up
 * and down to all descendants.
 */
#include "depotrix/shell/ui/rights/RightsCheckTree.h"

#include "depotrix/shell/rights/RightsString.h"

#include <QScopedValueRollback>

namespace {

void addEntries(QTreeWidgetItem *parent, QTreeWidget *tree, const QList<MenuEntry> &entries)
{
    for (const MenuEntry &entry : entries) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, entry.caption);
        item->setData(0, Qt::UserRole, entry.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a check state explicitly is what makes the box appear; every item starts
        // unticked until load.
        item->setCheckState(0, Qt::Unchecked);
        addEntries(item, tree, entry.children);
    }
}

template <typename Visit>
void forEachItem(QTreeWidgetItem *item, const Visit &visit)
{
    visit(item);
    for (int i = 0; i < item->childCount(); ++i)
        forEachItem(item->child(i), visit);
}

template <typename Visit>
void forEachItem(const QTreeWidget *tree, const Visit &visit)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        forEachItem(tree->topLevelItem(i), visit);
}

Qt::CheckState stateOf(bool on)
{
    return on ? Qt::Checked : Qt::Unchecked;
}

} // namespace

RightsCheckTree::RightsCheckTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    connect(this, &QTreeWidget::itemChanged, this, &RightsCheckTree::onItemChanged);
}

void RightsCheckTree::setEntries(const QList<MenuEntry> &entries)
{
    // Building the items fires itemChanged for each one; the guard keeps those signals from
    // propagating.
    QScopedValueRollback guard(m_propagating, true);
    clear();
    addEntries(nullptr, this, entries);
    expandAll();
}

void RightsCheckTree::load(const QString &rightsString)
{
    QScopedValueRollback guard(m_propagating, true);
    const RightsSet granted(rightsString);
    forEachItem(this, [&](QTreeWidgetItem *item) {
        item->setCheckState(0, stateOf(granted.contains(item->data(0, Qt::UserRole).toString())));
    });
}

QString RightsCheckTree::rightsString() const
{
    QStringList keys;
    forEachItem(this, [&](QTreeWidgetItem *item) {
        if (isChecked(item))
            keys << item->data(0, Qt::UserRole).toString();
    });
    return buildRightsString(keys);
}

void RightsCheckTree::setAllChecked(bool on)
{
    QScopedValueRollback guard(m_propagating, true);
    forEachItem(this, [&](QTreeWidgetItem *item) { item->setCheckState(0, stateOf(on)); });
}

void RightsCheckTree::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (m_propagating || column != 0)
        return;
    QScopedValueRollback guard(m_propagating, true);
    const bool on = isChecked(item);
    emit checkClicked(item, on);
    if (QTreeWidgetItem *parent = item->parent()) {
        bool anyTicked = on;
        // The parent stays ticked if any sibling is ticked. The loop stops at the first ticked
        // child, and when the item itself is on, no sibling is read at all.
        for (int i = 0; i < parent->childCount() && !anyTicked; ++i)
            anyTicked = isChecked(parent->child(i));
        parent->setCheckState(0, stateOf(anyTicked));
    }
    // Descendants are set inside the same guard, so their own itemChanged signals neither
    // propagate further nor emit checkClicked. The parent's change above likewise goes no higher.
    for (int i = 0; i < item->childCount(); ++i)
        forEachItem(item->child(i), [&](QTreeWidgetItem *child) { child->setCheckState(0, stateOf(on)); });
}
