#include "depotrix/shell/ui/lookup/CategoryTreeWidget.h"

#include <QTreeWidget>

namespace {

const char *const kFillingProperty = "filling";
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

QTreeWidgetItem *makeItem(const CategoryNode &node)
{
    auto *item = new QTreeWidgetItem(QStringList{node.text});
    item->setData(0, Qt::UserRole, node.data);
    item->setData(0, kImageRole, node.image);
    item->setData(0, kSelectedImageRole, node.selectedImage);
    item->setToolTip(0, node.text);
    for (const CategoryNode &child : node.children)
        item->addChild(makeItem(child));
    if (node.hasChildren && node.children.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

// Reads the children of `item` once (again with `reload`) and opens it.
void addChildren(QTreeWidgetItem *item, Database &db, const CategorySource &source, TreeMode mode, bool reload)
{
    if (reload)
        qDeleteAll(item->takeChildren());
    if (item->childCount() > 0)
        return;
    for (const CategoryNode &child : categoryChildren(db, source, nodeData(item), mode))
        item->addChild(makeItem(child));
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    item->setExpanded(true);
}

// Opening a node by its arrow reads its children as a click on it does. One per tree, replaced
// when the tree is filled again.
void readChildrenOnOpening(QTreeWidget *tree, Database &db, const CategorySource &source, TreeMode mode)
{
    const QString name = QStringLiteral("categoryOpener");
    delete tree->findChild<QObject *>(name, Qt::FindDirectChildrenOnly);
    auto *opener = new QObject(tree);
    opener->setObjectName(name);
    QObject::connect(tree, &QTreeWidget::itemExpanded, opener, [&db, source, mode](QTreeWidgetItem *item) {
        if (item->childCount() > 0)
            return;
        try {
            addChildren(item, db, source, mode, false);
        } catch (const std::exception &) {
            // The node stays empty; clicking it reads it again and reports what fails.
        }
    });
}

} // namespace

bool isTreeFilling(const QTreeWidget *tree)
{
    return tree->property(kFillingProperty).toBool();
}

QString nodeData(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void fillCategoryTree(QTreeWidget *tree, Database &db, const CategorySource &source, const QString &rootCaption,
                      TreeMode mode)
{
    // Read first: a database error leaves the tree as it was.
    const QList<CategoryNode> nodes = categoryTreeTopLevel(db, source, rootCaption, mode);
    tree->setProperty(kFillingProperty, true);
    tree->setUpdatesEnabled(false);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setRootIsDecorated(false);
    tree->setIndentation(19);
    tree->clear();
    for (const CategoryNode &node : nodes)
        tree->addTopLevelItem(makeItem(node));
    readChildrenOnOpening(tree, db, source, mode);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    root->setExpanded(true);
    tree->setUpdatesEnabled(true);
    // Selecting the root lets an editor's handler load its grid; handlers that test
    // isTreeFilling() (the reports) still ignore it.
    tree->setCurrentItem(root);
    tree->setProperty(kFillingProperty, false);
}

void expandCategory(QTreeWidget *tree, Database &db, const CategorySource &source, TreeMode mode, bool reload)
{
    if (QTreeWidgetItem *item = tree->currentItem())
        addChildren(item, db, source, mode, reload);
}
