/*
 * The warehouse tree editor: a CategoryEditorForm over CategoryKind::warehouses() titled "仓库资料".
 */
#include "depotrix/masterdata/ui/WarehouseForm.h"

WarehouseForm::WarehouseForm(Database &db, MessageSink &messages, QString inOutPath, QWidget *parent)
    : CategoryEditorForm(db, messages, CategoryKind::warehouses(), QStringLiteral("仓库资料"), std::move(inOutPath),
                         parent)
{
    setObjectName(QStringLiteral("FormZL_CK"));
}
