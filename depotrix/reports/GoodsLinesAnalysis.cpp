/*
 * Lists the audited stock-in lines (price analysis) or stock-out lines (destination) of one goods
 * item. The table columns are set at construction. loadGoods fills a separate goods list from
 * BM_SP, narrowed by a search text, and relabels its fields. compute queries the RKD or CKD header
 * and lines for the chosen code, within the date range and the operator's warehouse rights, and
 * fills the table. printRequest looks the last computed code up in the loaded goods list for its
 * title and header, so those depend on loadGoods having listed that code.
 */
#include "depotrix/reports/GoodsLinesAnalysis.h"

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

// The price analysis goods list is capped at this many rows.
constexpr int kPriceAnalysisGoods = 50;

constexpr ReportColumn kLineColumns[] = {
    ReportColumn::text(col::ID, "单据号码", 16, 50), ReportColumn::date(col::RQ, "单据日期", 10),
    ReportColumn::text(col::CKMC, "仓库", 12, 50),   ReportColumn::text(col::DWMC, "往来单位", 20, 50),
    ReportColumn::number(col::SL, "数量"),           ReportColumn::number(col::DJ, "单价"),
    ReportColumn::number(col::JE, "金额"),
};
// The destination analysis also shows who handled each line.
constexpr ReportColumn kHandlerColumn = ReportColumn::text(col::JBRMC, "经办人", 8, 50);

bool isPriceAnalysis(LinesAnalysisKind kind)
{
    return kind == LinesAnalysisKind::PurchasePrice;
}

} // namespace

GoodsLinesAnalysis::GoodsLinesAnalysis(Database &db, const LoginState &state, LinesAnalysisKind kind)
    : Report(db, state, isPriceAnalysis(kind) ? QStringLiteral("进价分析表") : QStringLiteral("出库流向表")),
      m_kind(kind)
{
    defineLines();
}

void GoodsLinesAnalysis::defineLines()
{
    const ReportFields fields(m_table);
    fields.add(kLineColumns);
    // The handler column is added only for the destination analysis, matching the extra Z.JBRMC
    // that compute selects in that case.
    if (!isPriceAnalysis(m_kind))
        fields.add(kHandlerColumn);
    m_table.setReadOnly(true);
    // Purchase prices are costs: both analyses hide them from an operator without the cost right.
    applyCostHiding(m_table, m_state);
}

QList<SearchField> GoodsLinesAnalysis::filterFields() const
{
    const auto &labels = m_state.attributeLabels;
    // The destination list reads labels[0] to labels[3], so attributeLabels must hold at least
    // four entries.
    if (isPriceAnalysis(m_kind))
        return goodsSearchFields(labels);
    return {{QStringLiteral("编码"), col::BM},
            {QStringLiteral("名称"), col::MC},
            {QStringLiteral("条码"), col::TM},
            {QStringLiteral("简拼"), col::JP},
            {QStringLiteral("货位编号"), col::HWBH},
            {labels[0], col::SX01},
            {labels[1], col::SX02},
            {labels[2], col::SX03},
            {labels[3], col::SX04}};
}

void GoodsLinesAnalysis::loadGoods(const QString &text, const QString &field)
{
    // "1 = 1" lets the optional search condition be appended with "and".
    QString sql = QStringLiteral("select BM, MC, TM, SX01, SX02, HWBH from BM_SP where 1 = 1");
    const SqlCondition match = makeSearchFilter(filterFields(), field, text).toSql(m_db.dialect());
    QVariantList params = match.params;
    // When the search yields no condition (for example an empty text), every goods row is listed.
    if (!match.sql.isEmpty())
        sql += QStringLiteral(" and (") + match.sql + u')';
    // The price analysis sorts by code and stops at the cap. The destination analysis sorts by LB,
    // then code, with no limit.
    if (isPriceAnalysis(m_kind))
        sql += QStringLiteral(" order by BM") + m_db.dialect().limitClause(kPriceAnalysisGoods);
    else
        sql += QStringLiteral(" order by LB, BM");
    m_goods.load(m_db, sql, params);
    m_goods.setReadOnly(true);
    // Code, name and barcode labels get the goods word as prefix, and HWBH gets a fixed label;
    // every other field is labelled through applyFieldLabel.
    for (int i = 0; i < m_goods.fieldCount(); ++i) {
        DataField f = m_goods.field(i);
        if (f.name.compare(col::BM, Qt::CaseInsensitive) == 0)
            f.label = m_state.goodsWord + QStringLiteral("编码");
        else if (f.name.compare(col::MC, Qt::CaseInsensitive) == 0)
            f.label = m_state.goodsWord + QStringLiteral("名称");
        else if (f.name.compare(col::TM, Qt::CaseInsensitive) == 0)
            f.label = m_state.goodsWord + QStringLiteral("条码");
        else if (f.name.compare(col::HWBH, Qt::CaseInsensitive) == 0)
            f.label = QStringLiteral("货位编号");
        else
            applyFieldLabel(f, m_state);
        m_goods.updateField(i, f);
    }
}

