#pragma once

#include "depotrix/masterdata/ui/CategoryEditorForm.h"

// The warehouse tree (BM_CK) "仓库资料": sub-warehouses are edited below their parent like categories.
class WarehouseForm : public CategoryEditorForm {
    Q_OBJECT
public:
    WarehouseForm(Database &db, MessageSink &messages, QString inOutPath, QWidget *parent = nullptr);
};
