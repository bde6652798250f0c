/*
 * Builds the nodes of a category tree for the tree views and turns a selected node back into a row
 * filter. categoryTreeTopLevel first makes sure the source has a top-level category, then reads
 * the categories under "*" into a root node. In WithGroups mode it also adds groups for rows whose
 * category is missing, plus the two command nodes. categoryChildren reads one more level when a
 * node is opened. Each node carries its category code as data, which categoryCondition turns into
 * a prefix test on a category column.
 */
#include "depotrix/shell/lookup/CategoryTree.h"

#include "common/Database.h"

namespace {

const QString kEnabled = QStringLiteral("T");
const QString kUngroupedSuffix = QStringLiteral(".请归类");

CategoryNode categoryNode(const QString &code, const QString &name)
{
    // The text is code, a dot and the name, so code "0102" named "饮料" shows as "0102.饮料"; 3 and 4
    // are the image and selected-image indexes that each category node gets.
    return {code + u'.' + name, code, 3, 4, {}};
}

// WHERE clause and values selecting the categories below `parent` of the source.
SqlCondition levelCondition(const CategorySource &source, const QString &parent, bool enabledOnly)
{
    // Parameters are positional, so the partner kind is prepended together with its "LX = ?" and
    // the enabled flag is appended after "QY_FLAG = ?", keeping the values in placeholder order.
    SqlCondition where{QStringLiteral("FL = ?"), {parent}};
    if (source.isPartners()) {
        where.sql = QStringLiteral("LX = ? AND ") + where.sql;
        where.params.prepend(source.partnerKind);
    }
    if (enabledOnly) {
        where.sql += QStringLiteral(" AND QY_FLAG = ?");
        where.params << kEnabled;
    }
    return where;
}

void ensureFirstCategory(Database &db, const CategorySource &source)
{
    // Emptiness ignores the enabled flag: with every top-level category disabled the table is not
    // empty, and a second "01" would only fail or duplicate.
    const SqlCondition any = levelCondition(source, nodedata::kTopLevel, false);
    const QString table = db.dialect().quoteIdentifier(source.table);
    if (db.scalar(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + any.sql
                      + db.dialect().limitClause(1),
                  any.params)
            .isValid())
        return;
    // For partner kind 2 the first code is "201"; for goods categories and warehouses it is "01".
    const QString code = (source.isPartners() ? QString::number(source.partnerKind) : QString()) + QStringLiteral("01");
    if (source.isPartners())
        db.execMayFail(QStringLiteral("INSERT INTO ") + table
                           + QStringLiteral(" (BM, MC, FL, CC, LX, QY_FLAG) VALUES (?, ?, ?, 0, ?, ?)"),
                       {code, QStringLiteral("第一类"), nodedata::kTopLevel, source.partnerKind, kEnabled});
    else
        db.execMayFail(QStringLiteral("INSERT INTO ") + table
                           + QStringLiteral(" (BM, MC, FL, CC, QY_FLAG) VALUES (?, ?, ?, 0, ?)"),
                       {code, QStringLiteral("第一类"), nodedata::kTopLevel, kEnabled});
}

QList<CategoryNode> readLevel(Database &db, const CategorySource &source, const QString &parent, TreeMode mode)
{
    // Only the editor shows disabled categories; the other modes hide them and also ignore
    // disabled children when deciding whether a node can be opened.
    const bool enabledOnly = mode != TreeMode::Editor;
    const SqlCondition where = levelCondition(source, parent, enabledOnly);
    const QString table = db.dialect().quoteIdentifier(source.table);
    // Whether each category has children of its own, so the tree can offer to open it.
    QString below = QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" c WHERE c.FL = p.BM");
    QVariantList params;
    if (source.isPartners())
        below += QStringLiteral(" AND c.LX = p.LX");
    if (enabledOnly) {
        below += QStringLiteral(" AND c.QY_FLAG = ?");
        params << kEnabled;
    }
    // The subquery's enabled placeholder comes before the WHERE clause in the SQL text, so its
    // value must precede the values of the level condition.
    params += where.params;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT BM, MC, CASE WHEN EXISTS (") + below
                                 + QStringLiteral(") THEN 1 ELSE 0 END FROM ") + table + QStringLiteral(" p WHERE ")
                                 + where.sql + QStringLiteral(" ORDER BY BM"),
                             params);
    QList<CategoryNode> nodes;
    while (rows.next()) {
        nodes << categoryNode(rows.value(0).toString(), rows.value(1).toString());
        nodes.last().hasChildren = rows.value(2).toInt() == 1;
    }
    return nodes;
}

