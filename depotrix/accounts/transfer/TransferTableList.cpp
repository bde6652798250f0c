/*
 * Fills a cached list with the account set's in-use catalogue tables for the transfer dialog, then
 * lets the caller tick whole groups and read back the ticked table names. load must run before the
 * other two. It adds the fields only the first time and reloads the rows on every call, clearing
 * every tick. tickGroup and ticked only read and write the list's own values and never touch the
 * database.
 */
#include "depotrix/accounts/transfer/TransferTableList.h"
#include "depotrix/accounts/transfer/TableFiles.h"

#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Database.h"

namespace TransferTableList {

namespace {

// Name of a display-only field (stored = false): load fills it row by row, because the query does
// not return it.
const QString kImportedBy = QStringLiteral("ImportedBy");

} // namespace

void load(Database &db, CachedDataSet &list, const QString &goodsWord)
{
    // Fields are added only when the list has none, so a second load into the same list does not
    // add them twice.
    if (list.fieldCount() == 0) {
        list.addField({.name = col::TableName, .label = QStringLiteral("表名"), .readOnly = true});
        list.addField({.name = col::DisplayName, .label = QStringLiteral("表说明"), .readOnly = true});
        list.addField({.name = col::IsType, .visible = false});
        list.addField({.name = col::IsExecute, .kind = FieldKind::Flag, .label = QStringLiteral("选中")});
        list.addField({.name = kImportedBy, .label = QStringLiteral("导入"), .readOnly = true, .stored = false});
    }
    // Tables known by name only are not in the account set.
    list.load(db,
              QStringLiteral(
                  "SELECT TableName, DisplayName, IsType, IsExecute FROM GG_TB_ZB WHERE IsUse = ? ORDER BY IsType, ID"),
              {QStringLiteral("T")});
    // The loaded values are rewritten here: the goods word replaces "货品" in the description, and
    // the tick is set to "F" whatever the catalogue's IsExecute holds.
    for (int row = 0; row < list.rowCount(); ++row) {
        list.setValue(row, col::DisplayName,
                      list.text(row, col::DisplayName).replace(QStringLiteral("货品"), goodsWord));
        list.setValue(row, col::IsExecute, QStringLiteral("F"));
        if (onlyAdministratorImports(list.text(row, col::TableName)))
            list.setValue(row, kImportedBy, QStringLiteral("仅管理员"));
    }
}

void tickGroup(CachedDataSet &list, const QString &group, bool ticked)
{
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.text(row, col::IsType).trimmed() == group)
            list.setValue(row, col::IsExecute, ticked ? QStringLiteral("T") : QStringLiteral("F"));
}

QStringList ticked(const CachedDataSet &list)
{
    QStringList tables;
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.text(row, col::IsExecute) == u"T")
            tables << list.text(row, col::TableName);
    return tables;
}

} // namespace TransferTableList
