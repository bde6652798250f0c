#pragma once

#include "depotrix/documents/opening/OpeningStockNumbers.h"
#include "depotrix/documents/ui/DocumentForm.h"

class QComboBox;

// 期初库存单: the stock one warehouse starts with. Its number box is a list of the stored numbers;
// picking one opens it, typing a new one starts a document under it.
class OpeningStockForm : public DocumentForm {
    Q_OBJECT
public:
    explicit OpeningStockForm(DataModule &dm, QWidget *parent = nullptr);

    QComboBox *numberList() const { return m_list; }

protected:
    // Its batch key shows the line's goods picture and its picture key finds a line.
    bool runKindCommand(int command) override;

private:
    void showNumbers();

    OpeningStockNumbers m_numbers;
    QComboBox *m_list = nullptr;
};
