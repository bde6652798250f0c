#pragma once

#include "depotrix/documents/transfer/TransferRules.h"
#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/shell/data/CachedDataSet.h"

class QComboBox;

// 调拨单: goods moved from a source warehouse to a target warehouse at the source's cost, batch goods
// first in first out; the audit takes every line out of the one and into the other.
class TransferForm : public DocumentForm {
    Q_OBJECT
public:
    explicit TransferForm(DataModule &dm, QWidget *parent = nullptr);

    TransferRules &rules() { return *m_rules; }
    // 全部调拨(&V) with the category box's choice.
    void transferAll();
    // 参考[&K]: copies the lines of a stock-in or another transfer chosen in the reference picker.
    void copyFromReference(DocumentKind source);

protected:
    bool runKindCommand(int command) override;
    PrintVariables kindPrintVariables(const PrintRowSource &lines, int allRows) override;

private:
    QComboBox *warehouseBox(const QString &name, const QString &column);
    void showWarehouses();

    TransferRules *m_rules; // the session's
    CachedDataSet m_categories;
    QComboBox *m_source = nullptr;
    QComboBox *m_target = nullptr;
    QComboBox *m_category = nullptr;
};