// Rows whose category code is empty or names no category: one node per code, so they can be found
// and filed again. An empty text counts as no category, like NULL.
QList<CategoryNode> uncategorisedGroups(Database &db, const CategorySource &source)
{
    QSqlQuery rows = source.isPartners()
                         ? db.exec(QStringLiteral(
                                       "SELECT DISTINCT LB FROM BM_WLDW WHERE DWLX = ? AND "
                                       "(LB IS NULL OR LB NOT IN (SELECT BM FROM BM_DWLB WHERE LX = ?)) ORDER BY LB"),
                                   {source.partnerKind, source.partnerKind})
                         : db.exec(QStringLiteral(
                             "SELECT DISTINCT LB FROM BM_SP WHERE LB IS NULL OR LB NOT IN (SELECT BM FROM BM_SPLB) "
                             "ORDER BY LB"));
    QList<CategoryNode> nodes;
    bool emptyGroupAdded = false;
    while (rows.next()) {
        const QString code = rows.value(0).toString();
        QString data = code;
        // NULL and the empty text are distinct rows of DISTINCT, but both read back as an empty
        // string, so only the first of them becomes the single uncategorised group.
        if (code.isEmpty()) {
            if (emptyGroupAdded)
                continue;
            emptyGroupAdded = true;
            data = nodedata::kUncategorised;
        } else if (code == nodedata::kAll) {
            data = nodedata::kPercentCategory;
        }
        nodes << CategoryNode{code + kUngroupedSuffix, data, 3, 4, {}};
    }
    return nodes;
}

} // namespace

QList<CategoryNode> categoryTreeTopLevel(Database &db, const CategorySource &source, const QString &rootCaption,
                                         TreeMode mode)
{
    ensureFirstCategory(db, source);
    // In the editor the root's data "*" matches the FL of the top-level categories; in the other
    // modes "%" makes selecting the root select all rows.
    CategoryNode root{rootCaption, mode == TreeMode::Editor ? nodedata::kTopLevel : nodedata::kAll, 0, 0, {}};
    root.children = readLevel(db, source, nodedata::kTopLevel, mode);
    QList<CategoryNode> topLevel;
    if (mode == TreeMode::WithGroups) {
        root.children += uncategorisedGroups(db, source);
        topLevel << root << CategoryNode{QStringLiteral("新增类别"), nodedata::kAddNew, 0, 0, {}}
                 << CategoryNode{QStringLiteral("刷新列表"), nodedata::kRefresh, 0, 0, {}};
    } else {
        topLevel << root;
    }
    return topLevel;
}

QList<CategoryNode> categoryChildren(Database &db, const CategorySource &source, const QString &parent, TreeMode mode)
{
    return readLevel(db, source, parent, mode);
}

SqlCondition categoryCondition(const SqlDialect &dialect, const QString &nodeData, const QString &column)
{
    const QString quoted = dialect.quoteIdentifier(column);
    // An empty or "%" node stands for every row, so no condition is added.
    if (nodeData.isEmpty() || nodeData == nodedata::kAll)
        return {};
    if (nodeData == nodedata::kUncategorised)
        return {quoted + QStringLiteral(" IS NULL OR ") + quoted + QStringLiteral(" = ''"), {}};
    // "%" used as a LIKE prefix would match every row, so the category "%" is compared for
    // equality instead.
    if (nodeData == nodedata::kPercentCategory)
        return {quoted + QStringLiteral(" = ?"), {nodedata::kAll}};
    // Example: node "0102" gives a starts-with pattern that matches the codes "0102" and "010203".
    return {dialect.likeExpression(quoted), {SqlDialect::startsWithPattern(nodeData)}};
}
