/*
 * Opens the per-goods reports as modal dialogs. openGoodsReport maps a report key to one of two
 * paths. The stock distribution first computes the summary current-stock report's distribution for
 * the goods, then shows it. The goods record dialog covers stock-ins or stock-outs. Each dialog
 * runs with exec() and is destroyed when it returns.
 */
#include "depotrix/reports/ui/GoodsReportLinks.h"

#include "depotrix/reports/CurrentStockReport.h"
#include "depotrix/reports/ui/GoodsRecordDialog.h"
#include "depotrix/reports/ui/StockSharesDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/values/WarehouseList.h"

#include "common/Guarded.h"

void showGoodsRecord(DataModule &dm, QWidget *parent, AccountSide side, const QString &warehouse,
                     const QString &warehouseName, const QString &goods, const QString &goodsName)
{
    GoodsRecordDialog dialog(dm, side, warehouse, warehouseName, goods, goodsName, parent);
    dialog.exec();
}

void showStockDistribution(DataModule &dm, QWidget *parent, const QString &goods, const QString &goodsName)
{
    QList<StockShare> shares;
    // When guarded returns false, the function returns before any dialog is built, so the
    // distribution dialog only appears with shares that were computed.
    if (!guarded(dm.messages(), QStringLiteral("查询"), [&] {
            shares =
                CurrentStockReport(dm.main(), dm.state(), dm.messages(), CurrentStockView::Summary).distribution(goods);
        }))
        return;
    const QString word = dm.state().goodsWord;
    StockSharesDialog dialog(StockSharesDialog::Kind::Distribution,
                             word + QStringLiteral("库存分布(") + word + u':' + goodsName + u')', shares, parent);
    dialog.exec();
}

void openGoodsReport(DataModule &dm, QWidget *parent, const QString &report, const QString &goods,
                     const QString &goodsName)
{
    // A key other than these three opens nothing. RKJL picks the stock-ins side and CKJL the
    // stock-outs side, both with allCode() shown as 全部.
    if (report == u"KCFB")
        showStockDistribution(dm, parent, goods, goodsName);
    else if (report == u"RKJL" || report == u"CKJL")
        showGoodsRecord(dm, parent, report == u"RKJL" ? AccountSide::StockIns : AccountSide::StockOuts, allCode(),
                        QStringLiteral("全部"), goods, goodsName);
}
