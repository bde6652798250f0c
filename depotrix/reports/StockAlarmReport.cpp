/*
 * Lists active goods whose stock, summed over the chosen warehouses, breaks their minimum or
 * maximum. A grouped subquery sums KC_KCDTB per goods code under the warehouse filter, and the
 * goods table is left-joined to it. The mode picks the limit test. Rows are read through
 * ResultColumns by name, the limits and stock become Decimals, and the difference CY is worked out
 * in code. The mode is kept so qualifier and printRequest name the limit of the last computation.
 */
#include "depotrix/reports/StockAlarmReport.h"

#include "depotrix/reports/ReportFields.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/session/LoginState.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr ReportColumn kColumns[] = {
    ReportColumn::text(col::SPBM, "商品编码", 12, 50), ReportColumn::text(col::SPTM, "商品条码", 13, 50),
    ReportColumn::text(col::SPMC, "商品名称", 20, 50), ReportColumn::text(col::SX01, "", 8, 50),
    ReportColumn::text(col::SX02, "", 8, 50),          ReportColumn::text(col::SX03, "", 8, 50),
    ReportColumn::text(col::SX04, "", 0, 50, false),   ReportColumn::text(col::JLDW, "单位", 4, 50),
    ReportColumn::number(col::MIN_KC, "最低库存"),     ReportColumn::number(col::MAX_KC, "最高库存"),
    ReportColumn::number(col::SL, "当前库存"),         ReportColumn::number("CY", "差异数量"),
    ReportColumn::text(col::HWBH, "货位编号", 10, 50),
};
constexpr int MIN_KC = columnIndex(kColumns, col::MIN_KC);
constexpr int MAX_KC = columnIndex(kColumns, col::MAX_KC);
constexpr int SL = columnIndex(kColumns, col::SL);
// CY is computed in code only; it is not in the select list or in kTexts, and it is never looked
// up through ResultColumns.
constexpr int CY = columnIndex(kColumns, "CY");
// Copied as the statement gives them.
constexpr int kTexts[] = {
    columnIndex(kColumns, col::SPBM), columnIndex(kColumns, col::SPTM), columnIndex(kColumns, col::SPMC),
    columnIndex(kColumns, col::SX01), columnIndex(kColumns, col::SX02), columnIndex(kColumns, col::SX03),
    columnIndex(kColumns, col::SX04), columnIndex(kColumns, col::JLDW), columnIndex(kColumns, col::HWBH),
};

// The sum is rounded to this scale in SQL, and toDecimal reads the limits and stock at the same
// scale.
constexpr int kQuantityScale = 4;

// SQLite sums binary floating values (1.1 + 2.2 = 3.3000000000000003): rounded to the column's scale,
// the sum compares with a limit as the exact decimals do.
QString exactSum(const QString &column)
{
    // For example, KCSL gives "round(sum(KCSL), 4)".
    return QStringLiteral("round(sum(%1), %2)").arg(column).arg(kQuantityScale);
}

} // namespace

StockAlarmReport::StockAlarmReport(Database &db, const LoginState &state)
    : Report(db, state, QStringLiteral("库存报警表"))
{
    defineFields();
}

QString StockAlarmReport::qualifier() const
{
    // Any mode other than BelowMinimum reads as 上限.
    return m_mode == StockAlarmMode::BelowMinimum ? QStringLiteral("下限") : QStringLiteral("上限");
}

void StockAlarmReport::defineFields()
{
    defineColumns(kColumns);
}

void StockAlarmReport::compute(const QString &warehouse, const QString &category, StockAlarmMode mode)
{
    // The mode is stored before the query runs, so qualifier follows this call even when the query
    // throws.
    m_mode = mode;
    // Cleared first: a failing query leaves an empty table rather than the old rows under the new
    // qualifier.
    m_table.clearRows();
    SqlStatement statement{
        QStringLiteral("select S.BM as SPBM, S.TM as SPTM, S.MC as SPMC, S.SX01, S.SX02, S.SX03, "
                       "S.SX04, S.JLDW, S.MIN_KC, S.MAX_KC, K.SL, S.HWBH from BM_SP S left join (select SPBM, %1 as SL "
                       "from KC_KCDTB where 1 = 1")
            .arg(exactSum(col::KCSL)),
        {}};
    // The warehouse filter sits inside the subquery, before its group by. It limits which stock
    // rows are summed, not which goods are listed; where 1 = 1 lets the fragment start with " and
    // ".
    appendFragment(statement, warehouseFilter(m_db.dialect(), m_state, warehouse, col::CKBM));
    // The left join keeps goods with no stock rows in the chosen warehouses, with K.SL null. Goods
    // without a category, or not flagged 'T', are left out.
    statement.sql += QStringLiteral(" group by SPBM) K on S.BM = K.SPBM where S.LB is not null and S.QY_FLAG = 'T'");
    appendFragment(statement, categoryColumnFilter(m_db.dialect(), category, QStringLiteral("S.LB")));
    // Below minimum needs a positive minimum and treats a null sum as under it, so minimum 10 with
    // no stock is listed. Above maximum compares a null sum to nothing, so goods without stock
    // never appear; a maximum of 0 turns the test off.
    statement.sql += mode == StockAlarmMode::BelowMinimum
                         ? QStringLiteral(" and S.MIN_KC > 0 and (S.MIN_KC > K.SL or K.SL is null)")
                         : QStringLiteral(" and S.MAX_KC > 0 and K.SL > S.MAX_KC");
    statement.sql += QStringLiteral(" order by S.LB, S.BM");
    QList<QVariantList> rows;
    QSqlQuery query = m_db.exec(statement.sql, statement.params);
    // Positions are found from the result's names (the SPBM, SPTM and SPMC aliases among them)
    // before any row is read.
    const ResultColumns at(query.record(), m_table);
    while (query.next()) {
        QVariantList row(m_table.fieldCount());
        at.copyTexts(query, kTexts, row);
        const QVariant minimumValue = query.value(at[MIN_KC]);
        const QVariant maximumValue = query.value(at[MAX_KC]);
        const QVariant stockValue = query.value(at[SL]);
        const Decimal minimum = toDecimal(minimumValue, kQuantityScale);
        const Decimal maximum = toDecimal(maximumValue, kQuantityScale);
        row[MIN_KC] = minimumValue.isNull() ? QVariant() : QVariant::fromValue(minimum);
        row[MAX_KC] = maximumValue.isNull() ? QVariant() : QVariant::fromValue(maximum);
        // Goods without stock rows leave the shown stock empty.
        const bool noStock = stockValue.isNull();
        const Decimal stock = toDecimal(stockValue, kQuantityScale);
        if (!noStock)
            row[SL] = QVariant::fromValue(stock);
        // Both differences are positive for listed rows: stock 3 against minimum 10 gives 7, and
        // stock 12 against maximum 10 gives 2.
        row[CY] = QVariant::fromValue(mode == StockAlarmMode::BelowMinimum ? minimum - stock : stock - maximum);
        rows.append(row);
    }
    // No display filter is given, so every row is shown.
    showRows(m_table, rows);
}

TablePrintRequest StockAlarmReport::printRequest() const
{
    TablePrintRequest print;
    // Before any compute, the qualifier reads 下限, from the member's initial mode.
    print.title = caption() + QStringLiteral("-") + qualifier();
    // The footer date comes from the server date in the login state, not the computer's clock.
    print.pageFooter = QStringLiteral("制表日期:") + dateText(m_state.serverDate);
    print.paperNumber = 9;
    print.landscape = true;
    return print;
}
