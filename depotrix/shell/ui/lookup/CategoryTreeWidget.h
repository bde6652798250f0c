#pragma once

#include "depotrix/shell/lookup/CategoryTree.h"

class Database;
class QTreeWidget;
class QTreeWidgetItem;

// Thin filling of a QTreeWidget from the category tree model. Each item keeps its node data in
// Qt::UserRole and its image indexes in Qt::UserRole + 1 / + 2.

// True while fillCategoryTree() rebuilds the tree: selection handlers ignore the changes it causes.
bool isTreeFilling(const QTreeWidget *tree);
QString nodeData(const QTreeWidgetItem *item);

// Rebuilds the first level, expands the root and selects it (the form's selection handler then
// loads its grid).
void fillCategoryTree(QTreeWidget *tree, Database &db, const CategorySource &source, const QString &rootCaption,
                      TreeMode mode);
// Adds the children of the current item once and expands it; `reload` drops them first (after the
// category grid was saved).
void expandCategory(QTreeWidget *tree, Database &db, const CategorySource &source, TreeMode mode, bool reload = false);
