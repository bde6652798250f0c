#pragma once

#include "depotrix/documents/stocktake/MissedGoods.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include <QDialog>

class DataGrid;
class DataModule;
class QComboBox;
class QLineEdit;

// "漏盘<货品>明细表": the stock rows of a warehouse that a stocktake, or the warehouse's preparation
// list, does not cover. Empty until "汇总[&H]"; read-only.
class MissedGoodsDialog : public QDialog {
    Q_OBJECT
public:
    MissedGoodsDialog(DataModule &dm, MissedGoodsSource source, QWidget *parent = nullptr);

    // "汇总[&H]" with the location and category boxes as they stand.
    void summarize();
    CachedDataSet &list() { return m_list; }
    QLineEdit *locationBox() const { return m_location; }

private:
    void exportList();
    void printList();

    DataModule &m_dm;
    MissedGoodsSource m_source;
    CachedDataSet m_list;
    CachedDataSet m_categories;
    DataGrid *m_grid = nullptr;
    QLineEdit *m_location = nullptr;
    QComboBox *m_category = nullptr;
};
