/*
 * Builds a current-stock report over KC_KCDTB joined to BM_SP and BM_CK, in a Summary view grouped
 * per warehouse and item or a Detail view with one row per stock row and batch. statement turns
 * the request's display type, warehouse and category into SQL. compute reads that SQL row by row
 * into compact rows, derives summary average costs, appends a total row and, only after a complete
 * read, stores the rows, title and totals that templateVariables and printRequest use. The other
 * methods run their own queries or right checks for deleting empty stock, a per-warehouse
 * distribution, batch lists and adjustment.
 */
#include "depotrix/reports/CurrentStockReport.h"

#include "depotrix/reports/AverageCost.h"
#include "depotrix/reports/ReportFields.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/SqlValues.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/ReadBesideBuilding.h"
#include "depotrix/shell/data/ReadRow.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include <QSqlQuery>

#include <optional>

namespace {

// The batch (PH) shows only in the detail.
constexpr ReportColumn kColumns[] = {
    ReportColumn::text(col::CKBM, "仓库编码", 0, 50, false),
    ReportColumn::text(col::CKMC, "仓库", 12, 50),
    ReportColumn::text(col::BM, "商品编码", 12, 50),
    ReportColumn::text(col::TM, "商品条码", 13, 50),
    ReportColumn::text(col::MC, "商品名称", 20, 50),
    ReportColumn::text(col::SX01, "", 8, 50),
    ReportColumn::text(col::SX02, "", 8, 50),
    ReportColumn::text(col::SX03, "", 8, 50),
    ReportColumn::text(col::SX04, "", 0, 50, false),
    ReportColumn::text(col::JLDW, "单位", 4, 50),
    ReportColumn::text(col::PH, "批号", 12, 50),
    ReportColumn::number(col::KCSL, "库存数量"),
    ReportColumn::number(col::CBJJ, "成本均价"),
    ReportColumn::number(col::KCJE, "库存金额"),
    ReportColumn::text(col::HWBH, "货位编号", 10, 50),
    ReportColumn::text(col::CB_FLAG, "", 0, 50, false),
    ReportColumn::text(col::JP, "", 0, 50, false), // for the quick filter's 简拼
};
// Each index is its column's position in kColumns, computed at compile time. The same index
// addresses the table field and the compact row and, through ResultColumns, the statement's result
// column.
constexpr int CKBM = columnIndex(kColumns, col::CKBM);
constexpr int CKMC = columnIndex(kColumns, col::CKMC);
constexpr int BM = columnIndex(kColumns, col::BM);
constexpr int MC = columnIndex(kColumns, col::MC);
constexpr int PH = columnIndex(kColumns, col::PH);
constexpr int KCSL = columnIndex(kColumns, col::KCSL);
constexpr int CBJJ = columnIndex(kColumns, col::CBJJ);
constexpr int KCJE = columnIndex(kColumns, col::KCJE);
constexpr int CB_FLAG = columnIndex(kColumns, col::CB_FLAG);
constexpr int JP = columnIndex(kColumns, col::JP);
// Copied as the statement gives them.
constexpr int kGoodsTexts[] = {columnIndex(kColumns, col::TM),   columnIndex(kColumns, col::SX01),
                               columnIndex(kColumns, col::SX02), columnIndex(kColumns, col::SX03),
                               columnIndex(kColumns, col::SX04), columnIndex(kColumns, col::JLDW),
                               columnIndex(kColumns, col::HWBH)};

// Decimal places used when reading values: 4 for KCSL and CBJJ, 2 for KCJE.
constexpr int kQuantityScale = 4;
constexpr int kAmountScale = 2;

// The condition of each display type on a stock row (`alias` is the stock table's).
QString filterCondition(StockRowFilter filter, const QString &alias)
{
    // alias is prefixed as given: with "C.", NonZeroQuantity gives " and C.KCSL <> 0"; with an
    // empty alias it gives " and KCSL <> 0". Each condition starts with " and " so it can follow
    // "where 1 = 1".
    const QString sl = alias + QStringLiteral("KCSL");
    const QString je = alias + QStringLiteral("KCJE");
    switch (filter) {
    case StockRowFilter::All:
        return {};
    case StockRowFilter::NonZeroQuantity:
        return QStringLiteral(" and %1 <> 0").arg(sl);
    case StockRowFilter::ZeroQuantity:
        return QStringLiteral(" and %1 = 0").arg(sl);
    case StockRowFilter::NegativeQuantity:
        return QStringLiteral(" and %1 < 0").arg(sl);
    case StockRowFilter::ZeroQuantityWithValue:
        return QStringLiteral(" and %1 = 0 and %2 <> 0").arg(sl, je);
    case StockRowFilter::ZeroValueWithQuantity:
        return QStringLiteral(" and %1 <> 0 and %2 = 0").arg(sl, je);
    }
    // Reached only for a value outside the listed cases, which adds no condition.
    return {};
}

} // namespace

