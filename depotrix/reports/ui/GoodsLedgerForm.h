#pragma once

#include "depotrix/reports/GoodsLedger.h"
#include "depotrix/reports/LedgerCorrections.h"
#include "depotrix/reports/ui/ReportForm.h"

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;

// 进出流水帐: the frame with a goods search, the goods found (at most 50, in code order) and the
// batches of the chosen goods; 更新库存 and 重摊成本 write through the ledger's corrections.
class GoodsLedgerForm : public ReportForm {
    Q_OBJECT
public:
    // Opens a document by its kind title ("入库单") and number.
    using DocumentOpener = std::function<void(const QString &kind, const QString &number)>;

    explicit GoodsLedgerForm(DataModule &dm, QWidget *parent = nullptr);
    void setDocumentOpener(DocumentOpener opener) { m_opener = std::move(opener); }
    // Opens the document of a ledger row; the opening and total rows have none.
    void openRow(int row);
    GoodsLedger &ledger() { return *m_ledger; }
    QLineEdit *goodsSearch() const { return m_search; }
    QComboBox *goodsChoice() const { return m_goods; }
    QComboBox *batchChoice() const { return m_batch; }

    // Another report's row: the ledger of exactly that goods code, in the row's warehouse ("%" keeps
    // the ledger's own choice), computed at once.
    void openGoods(const QString &code, const QString &warehouse);

public slots:
    void searchGoods();
    void updateStock();
    void reapportionCost();

protected:
    void computeReport(const PeriodStockRequest &request) override;
    void clearResult() override { m_ledger->clear(); }
    TablePrintRequest printRequest() const override { return m_ledger->printRequest(); }

private:
    GoodsLedgerForm(DataModule &dm, std::unique_ptr<GoodsLedger> ledger, QWidget *parent);
    void fillBatches();

    DataModule &m_dm;
    DocumentOpener m_opener;
    std::unique_ptr<GoodsLedger> m_ledger;
    LedgerCorrections m_corrections;
    QLineEdit *m_search = nullptr;
    QComboBox *m_goods = nullptr;
    QComboBox *m_batch = nullptr;
};
