#pragma once

#include "depotrix/documents/stockout/StockOutRules.h"
#include "depotrix/documents/ui/DocumentForm.h"

// 出库单: goods issued from one warehouse to a customer, taken out of its stock at cost, batch goods
// first in first out.
class StockOutForm : public DocumentForm {
    Q_OBJECT
public:
    explicit StockOutForm(DataModule &dm, QWidget *parent = nullptr);

    // 参考[&K]: copies the lines of a stock-in (unchanged) or of another stock-out (split over this
    // warehouse's stock) chosen in the reference picker.
    void copyFromReference(DocumentKind source);

protected:
    bool runKindCommand(int command) override;
    int pickerCommand(const QString &field) const override;
    int pickGoodsIntoLines(int row) override;
    PrintVariables kindPrintVariables(const PrintRowSource &lines, int allRows) override;

private:
    StockOutRules *m_rules; // the session's
};