// Labels for the six display types that filterCondition handles, from all rows to zero value with
// non-zero stock.
QStringList stockRowFilterTexts()
{
    return {QStringLiteral("显示全部"),
            QStringLiteral("不显示库存数量为零的"),
            QStringLiteral("仅显示库存数量为零的"),
            QStringLiteral("仅显示库存数量为负的"),
            QStringLiteral("仅显示库存数量为零,金额不为零的"),
            QStringLiteral("仅显示金额为零,库存数量不为零的")};
}

// The caption depends on the view, and defineFields runs at once so the table's fields exist
// before any compute.
CurrentStockReport::CurrentStockReport(Database &db, const LoginState &state, MessageSink &messages,
                                       CurrentStockView view)
    : Report(db, state,
             view == CurrentStockView::Summary ? QStringLiteral("库存汇总表") : QStringLiteral("库存明细表")),
      m_messages(messages), m_view(view)
{
    defineFields();
}

QString CurrentStockReport::shortName(CurrentStockView view)
{
    return view == CurrentStockView::Summary ? QStringLiteral("KC001") : QStringLiteral("KC008");
}

void CurrentStockReport::defineFields()
{
    defineColumns(kColumns);
    // BM, TM and MC are relabelled as goodsWord followed by the word at the same list position,
    // e.g. goodsWord plus 编码 for BM.
    const QStringList relabelled = {QStringLiteral("BM"), QStringLiteral("TM"), QStringLiteral("MC")};
    const QStringList words = {QStringLiteral("编码"), QStringLiteral("条码"), QStringLiteral("名称")};
    for (int i = 0; i < m_table.fieldCount(); ++i) {
        DataField f = m_table.field(i);
        const qsizetype word = relabelled.indexOf(f.name);
        if (word >= 0)
            f.label = m_state.goodsWord + words[word];
        // The costing flag and the pinyin serve the rows; they are no column to show.
        if (i == CB_FLAG || i == JP)
            f.tag = FieldTag::NotInLayout;
        // PH is a field in both views but is visible only in Detail.
        if (i == PH)
            f.visible = m_view == CurrentStockView::Detail;
        m_table.updateField(i, f);
    }
    // Runs after the loop so that cost hiding acts on the finished fields.
    applyCostHiding(m_table, m_state);
}