void GoodsLinesAnalysis::compute(const QString &goodsCode, const QDate &from, const QDate &to)
{
    m_goodsCode = goodsCode;
    const bool price = isPriceAnalysis(m_kind);
    // Chooses the RKD tables for the price analysis and CKD for the destination analysis; only the
    // audited headers (Z.SH) are read.
    SqlStatement statement{QStringLiteral("select Z.ID, Z.RQ, Z.CKMC, Z.DWMC, M.SL, M.DJ, M.JE%1 from %2_ZB Z "
                                          "join %2_MX M on Z.ID = M.ID where %3 and M.SPBM = ?")
                               .arg(price ? QString() : QStringLiteral(", Z.JBRMC"),
                                    price ? QStringLiteral("RKD") : QStringLiteral("CKD"),
                                    flagOnCondition(QStringLiteral("Z.SH"))),
                           {goodsCode}};
    appendFragment(statement, dayRangeFilter(QStringLiteral("Z.RQ"), from, to));
    appendFragment(statement, warehouseRightFilter(m_state, QStringLiteral("Z.CKBM")));
    // Price analysis: lowest price first, then by date, document and line. Destination: newest day
    // and document first, lines in XH order.
    statement.sql += price ? QStringLiteral(" order by M.DJ, Z.RQ, Z.ID, M.XH")
                           : QStringLiteral(" order by Z.RQ desc, Z.ID desc, M.XH");
    QList<QVariantList> rows;
    QSqlQuery query = m_db.exec(statement.sql, statement.params);
    const ResultColumns at(query.record(), m_table);
    while (query.next()) {
        QVariantList row(m_table.fieldCount());
        // Each cell is converted by its table field's kind: numbers to Decimal and date-times to
        // their date; any other value is kept as read.
        for (int f = 0; f < m_table.fieldCount(); ++f) {
            const QVariant value = query.value(at[f]);
            if (m_table.field(f).kind == FieldKind::Number)
                row[f] = QVariant::fromValue(toDecimal(value));
            else if (m_table.field(f).kind == FieldKind::DateTime)
                row[f] = toDateTime(value).date();
            else
                row[f] = value;
        }
        rows << row;
    }
    showRows(m_table, rows);
}

TablePrintRequest GoodsLinesAnalysis::printRequest() const
{
    TablePrintRequest print;
    print.title = caption();
    if (isPriceAnalysis(m_kind)) {
        // When the code is not in the loaded list, the title is the caption alone and there is no
        // page header.
        for (int row = 0; row < m_goods.rowCount(); ++row) {
            if (m_goods.text(row, col::BM) != m_goodsCode)
                continue;
            print.title += u'-' + m_goods.text(row, col::MC);
            print.pageHeader = m_goods.field(m_goods.fieldIndex(col::SX01)).label + u':' + m_goods.text(row, col::SX01)
                               + QStringLiteral("  ") + m_goods.field(m_goods.fieldIndex(col::SX02)).label + u':'
                               + m_goods.text(row, col::SX02) + QStringLiteral("  货位编号:")
                               + m_goods.text(row, col::HWBH);
        }
    }
    // The footer shows the server date from the login state, not the computed range.
    print.pageFooter = QStringLiteral("制表日期：") + dateText(m_state.serverDate);
    print.landscape = true;
    print.paperNumber = 9;
    print.titleAlignment = 1;
    print.headerAlignment = 0;
    return print;
}
