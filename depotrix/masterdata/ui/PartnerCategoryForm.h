#pragma once

#include "depotrix/masterdata/ui/CategoryEditorForm.h"

class QTabBar;

// "往来单位类别": one category tree per partner kind, chosen by the tabs "供货商类别", "客户类别",
// "内设机构类别".
class PartnerCategoryForm : public CategoryEditorForm {
    Q_OBJECT
public:
    PartnerCategoryForm(Database &db, MessageSink &messages, QString inOutPath, QWidget *parent = nullptr);

    QTabBar *tabs() const { return m_tabs; }

private:
    QTabBar *m_tabs = nullptr;
};
