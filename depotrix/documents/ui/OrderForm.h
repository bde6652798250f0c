#pragma once

#include "depotrix/documents/orders/OrderHeaderDefaults.h"
#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/shell/data/CachedDataSet.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;

// 订货单 and 申购单: goods ordered from (asked to be bought from) a supplier, with what stock-ins have
// received of each line and what is still outstanding. The request is the order without the delivery
// date and the contract number.
class OrderForm : public DocumentForm {
    Q_OBJECT
public:
    OrderForm(DataModule &dm, DocumentKind kind, QWidget *parent = nullptr);
    ~OrderForm() override;

    // 参考[&K]: copies the lines of an order (request) or replenishment list chosen in the picker.
    void copyFromReference(DocumentKind source);
    CachedDataSet &history() { return m_history; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildOrderHeader();
    void buildHistory();
    void showOrderHeader();
    void showHistory();
    QLineEdit *addText(const QString &column, const QString &caption, int width);
    void setHeaderText(const QString &column, const QString &text);

    OrderHeaderDefaults m_defaults;
    CachedDataSet m_history;
    QString m_historyGoods;
    bool m_showingHeader = false;
    QList<QPair<QString, QLineEdit *>> m_texts;
    QDateEdit *m_deliveryDate = nullptr;
    QCheckBox *m_terminated = nullptr;
    QWidget *m_headerBox = nullptr;
};
