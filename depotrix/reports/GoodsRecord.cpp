/*
 * Lists one goods item's lines from audited stock-in or stock-out documents over a date range,
 * newest first, and adds a total row of quantity and amount. The lines come either from one
 * warehouse or from every warehouse the operator's rights allow. The constructor fixes the columns
 * and compute fills m_rows. filterByPartner copies the matching rows from m_rows into the shown
 * table, so it shows nothing useful before compute has run. The caption, print and export titles
 * depend only on the side.
 */
#include "depotrix/reports/GoodsRecord.h"

#include "depotrix/reports/ReportFields.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The order here is the table's field order. The index constants below are derived from it, so
// reordering entries moves them along.
constexpr ReportColumn kColumns[] = {
    ReportColumn::date(col::RQ, "单据日期", 10),
    ReportColumn::text(col::ID, "单据号码", 16, 16),
    ReportColumn::text(col::DWMC, "往来单位", 20, 50),
    ReportColumn::number(col::SL, "数量"),
    ReportColumn::number(col::DJ, "单价"),
    ReportColumn::number(col::JE, "金额"),
    ReportColumn::text(col::JBRMC, "经办人", 8, 10),
    ReportColumn::text(col::BZ, "备注", 30, 250),
};
constexpr int RQ = columnIndex(kColumns, col::RQ);
constexpr int DWMC = columnIndex(kColumns, col::DWMC);
constexpr int SL = columnIndex(kColumns, col::SL);
constexpr int JE = columnIndex(kColumns, col::JE);
// These text fields are copied straight from the query by copyTexts. The date and the three
// numbers are converted separately in the loop.
constexpr int kTexts[] = {columnIndex(kColumns, col::ID), DWMC, columnIndex(kColumns, col::JBRMC),
                          columnIndex(kColumns, col::BZ)};
constexpr int kNumbers[] = {SL, columnIndex(kColumns, col::DJ), JE};

} // namespace

GoodsRecord::GoodsRecord(Database &db, const LoginState &state, AccountSide side, const QString &warehouse,
                         const QString &goods)
    : Report(db, state), m_side(side), m_warehouse(warehouse), m_goods(goods)
{
    defineColumns(kColumns);
    applyCostHiding(m_table, m_state);
}

QString GoodsRecord::caption(const QString &warehouseName, const QString &goodsName) const
{
    return (m_side == AccountSide::StockIns ? QStringLiteral("入库记录") : QStringLiteral("出库记录"))
           + QStringLiteral("(仓库:") + warehouseName + QStringLiteral("  商品:") + goodsName + u')';
}

void GoodsRecord::compute(const QDate &from, const QDate &to)
{
    // %1 picks the RKD or CKD header and line tables by side, and %2 keeps only headers whose SH
    // flag is on. The goods code is bound first, so every fragment appended later must bind its
    // parameters after it.
    SqlStatement statement{QStringLiteral("select Z.RQ, Z.ID, Z.DWMC, M.SL, M.DJ, M.JE, Z.JBRMC, Z.BZ from %1_ZB Z "
                                          "join %1_MX M on Z.ID = M.ID where %2 and M.SPBM = ?")
                               .arg(m_side == AccountSide::StockIns ? QStringLiteral("RKD") : QStringLiteral("CKD"),
                                    flagOnCondition(QStringLiteral("Z.SH"))),
                           {m_goods}};
    // One warehouse means that one alone; all of them means all the operator may see.
    if (m_warehouse == allCode())
        appendFragment(statement, warehouseRightFilter(m_state, QStringLiteral("Z.CKBM")));
    else
        appendFragment(statement, {QStringLiteral(" and Z.CKBM = ?"), {m_warehouse}});
    appendFragment(statement, dayRangeFilter(QStringLiteral("Z.RQ"), from, to));
    // M.XH keeps the lines of one document in their own order after the date and number, which
    // both sort descending.
    statement.sql += QStringLiteral(" order by Z.RQ desc, Z.ID desc, M.XH");
    m_rows.clear();
    // Only SL and JE are totalled; the unit price DJ gets no sum.
    ColumnSums sums(m_table, {col::SL, col::JE});
    QSqlQuery query = m_db.exec(statement.sql, statement.params);
    // Maps each table field to its column in the result, so at[f] reads the query column that
    // feeds field f.
    const ResultColumns at(query.record(), m_table);
    while (query.next()) {
        QVariantList row(m_table.fieldCount());
        // RQ is read as a date-time and only its date part is kept.
        row[RQ] = toDateTime(query.value(at[RQ])).date();
        at.copyTexts(query, kTexts, row);
        for (int f : kNumbers)
            row[f] = QVariant::fromValue(toDecimal(query.value(at[f])));
        sums.addRow(row);
        m_rows << row;
    }
    QVariantList total = sums.totalRow(col::ID);
    // The sums show as numbers, zero included.
    for (int f : {SL, JE})
        if (total[f].isNull() || !total[f].isValid())
            total[f] = QVariant::fromValue(Decimal());
    // The total goes after every document line. With a non-empty filter text it stays shown only
    // if its own DWMC cell contains the text.
    m_rows << total;
    // An empty text matches every row, so the whole result, total included, is shown first.
    filterByPartner(QString());
}

void GoodsRecord::filterByPartner(const QString &text)
{
    // Each call tests m_rows, not the rows already shown, so a new text filters the full result
    // afresh rather than narrowing the previous selection.
    showRows(m_table, m_rows, [&text](const QVariantList &row) {
        return text.isEmpty() || row[DWMC].toString().contains(text, Qt::CaseInsensitive);
    });
}

TablePrintRequest GoodsRecord::printRequest(const QString &caption) const
{
    TablePrintRequest print;
    print.title = m_side == AccountSide::StockIns ? QStringLiteral("入库记录") : caption;
    print.pageFooter = QStringLiteral("制表日期：") + dateText(m_state.serverDate);
    print.paperNumber = 9;
    print.landscape = false;
    print.titleAlignment = 0;
    print.headerAlignment = 0;
    return print;
}

QString GoodsRecord::exportTitle() const
{
    return m_side == AccountSide::StockIns ? QStringLiteral("采购入库记录") : QStringLiteral("出库记录");
}
