#include "depotrix/accounts/transfer/TransferTableList.h"

#include "common/Database.h"

namespace TransferTableList {

void load(Database &db, CachedDataSet &list, const QString &goodsWord)
{
    if (list.fieldCount() == 0) {
        list.addField({.name = QStringLiteral("TableName"), .label = QStringLiteral("表名"), .readOnly = true});
        list.addField({.name = QStringLiteral("DisplayName"), .label = QStringLiteral("表说明"), .readOnly = true});
        list.addField({.name = QStringLiteral("IsType"), .visible = false});
        list.addField({.name = QStringLiteral("IsExecute"), .kind = FieldKind::Flag, .label = QStringLiteral("选中")});
    }
    // Tables known by name only are not in the account set.
    list.load(db, QStringLiteral("SELECT TableName, DisplayName, IsType, IsExecute FROM GG_TB_ZB WHERE IsUse = ? ORDER BY IsType, ID"),
              {QStringLiteral("T")});
    for (int row = 0; row < list.rowCount(); ++row) {
        list.setValue(row, QStringLiteral("DisplayName"),
                      list.text(row, QStringLiteral("DisplayName")).replace(QStringLiteral("货品"), goodsWord));
        list.setValue(row, QStringLiteral("IsExecute"), QStringLiteral("F"));
    }
}

void tickGroup(CachedDataSet &list, const QString &group, bool ticked)
{
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.text(row, QStringLiteral("IsType")).trimmed() == group)
            list.setValue(row, QStringLiteral("IsExecute"), ticked ? QStringLiteral("T") : QStringLiteral("F"));
}

QStringList ticked(const CachedDataSet &list)
{
    QStringList tables;
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.text(row, QStringLiteral("IsExecute")) == u"T")
            tables << list.text(row, QStringLiteral("TableName"));
    return tables;
}

} // namespace TransferTableList