bool CurrentStockReport::compute(const CurrentStockRequest &request, Progress *progress)
{
    const bool summary = m_view == CurrentStockView::Summary;
    QString title = caption();
    // Unless the request covers all warehouses, the title gains "-" and the trimmed BM_CK name.
    if (request.warehouse != allCode()) {
        const QVariant name = m_db.scalar(QStringLiteral("select MC from BM_CK where BM = ?"), {request.warehouse});
        title += QStringLiteral("-") + name.toString().trimmed();
    }

    const SqlStatement statement = this->statement(request);

    ColumnSums sums(m_table, {QStringLiteral("KCSL"), QStringLiteral("KCJE")});
    Decimal totalValue;
    CompactRows rows = m_table.compactRows();
    const int priceDecimals = m_state.priceDecimals;
    // Built from the first row because column positions come from the statement's result names,
    // not from kColumns order; an empty result never builds it.
    std::optional<ResultColumns> at; // found by the statement's names on its first row
    const bool completed = readBesideBuilding(m_db, statement, progress, [&](const ReadRow &row) {
        if (!at)
            at.emplace(row.result(), m_table);
        rows.addRow();
        rows.setText(CKBM, row.text((*at)[CKBM]));
        rows.setText(BM, row.text((*at)[BM]));
        // A null KCSL or KCJE reads as zero and still counts in the sums.
        const Decimal quantity = row.decimal((*at)[KCSL], kQuantityScale).value_or(Decimal());
        const Decimal value = row.decimal((*at)[KCJE], kAmountScale).value_or(Decimal());
        rows.setDecimal(KCSL, quantity);
        rows.setDecimal(KCJE, value);
        rows.setText(PH, row.text((*at)[PH]));
        // Summary rows carry no stored CBJJ because the statement selects null for it, so the
        // average is derived only for positive stock. With two price decimals, KCJE 10 over KCSL 3
        // gives 3.33 and over 6 gives 1.67; zero or negative stock leaves CBJJ empty. Detail rows
        // copy CBJJ only when the statement gives a value.
        if (summary) {
            if (quantity > Decimal())
                rows.setDecimal(CBJJ, averageByAddingHalf(value, quantity, priceDecimals));
        } else if (const std::optional<Decimal> cost = row.decimal((*at)[CBJJ], kQuantityScale)) {
            rows.setDecimal(CBJJ, *cost);
        }
        for (int f : kGoodsTexts)
            rows.setText(f, row.text((*at)[f]));
        rows.setText(MC, row.text((*at)[MC]));
        rows.setText(CB_FLAG, row.text((*at)[CB_FLAG]));
        rows.setText(CKMC, row.text((*at)[CKMC]).trimmed());
        rows.setText(JP, row.text((*at)[JP]));
        sums.add(KCSL, quantity);
        sums.add(KCJE, value);
        // Kept beside the column sums for the 库存合计 template variable.
        totalValue += value;
    });
    // After an incomplete read nothing is stored, so the table, request, title and totals keep the
    // last completed result.
    if (!completed)
        return false;
    int goodsCount = 0;
    // The total row is appended last, after all item rows, which isGoodsRow relies on.
    QVariantList total = sums.totalRow(QStringLiteral("BM"));
    if (summary) {
        // Every categorised goods item with positive stock counts once: the count is of the goods
        // filed under the category tree, so one without a category stays out of it on 全部 too. The
        // codes are made distinct before the goods are looked up: once per item, not once per
        // warehouse and batch.
        SqlStatement count{
            QStringLiteral("select count(*) from (select distinct K.SPBM from KC_KCDTB K where K.KCSL > 0"), {}};
        // The warehouse condition goes inside the distinct subquery on KC_KCDTB rows; the count
        // does not use the request's display type.
        appendFragment(count, warehouseFilter(m_db.dialect(), m_state, request.warehouse, QStringLiteral("K.CKBM")));
        count.sql += QStringLiteral(") K join BM_SP S on K.SPBM = S.BM where S.LB is not null");
        // The category condition needs S.LB, so it follows the join to BM_SP.
        appendFragment(count, categoryColumnFilter(m_db.dialect(), request.category, QStringLiteral("S.LB")));
        goodsCount = m_db.scalar(count.sql, count.params).toInt();
        // In Summary the count is written into the total row's MC cell; in Detail goodsCount stays
        // 0.
        total[MC] = QStringLiteral("共[%1]个品种").arg(goodsCount);
    }
    rows.appendRow(total);
    m_table.setTransientRows(std::move(rows));
    // These members are set only here, after the rows, so templateVariables and printRequest
    // describe the last completed compute.
    m_request = request;
    m_title = title;
    m_goodsCount = goodsCount;
    m_totalValue = totalValue;
    return true;
}

