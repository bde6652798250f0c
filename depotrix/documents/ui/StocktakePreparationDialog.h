#pragma once

#include "depotrix/documents/stocktake/PreparationList.h"

#include <QDialog>

#include <memory>

class DataGrid;
class DataModule;
class DialogGoodsChoosers;
class QLineEdit;

// "登记盘点准备表(仓库：name)": the preparation list of one warehouse, filled by scanning into the scan box,
// typing into the grid, a counting device's file or the Excel row import. The rules are
// PreparationList's; the dialog shows them.
class StocktakePreparationDialog : public QDialog {
    Q_OBJECT
public:
    StocktakePreparationDialog(DataModule &dm, const QString &warehouse, const QString &warehouseName,
                               QWidget *parent = nullptr);
    ~StocktakePreparationDialog() override;

    PreparationList &list() { return *m_list; }
    DataGrid *grid() const { return m_grid; }
    QLineEdit *scanBox() const { return m_scan; }
    QLineEdit *quantityBox() const { return m_quantity; }
    // "导入盘点机数据(&I)" after the file was chosen.
    void importDeviceFile(const QString &fileName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    class GoodsPort;
    int currentRow() const;
    void scanEntered();
    void quantityLeft();
    void pickGoods();
    void importRows();
    void exportRows();
    void printRows();
    void chooseDeviceFile();
    void showMissedGoods();

    DataModule &m_dm;
    std::unique_ptr<DialogGoodsChoosers> m_choosers;
    std::unique_ptr<GoodsPort> m_port;
    std::unique_ptr<PreparationList> m_list;
    DataGrid *m_grid = nullptr;
    QLineEdit *m_scan = nullptr;
    QLineEdit *m_quantity = nullptr;
    Decimal m_remembered;
};
