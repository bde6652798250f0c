/*
 * Sums the audited transfers in a day range per goods item, between a source and a target
 * warehouse, optionally within a goods category. compute validates the request, then builds one
 * grouped SQL statement from filter fragments and copies each result row into the table's field
 * order. Quantity and amount are summed into a "合  计" row appended last. The last request is kept,
 * so the print header and template variables describe the table that was computed.
 */
#include "depotrix/reports/TransferDetailReport.h"

#include "depotrix/reports/PeriodReportTexts.h"
#include "depotrix/reports/ReportFields.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/values/WarehouseList.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The first four columns have empty labels here.
constexpr ReportColumn kColumns[] = {
    ReportColumn::text(col::SPBM, "", 12, 30),   ReportColumn::text(col::SPMC, "", 20, 30),
    ReportColumn::text(col::SX01, "", 8, 30),    ReportColumn::text(col::SX02, "", 8, 30),
    ReportColumn::text(col::JLDW, "单位", 4, 4), ReportColumn::number("DBSL", "调拨数量"),
    ReportColumn::number("DBJE", "调拨金额"),
};
constexpr int DBSL = columnIndex(kColumns, "DBSL");
// The text fields copied straight from the result columns of the same names.
constexpr int DBJE = columnIndex(kColumns, "DBJE");
// Copied as the statement gives them.
constexpr int kTexts[] = {columnIndex(kColumns, col::SPBM), columnIndex(kColumns, col::SPMC),
                          columnIndex(kColumns, col::SX01), columnIndex(kColumns, col::SX02),
                          columnIndex(kColumns, col::JLDW)};

// Quantities are read to 4 decimals and amounts to 2 before being tested for zero and summed.
constexpr int kQuantityScale = 4;
constexpr int kAmountScale = 2;

} // namespace

TransferDetailReport::TransferDetailReport(Database &db, const LoginState &state)
    : Report(db, state, QStringLiteral("调拨明细表"))
{
    // The columns must exist before compute fills rows.
    defineFields();
}

void TransferDetailReport::defineFields()
{
    defineColumns(kColumns);
    // A transfer's amount is the goods' cost.
    applyCostHiding(m_table, m_state, QStringLiteral("[DBJE]"));
}

bool TransferDetailReport::compute(const TransferDetailRequest &request, MessageSink &messages)
{
    // Stored and cleared before any check, so a refused or failing run leaves an empty table under
    // the new request.
    m_request = request;
    m_table.clearRows();
    // At least one side must name a warehouse; both on 全部 is refused before any query.
    if (request.source == allCode() && request.target == allCode()) {
        messages.warn(QStringLiteral("请选择[调出仓库]或[调入仓库]！"), kNoticeCaption);
        return false;
    }
    const SqlDialect &dialect = m_db.dialect();
    // Inner joins with BM_SP mean a transfer line whose code is missing from the goods table is
    // not counted. Only headers with SH set are included.
    SqlStatement statement{
        QStringLiteral("select S.BM as SPBM, S.MC as SPMC, S.SX01, S.SX02, S.JLDW, sum(M.SL) as DBSL, "
                       "sum(M.JE) as DBJE "
                       "from DBD_ZB Z join DBD_MX M on Z.ID = M.ID join BM_SP S on M.SPBM = S.BM "
                       "where ")
            + flagOnCondition(QStringLiteral("Z.SH")),
        {}};
    appendFragment(statement, dayRangeFilter(QStringLiteral("Z.RQ"), request.from, request.to));
    // Each side on 全部 is narrowed by warehouseFilter using the operator's rights.
    appendFragment(statement, warehouseFilter(dialect, m_state, request.source, QStringLiteral("Z.DCCKBM")));
    appendFragment(statement, warehouseFilter(dialect, m_state, request.target, QStringLiteral("Z.DRCKBM")));
    appendFragment(statement, categoryColumnFilter(dialect, request.category, QStringLiteral("S.LB")));
    // Ordered by code so the rows come the same way on every engine.
    statement.sql += QStringLiteral(" group by S.BM, S.MC, S.SX01, S.SX02, S.JLDW order by S.BM");
    ColumnSums sums(m_table, {QStringLiteral("DBSL"), QStringLiteral("DBJE")});
    QList<QVariantList> rows;
    QSqlQuery query = m_db.exec(statement.sql, statement.params);
    // Maps each table field to its column in the result set, so at[DBSL] is the query column
    // holding DBSL.
    const ResultColumns at(query.record(), m_table);
    while (query.next()) {
        // Sized to every field of the table, so fields the query does not fill stay empty.
        QVariantList row(m_table.fieldCount());
        at.copyTexts(query, kTexts, row);
        const Decimal quantity = toDecimal(query.value(at[DBSL]), kQuantityScale);
        const Decimal amount = toDecimal(query.value(at[DBJE]), kAmountScale);
        // A zero sum leaves the cell empty instead of showing 0.
        if (!quantity.isZero())
            row[DBSL] = QVariant::fromValue(quantity);
        if (!amount.isZero())
            row[DBJE] = QVariant::fromValue(amount);
        // Added to the sums before the row is stored; the total therefore covers every row shown.
        sums.addRow(row);
        rows << row;
    }
    // The total row is appended after the ordered rows, so it stays last.
    rows << sums.totalRow(col::SPMC);
    showRows(m_table, rows);
    return true;
}

TemplateVariables TransferDetailReport::templateVariables() const
{
    return periodVariables(dateText(m_request.from), dateText(m_request.to))
           << TemplateVariable{QStringLiteral("调出仓库"), m_request.sourceText}
           << TemplateVariable{QStringLiteral("调入仓库"), m_request.targetText};
}

TablePrintRequest TransferDetailReport::printRequest() const
{
    // The header shows the day range of the last request, and the footer shows the server date.
    TablePrintRequest print;
    print.title = caption();
    print.pageHeader = QStringLiteral("日期范围:") + dateText(m_request.from) + QStringLiteral("至")
                       + dateText(m_request.to);
    print.pageFooter = QStringLiteral("制表日期：") + dateText(m_state.serverDate);
    print.paperNumber = 9;
    print.titleAlignment = 0;
    print.headerAlignment = 0;
    return print;
}
