#pragma once

#include "depotrix/shell/ui/rights/MenuRights.h"

#include <QTreeWidget>

// The menu page of the rights editor: a tree of check boxes over the main menu. Ticking a node
// ticks its direct parent and unticking the last ticked child unticks it (only one level up); all
// descendants follow the node's state.
class RightsCheckTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit RightsCheckTree(QWidget *parent = nullptr);

    void setEntries(const QList<MenuEntry> &entries);
    void load(const QString &rightsString);
    // Ticked keys in tree order.
    QString rightsString() const;
    void setAllChecked(bool on);

    static bool isChecked(const QTreeWidgetItem *item) { return item->checkState(0) == Qt::Checked; }

signals:
    void checkClicked(QTreeWidgetItem *item, bool checked);

private:
    void onItemChanged(QTreeWidgetItem *item, int column);
    bool m_propagating = false;
};
