#pragma once

#include "depotrix/documents/ui/DocumentForm.h"

#include <memory>

class AssemblyDocument;
class DialogBatchChoices;
class GoodsHeaderPanel;

// 组装单: the product in the header, the components taken out of stock in the lines.
class AssemblyForm : public DocumentForm {
    Q_OBJECT
public:
    explicit AssemblyForm(DataModule &dm, QWidget *parent = nullptr);
    ~AssemblyForm() override;

    AssemblyDocument &assembly() { return *m_assembly; }
    GoodsHeaderPanel *panel() const { return m_panel; }

protected:
    bool runKindCommand(int command) override;
    // The header's product goods.
    QString pictureGoods() override;

private:
    void pickProduct();

    std::unique_ptr<DialogBatchChoices> m_batches;
    std::unique_ptr<AssemblyDocument> m_assembly;
    GoodsHeaderPanel *m_panel = nullptr;
};
