#pragma once

#include "depotrix/masterdata/ui/CategoryEditorForm.h"

struct LoginState;

// The goods categories (BM_SPLB), captioned with the account set's word for goods ("货品类别").
class GoodsCategoryForm : public CategoryEditorForm {
    Q_OBJECT
public:
    GoodsCategoryForm(Database &db, const LoginState &state, MessageSink &messages, QWidget *parent = nullptr);
};
