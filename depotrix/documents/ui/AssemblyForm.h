#pragma once

#include "depotrix/documents/ui/DocumentForm.h"

class AssemblyDocument;
class GoodsHeaderPanel;

// 组装单: the product in the header, the components taken out of stock in the lines.
class AssemblyForm : public DocumentForm {
    Q_OBJECT
public:
    explicit AssemblyForm(DataModule &dm, QWidget *parent = nullptr);

    AssemblyDocument &assembly() { return *m_assembly; }
    GoodsHeaderPanel *panel() const { return m_panel; }

protected:
    bool runKindCommand(int command) override;
    // The header's product goods.
    QString pictureGoods() override;

private:
    void pickProduct();

    AssemblyDocument *m_assembly; // the session's
    GoodsHeaderPanel *m_panel = nullptr;
};
