#pragma once

#include "depotrix/masterdata/GoodsChoosers.h"

class DataModule;
class QWidget;

// The goods dialogs of the program, each shown modally over `parent` for one call.
//
//     DialogGoodsChoosers choosers(dm, form);
//     QStringList list{warehouse, "0"};
//     if (choosers.chooseGoodsWithStock(list)) line.setGoods(list.first());
class DialogGoodsChoosers : public GoodsChoosers {
public:
    DialogGoodsChoosers(DataModule &dm, QWidget *parent);

    bool chooseGoods(QStringList &list) override;
    bool chooseGoodsWithStock(QStringList &list) override;
    bool showGoodsMatches(CachedDataSet &matches, int &row) override;
    void showSearchGoods(CachedDataSet &lines, int &currentLine, bool stocktake) override;

private:
    DataModule &m_dm;
    QWidget *m_parent;
};
