#pragma once

#include "depotrix/documents/ui/DocumentForm.h"

class GoodsHeaderPanel;
class SplitDocument;

// 拆零单: the source goods in the header, the result lines built from its split definition.
class SplitForm : public DocumentForm {
    Q_OBJECT
public:
    explicit SplitForm(DataModule &dm, QWidget *parent = nullptr);

    SplitDocument &split() { return *m_split; }
    GoodsHeaderPanel *panel() const { return m_panel; }

protected:
    bool runKindCommand(int command) override;
    // The header's source goods.
    QString pictureGoods() override;

private:
    void pickSource();

    SplitDocument *m_split; // the session's
    GoodsHeaderPanel *m_panel = nullptr;
};
