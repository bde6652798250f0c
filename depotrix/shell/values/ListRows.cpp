/*
 * Adds rows that exist only for display to the cached lists behind choice boxes: a whole-list "%"
 * choice, indented tree names, and the logged-in administrator among the employees. appendCodeRow
 * builds each such row with only BM and MC set.
 */
#include "depotrix/shell/values/ListRows.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/values/WarehouseList.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/OperatorRights.h"

namespace {

void appendCodeRow(CachedDataSet &list, const QString &code, const QString &name)
{
    // Every other field of the appended row stays a null QVariant.
    QVariantList values(list.fieldCount());
    values[list.fieldIndex(col::BM)] = code;
    values[list.fieldIndex(col::MC)] = name;
    list.appendTransientRow(values);
}

} // namespace

void addWholeListRow(CachedDataSet &list, const QString &mode)
{
    if (mode != QLatin1String("ALL"))
        return;
    appendCodeRow(list, QStringLiteral("%"), QStringLiteral("全部"));
    // After the append, the list is sorted again, so the new row takes its place by code instead
    // of staying at the end.
    list.sort(list.fieldIndex(col::BM), Qt::AscendingOrder);
}

void indentTreeNames(CachedDataSet &tree, const QString &mode)
{
    const int name = tree.fieldIndex(col::MC);
    const int level = tree.fieldIndex(col::CC);
    // The indented names exist only to be shown; none of them may reach the table.
    DataField shownOnly = tree.field(name);
    shownOnly.stored = false;
    tree.updateField(name, shownOnly);
    for (int row = 0; row < tree.rowCount(); ++row)
        tree.setValue(row, name, indentedName(tree.value(row, name).toString(), tree.value(row, level).toInt()));
    // The whole-list row is added after the indenting, so its name "全部" is not indented.
    addWholeListRow(tree, mode);
}

void addAdministratorRow(CachedDataSet &employees, const OperatorRights &state)
{
    if (state.isAdministrator())
        appendCodeRow(employees, state.currentUserCode, state.currentUserName);
}