SqlStatement CurrentStockReport::statement(const CurrentStockRequest &request) const
{
    const bool summary = m_view == CurrentStockView::Summary;
    SqlStatement statement;
    const QString goodsColumns = QStringLiteral(
        "S.MC, S.TM, S.SX01, S.SX02, S.SX03, S.SX04, S.JLDW, S.HWBH, S.CB_FLAG, W.MC as CKMC, S.JP");
    if (summary) {
        // In Summary, stock is summed per CKBM and SPBM in a subquery. The display-type condition
        // sits inside it with no alias, so it is tested on each KC_KCDTB row before summing. PH is
        // empty and CBJJ null in these rows.
        statement.sql =
            QStringLiteral("select C.CKBM, C.SPBM as BM, C.KCSL, C.KCJE, '' as PH, null as CBJJ, ") + goodsColumns
            + QStringLiteral(" from (select CKBM, SPBM, sum(KCSL) as KCSL, sum(KCJE) as KCJE from KC_KCDTB where 1 = 1")
            + filterCondition(request.filter, {});
        // The warehouse condition is also placed inside the subquery, before grouping.
        appendFragment(statement, warehouseFilter(m_db.dialect(), m_state, request.warehouse, QStringLiteral("CKBM")));
        statement.sql += QStringLiteral(
            " group by CKBM, SPBM) C join BM_SP S on C.SPBM = S.BM left join BM_CK W on W.BM = C.CKBM where 1 = 1");
    } else {
        // Detail reads each KC_KCDTB row as it is, with its own PH and CBJJ, and the condition
        // uses the C. alias.
        statement.sql =
            QStringLiteral("select C.CKBM, C.SPBM as BM, C.KCSL, C.KCJE, C.PH, C.CBJJ, ") + goodsColumns
            + QStringLiteral(
                " from KC_KCDTB C join BM_SP S on C.SPBM = S.BM left join BM_CK W on W.BM = C.CKBM where 1 = 1")
            + filterCondition(request.filter, QStringLiteral("C."));
        appendFragment(statement,
                       warehouseFilter(m_db.dialect(), m_state, request.warehouse, QStringLiteral("C.CKBM")));
    }
    // The "where 1 = 1" in both forms lets this fragment start with " and".
    appendFragment(statement, categoryColumnFilter(m_db.dialect(), request.category, QStringLiteral("S.LB")));
    // coalesce sorts items without an LB first within each warehouse; Detail also orders an item's
    // batches by PH.
    statement.sql += summary ? QStringLiteral(" order by C.CKBM, coalesce(S.LB, ''), S.BM")
                             : QStringLiteral(" order by C.CKBM, coalesce(S.LB, ''), S.BM, C.PH");
    return statement;
}

bool CurrentStockReport::isGoodsRow(int row) const
{
    // The last row is compute's total row, and a row with an empty BM is no item, so both give
    // false, as does a row out of range.
    return row >= 0 && row < m_table.rowCount() - 1 && !m_table.text(row, QStringLiteral("BM")).isEmpty();
}

bool CurrentStockReport::removeEmptyRows()
{
    // The KCTZ right is checked first and confirmation asked second; either refusal returns false
    // before anything is deleted.
    if (lacksOtherRight(m_db, m_state, rightkey::KCTZ, m_messages))
        return false;
    if (!m_messages.confirm(QStringLiteral("您确信要删除库存数量为零的商品吗?")))
        return false;
    // Only in the warehouses the operator may see: an operator never changes another's stock.
    SqlStatement statement{QStringLiteral("delete from KC_KCDTB where KCSL = 0 and KCJE = 0"), {}};
    appendFragment(statement, warehouseRightFilter(m_state, QStringLiteral("CKBM")));
    m_db.execute(statement.sql, statement.params);
    m_messages.show({QStringLiteral("删除成功！"), kNoticeCaption, MsgIcon::Information, MsgOk, MsgOk});
    return true;
}

