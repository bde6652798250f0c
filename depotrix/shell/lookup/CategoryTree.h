#pragma once

#include "common/SqlCondition.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include <QList>
#include <QString>

class Database;
class SqlDialect;

// What the forms read back from a selected tree node.
namespace nodedata {
inline const QString kAll = QStringLiteral("%");              // root of a tree that lists rows
inline const QString kTopLevel = QStringLiteral("*");         // root of a category editor: its children have FL "*"
inline const QString kUncategorised = QStringLiteral("??");   // rows whose category is empty
inline const QString kPercentCategory = QStringLiteral("@@"); // rows whose category is the text "%"
inline const QString kAddNew = QStringLiteral("AddNewCode");
inline const QString kRefresh = QStringLiteral("RefreshTreeView");
} // namespace nodedata

enum class TreeMode {
    Editor = 0,     // every category, root "*": category and warehouse editors
    WithGroups = 1, // enabled categories, groups of rows without a valid category, two commands
    Enabled = 2,    // enabled categories only: pickers and reports
};

// The tree of goods categories (BM_SPLB), warehouses (BM_CK) or partner categories of one kind
// (BM_DWLB with LX = kind, partners in BM_WLDW).
struct CategorySource {
    QString table;
    int partnerKind = 0; // 1 supplier, 2 customer, 3 internal unit; only for BM_DWLB

    static CategorySource goodsCategories() { return {tbl::BM_SPLB}; }
    static CategorySource warehouses() { return {tbl::BM_CK}; }
    static CategorySource partnerCategories(int kind) { return {tbl::BM_DWLB, kind}; }
    bool isPartners() const { return partnerKind > 0; }
};

struct CategoryNode {
    QString text;
    QString data;
    int image = 0;
    int selectedImage = 0;
    QList<CategoryNode> children;
    // Categories below it exist (shown in this mode) though `children` is not read yet: the tree
    // shows the node as expandable and reads them when it is opened.
    bool hasChildren = false;
};

// The first level: the root (holding the top-level categories and, in WithGroups mode, the groups
// of uncategorised rows), then in WithGroups mode the commands "新增类别" and "刷新列表". A kind or
// table without any top-level category first gets "01" "第一类" (partners: kind + "01").
QList<CategoryNode> categoryTreeTopLevel(Database &db, const CategorySource &source, const QString &rootCaption,
                                         TreeMode mode);
// The categories directly below `parent`.
QList<CategoryNode> categoryChildren(Database &db, const CategorySource &source, const QString &parent, TreeMode mode);

// The condition on a category column for the rows a selected node stands for; empty for "all".
// Categories are prefixes, since a child's code begins with its parent's.
SqlCondition categoryCondition(const SqlDialect &dialect, const QString &nodeData, const QString &column = col::LB);
