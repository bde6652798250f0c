#pragma once

#include "depotrix/reports/Report.h"
#include "depotrix/reports/RunningAccount.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/TablePrint.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

class Database;
struct LoginState;

// 入库记录 / 出库记录: the audited stock-in or stock-out lines of one goods item in one warehouse
// (that warehouse alone, no sub-warehouses; "%" every warehouse of the operator's rights), newest
// first, with a "合  计" row of the quantity and amount. The rows can be narrowed by partner name,
// which also hides the total row. Headless; the dialog shows table().
class GoodsRecord : public Report {
public:
    GoodsRecord(Database &db, const LoginState &state, AccountSide side, const QString &warehouse,
                const QString &goods);

    // "入库记录(仓库:<warehouse>  商品:<goods>)".
    QString caption(const QString &warehouseName, const QString &goodsName) const;
    // Throws DbError.
    void compute(const QDate &from, const QDate &to);
    // The rows whose partner name contains `text` (all rows, the total too, for an empty text).
    void filterByPartner(const QString &text);
    // The plain print, portrait on A4: the stock-in record is titled "入库记录" alone, the stock-out
    // record by the window's caption.
    TablePrintRequest printRequest(const QString &caption) const;
    // The workbook's title: "采购入库记录" or "出库记录".
    QString exportTitle() const;

private:
    AccountSide m_side;
    QString m_warehouse;
    QString m_goods;
    QList<QVariantList> m_rows;
};