QList<StockShare> CurrentStockReport::distribution(const QString &goods)
{
    // Gives one share per warehouse holding the item, with BM, trimmed MC and summed KCSL; the two
    // trailing fields stay empty.
    SqlStatement statement{
        QStringLiteral("select C.BM, C.MC, sum(K.KCSL) from KC_KCDTB K join BM_CK C on K.CKBM = C.BM where K.SPBM = ?"),
        {goods}};
    // Without SEE_ALL_KC the list is limited to the warehouses the operator has rights to.
    if (lacksOtherRight(m_state, rightkey::SEE_ALL_KC))
        appendFragment(statement, warehouseRightFilter(m_state, QStringLiteral("K.CKBM")));
    statement.sql += QStringLiteral(" group by C.BM, C.MC order by C.BM");
    QList<StockShare> shares;
    QSqlQuery query = m_db.exec(statement.sql, statement.params);
    while (query.next())
        shares.append({query.value(0).toString(),
                       query.value(1).toString().trimmed(),
                       toDecimal(query.value(2), kQuantityScale),
                       {},
                       {}});
    return shares;
}

QList<StockShare> CurrentStockReport::batches(const QString &warehouse, const QString &goods)
{
    QList<StockShare> shares;
    // Gives one share per batch of the item in one warehouse, ordered by PH, with KCSL, CBJJ and
    // KCJE; the name field stays empty.
    QSqlQuery query = m_db.exec(
        QStringLiteral("select PH, KCSL, CBJJ, KCJE from KC_KCDTB where CKBM = ? and SPBM = ? order by PH"),
        {warehouse, goods});
    while (query.next())
        shares.append({query.value(0).toString(),
                       {},
                       toDecimal(query.value(1), kQuantityScale),
                       toDecimal(query.value(2), kQuantityScale),
                       toDecimal(query.value(3), kAmountScale)});
    return shares;
}

bool CurrentStockReport::mayAdjustBatch()
{
    // The same KCTZ check as removeEmptyRows, with no row check.
    return !lacksOtherRight(m_db, m_state, rightkey::KCTZ, m_messages);
}

// A row may be adjusted only if it is an item row and KCTZ is granted. In Summary, a CB_FLAG of A
// in either case is refused with a warning pointing to the batch detail; Detail rows pass.
bool CurrentStockReport::mayAdjust(int row)
{
    if (!isGoodsRow(row) || !mayAdjustBatch())
        return false;
    if (m_view == CurrentStockView::Summary
        && m_table.text(row, QStringLiteral("CB_FLAG")).compare(QLatin1String("A"), Qt::CaseInsensitive) == 0) {
        m_messages.show({QStringLiteral("该商品成本核算方式为[先进先出或批次法]，请在[批号明细]中调整！"),
                         kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk});
        return false;
    }
    return true;
}

TemplateVariables CurrentStockReport::templateVariables() const
{
    // The stock total is blank when costs are hidden, and the warehouse text comes from the last
    // completed request.
    return {{QStringLiteral("仓库"), m_request.warehouseText},
            {QStringLiteral("截止日期"), dateText(m_state.serverDate)},
            {QStringLiteral("库存合计"), m_state.hideCosts ? QString() : m_totalValue.toString()}};
}

TablePrintRequest CurrentStockReport::printRequest() const
{
    TablePrintRequest print;
    // Falls back to the caption before any completed compute.
    print.title = m_title.isEmpty() ? caption() : m_title;
    print.pageFooter = QStringLiteral("制表日期:") + dateText(m_state.serverDate);
    print.paperNumber = 9;
    print.landscape = true;
    print.titleAlignment = 0;
    return print;
}
