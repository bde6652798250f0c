#pragma once

#include "depotrix/documents/stockout/StockOutRules.h"
#include "depotrix/documents/ui/DocumentForm.h"

#include <memory>

// 出库单: goods issued from one warehouse to a customer, taken out of its stock at cost, batch goods
// first in first out.
class StockOutForm : public DocumentForm {
    Q_OBJECT
public:
    explicit StockOutForm(DataModule &dm, QWidget *parent = nullptr);
    ~StockOutForm() override;

protected:
    bool runKindCommand(int command) override;

private:
    class BatchPicker;
    std::unique_ptr<BatchPicker> m_batchPicker;
    std::unique_ptr<StockOutRules> m_rules;
};
