#pragma once

#include "depotrix/documents/stocktake/StocktakeRules.h"
#include "depotrix/documents/ui/DocumentForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// 盘点单: the book and counted quantities of one warehouse's goods; auditing posts the differences of
// the selected lines. Lines come from the preparation list (way one) or the book stock (way two).
class StocktakeForm : public DocumentForm {
    Q_OBJECT
public:
    explicit StocktakeForm(DataModule &dm, QWidget *parent = nullptr);
    ~StocktakeForm() override;

    StocktakeRules &rules() { return *m_rules; }
    // "[审核通过]时先验证[帐面数量]是否变化".
    QCheckBox *bookCheckBox() const { return m_verify; }
    // The totals of the selected lines as the form shows them.
    QString selectedTotalsText() const;

protected:
    bool runKindCommand(int command) override;
    int pickerCommand(const QString &field) const override;
    bool searchTakesCount() override;

private:
    QWidget *buildPanel();
    void showTotals();
    void openPreparation();
    void generateFromStock();
    void showMissedGoods();

    StocktakeRules *m_rules; // the session's
    CachedDataSet m_categories;
    QCheckBox *m_verify = nullptr;
    QCheckBox *m_nonPositive = nullptr;
    QLineEdit *m_location = nullptr;
    QComboBox *m_category = nullptr;
    QLabel *m_totals = nullptr;
};
