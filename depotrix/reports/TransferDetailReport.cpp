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

namespace {

enum Field { SPBM, SPMC, SX01, SX02, JLDW, DBSL, DBJE, FieldCount };

constexpr int kQuantityScale = 4;
constexpr int kAmountScale = 2;

} // namespace

TransferDetailReport::TransferDetailReport(Database &db, const LoginState &state) : m_db(db), m_state(state)
{
    defineFields();
}

QString TransferDetailReport::caption() const
{
    return m_state.goodsWord + QStringLiteral("调拨明细表");
}

void TransferDetailReport::defineFields()
{
    const ReportFields fields(m_table);
    fields.text(col::SPBM, QString(), 12, 30);
    fields.text(col::SPMC, QString(), 20, 30);
    fields.text(col::SX01, QString(), 8, 30);
    fields.text(col::SX02, QString(), 8, 30);
    fields.text(col::JLDW, QStringLiteral("单位"), 4, 4);
    fields.number(QStringLiteral("DBSL"), QStringLiteral("调拨数量"));
    fields.number(QStringLiteral("DBJE"), QStringLiteral("调拨金额"));
    m_table.setReadOnly(true);
    for (int i = 0; i < m_table.fieldCount(); ++i) {
        DataField f = m_table.field(i);
        applyFieldLabel(f, m_state);
        m_table.updateField(i, f);
    }
    // A transfer's amount is the goods' cost.
    applyCostHiding(m_table, m_state, QStringLiteral("[DBJE]"));
}

bool TransferDetailReport::compute(const TransferDetailRequest &request, MessageSink &messages)
{
    m_request = request;
    m_table.clearRows();
    if (request.source == allCode() && request.target == allCode()) {
        messages.warn(QStringLiteral("请选择[调出仓库]或[调入仓库]！"), kNoticeCaption);
        return false;
    }
    const SqlDialect &dialect = m_db.dialect();
    SqlStatement statement{QStringLiteral("select S.BM, S.MC, S.SX01, S.SX02, S.JLDW, sum(M.SL), sum(M.JE) "
                                          "from DBD_ZB Z join DBD_MX M on Z.ID = M.ID join BM_SP S on M.SPBM = S.BM "
                                          "where ")
                               + flagOnCondition(QStringLiteral("Z.SH")),
                           {}};
    appendFragment(statement, dayRangeFilter(QStringLiteral("Z.RQ"), request.from, request.to));
    appendFragment(statement, warehouseFilter(dialect, m_state, request.source, QStringLiteral("Z.DCCKBM")));
    appendFragment(statement, warehouseFilter(dialect, m_state, request.target, QStringLiteral("Z.DRCKBM")));
    appendFragment(statement, categoryColumnFilter(dialect, request.category, QStringLiteral("S.LB")));
    // Ordered by code so the rows come the same way on every engine.
    statement.sql += QStringLiteral(" group by S.BM, S.MC, S.SX01, S.SX02, S.JLDW order by S.BM");
    ColumnSums sums(m_table, {QStringLiteral("DBSL"), QStringLiteral("DBJE")});
    QList<QVariantList> rows;
    QSqlQuery query = m_db.exec(statement.sql, statement.params);
    while (query.next()) {
        QVariantList row(FieldCount);
        for (int f : {SPBM, SPMC, SX01, SX02, JLDW})
            row[f] = query.value(f).toString();
        const Decimal quantity = toDecimal(query.value(5), kQuantityScale);
        const Decimal amount = toDecimal(query.value(6), kAmountScale);
        if (!quantity.isZero())
            row[DBSL] = QVariant::fromValue(quantity);
        if (!amount.isZero())
            row[DBJE] = QVariant::fromValue(amount);
        sums.addRow(row);
        rows << row;
    }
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
