/*
 * Reads the query condition items of a report from GG_CXXM, keeping only those whose column passes
 * the shipped table catalogue, because that column becomes SQL. Reports offering their own result
 * fields get shared "PUBLIC" items matched by label and appended after their own items. Lookup
 * items get their choices from an inline list, or from a code table validated against the
 * catalogue whose active rows are read, with warehouses limited by the operator's rights. Both the
 * column check and the table check happen before any name reaches a statement.
 */
#include "depotrix/reports/conditions/ConditionItems.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/OperatorRights.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString kSharedKey = QStringLiteral("PUBLIC");

QList<ConditionItem> readItems(Database &db, const QString &reportKey, const QString &goodsWord)
{
    QList<ConditionItem> items;
    // Ordered by XH, so items keep the order in which the table lists them.
    QSqlQuery query = db.exec(QStringLiteral("select XM, LX, Z1, Z2, ZD from GG_CXXM where BB = ? order by XH"),
                              {reportKey});
    while (query.next()) {
        ConditionItem item{query.value(0).toString(), query.value(1).toString().trimmed(),
                           query.value(2).toString().trimmed(), query.value(3).toString(),
                           query.value(4).toString().trimmed()};
        // Every occurrence is replaced, after reading, so the label matching below sees the goods
        // word.
        item.label.replace(QStringLiteral("货品"), goodsWord);
        items << item;
    }
    return items;
}

const QSet<QString> &catalogueColumns()
{
    // Built once on first use, from every column of every shipped table. A column name valid for
    // any table therefore passes.
    static const QSet<QString> columns = [] {
        QSet<QString> names;
        for (const CatalogueTable &table : TableCatalogue::shipped().tables())
            for (const CatalogueColumn &column : table.columns)
                names.insert(column.name.toUpper());
        return names;
    }();
    return columns;
}

const CatalogueTable &codeTable(const QString &name)
{
    const CatalogueTable *table = TableCatalogue::shipped().table(name);
    const auto has = [table](const char *column) {
        for (const CatalogueColumn &c : table->columns)
            if (c.name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // The null check comes first, so has() never dereferences a missing table. A table must start
    // with BM_ and have BM, MC and QY_FLAG, since the query below selects and filters them.
    if (!table || !name.startsWith(QLatin1String("BM_"), Qt::CaseInsensitive) || !has(col::BM) || !has(col::MC)
        || !has(col::QY_FLAG))
        throw DbError(QStringLiteral("查询条件的代码表[%1]无效").arg(name));
    return *table;
}

bool hasLevel(const CatalogueTable &table)
{
    for (const CatalogueColumn &c : table.columns)
        if (c.name.compare(col::CC, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// One optional alias is allowed. "Z.CKBM" checks CKBM; "a.b.c", "sum(SL)" or an expression with
// spaces never match.
bool isCatalogueColumn(const QString &expression)
{
    static const QRegularExpression qualified(
        QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*)$"));
    const QRegularExpressionMatch match = qualified.match(expression);
    return match.hasMatch() && catalogueColumns().contains(match.captured(1).toUpper());
}

QList<ConditionItem> loadConditionItems(Database &db, const QString &reportKey, const QString &goodsWord)
{
    QList<ConditionItem> items;
    // Items with no catalogue column are dropped, including those with an empty ZD.
    for (const ConditionItem &item : readItems(db, reportKey, goodsWord))
        if (isCatalogueColumn(item.expression))
            items << item;
    return items;
}

QList<ConditionItem> matchSharedItems(Database &db, const QList<ReportField> &fields, const QString &goodsWord)
{
    const QList<ConditionItem> shared = readItems(db, kSharedKey, goodsWord);
    QList<ConditionItem> items;
    for (const ReportField &field : fields) {
        // Fields with an empty label are skipped, since any label contains the empty string.
        if (field.label == u"单位" || field.label.isEmpty())
            continue;
        for (const ConditionItem &candidate : shared) {
            if (!candidate.label.contains(field.label, Qt::CaseInsensitive))
                continue;
            ConditionItem item = candidate;
            item.label = field.label;
            if (item.expression.isEmpty())
                item.expression = field.name;
            if (isCatalogueColumn(item.expression))
                items << item;
            // Only the first containing candidate is tried. If its column fails the check, the
            // field gets no item rather than trying the next candidate.
            break;
        }
    }
    return items;
}

QList<ConditionItem> withSharedItemsFor(Database &db, const QList<ConditionItem> &items,
                                        const QList<ReportField> &fields, const QString &goodsWord)
{
    QList<ConditionItem> all = items;
    // With no fields, no query runs and the report's own items are returned unchanged.
    if (fields.isEmpty())
        return all;
    // A condition finds its item by label: a second item of the same label would never be reached.
    for (const ConditionItem &shared : matchSharedItems(db, fields, goodsWord))
        if (std::none_of(all.cbegin(), all.cend(),
                         [&shared](const ConditionItem &item) { return item.label == shared.label; }))
            all << shared;
    return all;
}

QList<ConditionChoice> parseInlineChoices(const QString &list)
{
    QList<ConditionChoice> choices;
    QString rest = list;
    qsizetype end = 0;
    // Only entries ended by ";" are taken. For "01-A;02-B;C", two choices result and "C" is
    // dropped.
    while ((end = rest.indexOf(u';')) >= 0) {
        const QString entry = rest.left(end);
        rest.remove(0, end + 1);
        // Splits at the first dash, so "A-B-C" gives code "A" and name "B-C".
        const qsizetype dash = entry.indexOf(u'-');
        if (dash < 0)
            choices << ConditionChoice{QString(), entry};
        else
            choices << ConditionChoice{entry.left(dash), entry.mid(dash + 1)};
    }
    return choices;
}

QList<ConditionChoice> conditionChoices(Database &db, const OperatorRights &state, const ConditionItem &item)
{
    // An inline list needs no database access and no table check.
    if (item.kind.compare(QLatin1String("Lookup1"), Qt::CaseInsensitive) == 0)
        return parseInlineChoices(item.list);
    const CatalogueTable &table = codeTable(item.table);
    // Only a Lookup4 item whose table has a CC column is shown as a tree; otherwise it is a flat
    // list.
    const bool tree = item.kind.compare(QLatin1String("Lookup4"), Qt::CaseInsensitive) == 0 && hasLevel(table);
    SqlStatement statement{
        QStringLiteral("select BM, MC%1 from %2 where QY_FLAG = 'T'")
            .arg(tree ? QStringLiteral(", CC") : QString(), db.dialect().quoteIdentifier(table.name)),
        {}};
    // Only the warehouse table is narrowed to the operator's rights.
    if (table.name.compare(tbl::BM_CK, Qt::CaseInsensitive) == 0) {
        const SqlCondition rights = warehouseRightFilter(state, col::BM);
        statement.sql += rights.sql;
        statement.params += rights.params;
    }
    statement.sql += QStringLiteral(" order by BM");
    QList<ConditionChoice> choices;
    QSqlQuery query = db.exec(statement.sql, statement.params);
    while (query.next()) {
        // Indents four blanks per CC level: level 2 gives eight blanks, and a negative level gives
        // none.
        const QString indent = tree ? QString(4 * qMax(0, query.value(2).toInt()), u' ') : QString();
        choices << ConditionChoice{query.value(0).toString(), indent + query.value(1).toString()};
    }
    return choices;
}
