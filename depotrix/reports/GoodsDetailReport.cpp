/*
 * Totals the audited document lines of one kind per goods item, and shows one row per goods plus a
 * total row, optionally ranked. compute runs the query, keeps the rows in code order in m_rows and
 * the total in m_total, then passes them to setRanking. setRanking sorts a copy, numbers the ranks
 * and shows it, so a later call reorders without querying again. For ranking reports compute also
 * adds the current stock of the chosen warehouses to the rows. The Field enum gives the positions
 * that defineFields, the query's columns and the ranking share.
 */
#include "depotrix/reports/GoodsDetailReport.h"

#include "depotrix/reports/AverageCost.h"
#include "depotrix/reports/PeriodReportTexts.h"

#include "depotrix/reports/ReportFields.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/session/LoginState.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Positions of the fields in the order defineFields adds them; the first six are also the query's
// first six columns. Extra1 and Extra2 are YDSL and WDSL for orders and requests, or KCSL and IsMC
// for ranking reports. SortField exists only in ranking reports.
enum Field { SPBM, SPTM, SPMC, SX01, SX02, JLDW, Quantity, Price, Amount, Extra1, Extra2, SortField };

struct KindText {
    const char *caption;
    const char *key;
    const char *table;
    const char *prefix; // of the decimal fields: RKSL, RKDJ, RKJE
    const char *word;   // of their labels: "入库|数量"
    const char *typeTable;
};

const KindText &textOf(DetailKind kind)
{
    // Entries stand in DetailKind's order, since textOf indexes the array by the enum's value. The
    // type table is empty for orders and requests, which have no document type filter.
    static const KindText texts[] = {
        {"订货情况明细表", "RK_002", "DHD", col::DH, "订货", ""},
        {"申购情况明细表", "RK_004", "SGD", "SG", "申购", ""},
        {"入库情况明细表", "RK_102", "RKD", "RK", "入库", tbl::BM_RKLX},
        {"出库情况明细表", "CK_102", "CKD", "CK", "出库", tbl::BM_CKLX},
    };
    return texts[int(kind)];
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

constexpr int kQuantityScale = 4;
constexpr int kAmountScale = 2;

// A null or invalid cell, which setUnlessZero leaves for a zero value, counts as blank in the
// ranking, not as zero.
std::optional<Decimal> decimalOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.value<Decimal>();
}

// A zero value stays a null cell, shown blank.
void setUnlessZero(QVariantList &row, int field, Decimal value)
{
    if (!value.isZero())
        row[field] = QVariant::fromValue(value);
}

} // namespace

GoodsDetailReport::GoodsDetailReport(Database &db, const LoginState &state, DetailKind kind)
    : Report(db, state, text(textOf(kind).caption), ReportTitle::Alone), m_kind(kind)
{
    defineFields();
}
QString GoodsDetailReport::reportKey() const
{
    return QString::fromLatin1(textOf(m_kind).key);
}
QString GoodsDetailReport::shortName() const
{
    return printFormatName(reportKey());
}

TemplateVariables GoodsDetailReport::templateVariables() const
{
    return periodVariables(dateText(m_request.from), dateText(m_request.to));
}

bool GoodsDetailReport::hasWarehouse() const
{
    return !isOrderKind();
}
QString GoodsDetailReport::typeTable() const
{
    return QString::fromLatin1(textOf(m_kind).typeTable);
}

bool GoodsDetailReport::isOrderKind() const
{
    return m_kind == DetailKind::Orders || m_kind == DetailKind::Requests;
}

void GoodsDetailReport::defineFields()
{
    const KindText &kind = textOf(m_kind);
    const ReportFields fields(m_table);
    fields.text(col::SPBM, QString(), 12, 30);
    fields.text(col::SPTM, QString(), 12, 30);
    fields.text(col::SPMC, QString(), 20, 50);
    fields.text(col::SX01, QString(), 8, 50);
    fields.text(col::SX02, QString(), 8, 50);
    fields.text(col::JLDW, QStringLiteral("单位"), 4, 4);
    const QString prefix = QString::fromLatin1(kind.prefix);
    const QString word = text(kind.word);
    fields.number(prefix + col::SL, word + QStringLiteral("|数量"));
    fields.number(prefix + col::DJ, word + QStringLiteral("|单价"));
    fields.number(prefix + col::JE, word + QStringLiteral("|金额"));
    // The extra fields follow the three decimal fields, so their positions are Extra1, Extra2 and
    // SortField.
    if (isOrderKind()) {
        fields.number(col::YDSL, text("已到货数量"));
        fields.number(col::WDSL, text("未到货数量"));
    } else if (ranks()) {
        fields.number(col::KCSL, text("库存数量"));
        fields.add(ReportColumn::integer("IsMC", "名次", 4, true));
        fields.add(ReportColumn::integer("Sort"));
    }
    m_table.setReadOnly(true);
    fields.applyLabels(m_state);
    // A request's price and amount are purchase costs as much as an order's.
    applyCostHiding(m_table, m_state, QStringLiteral("[SGDJ][SGJE]"));
}

void GoodsDetailReport::compute(const GoodsDetailRequest &request, const SqlCondition &conditions)
{
    m_request = request;
    // The kept rows are cleared together with the shown ones, so setRanking never mixes in goods
    // from an earlier computation.
    m_rows.clear();
    m_table.clearRows();
    const SqlDialect &dialect = m_db.dialect();
    SqlStatement statement{
        QStringLiteral("select S.BM, S.TM, S.MC, S.SX01, S.SX02, S.JLDW, sum(M.SL), sum(M.JE)%1 from %2_ZB Z "
                       "join %2_MX M on Z.ID = M.ID join BM_SP S on M.SPBM = S.BM where %3")
            .arg(isOrderKind() ? QStringLiteral(", sum(M.YDSL), sum(M.WDSL)") : QString(),
                 QString::fromLatin1(textOf(m_kind).table), flagOnCondition(QStringLiteral("Z.SH"))),
        {}};
    appendFragment(statement, dayRangeFilter(QStringLiteral("Z.RQ"), request.from, request.to));
    appendFragment(statement, conditions);
    // The warehouse and document type filters apply only to stock-ins and stock-outs, and the type
    // filter is skipped for allCode(). The category filter applies to every kind.
    if (hasWarehouse())
        appendFragment(statement, warehouseFilter(dialect, m_state, request.warehouse, QStringLiteral("Z.CKBM")));
    appendFragment(statement, categoryColumnFilter(dialect, request.category, QStringLiteral("S.LB")));
    if (hasWarehouse() && request.type != allCode())
        appendFragment(statement, {QStringLiteral(" and Z.LXBM = ?"), {request.type}});
    // Grouping by all the goods columns gives one row per goods in code order. m_rows keeps that
    // order, which ranking ties fall back to.
    statement.sql += QStringLiteral(" group by S.BM, S.TM, S.MC, S.SX01, S.SX02, S.JLDW order by S.BM");

    // Price is left out of the sums, so the total row shows no price.
    QStringList summed{m_table.field(Quantity).name, m_table.field(Amount).name};
    if (isOrderKind())
        summed << col::YDSL << col::WDSL;
    ColumnSums sums(m_table, summed);
    QHash<QString, int> rowOfGoods;
    QSqlQuery query = m_db.exec(statement.sql, statement.params);
    while (query.next()) {
        QVariantList row(m_table.fieldCount());
        for (int f : {SPBM, SPTM, SPMC, SX01, SX02, JLDW})
            row[f] = query.value(f).toString();
        const Decimal quantity = toDecimal(query.value(6), kQuantityScale);
        const Decimal amount = toDecimal(query.value(7), kAmountScale);
        setUnlessZero(row, Quantity, quantity);
        setUnlessZero(row, Amount, amount);
        // Price is the average amount per unit, computed only for a positive quantity: 10.00 over
        // 4 gives 2.5. A zero or negative quantity leaves the price blank.
        if (quantity > Decimal())
            setUnlessZero(row, Price, averageByAddingHalf(amount, quantity, m_state.priceDecimals));
        if (isOrderKind()) {
            setUnlessZero(row, Extra1, toDecimal(query.value(8), kQuantityScale));
            setUnlessZero(row, Extra2, toDecimal(query.value(9), kQuantityScale));
        } else if (ranks()) {
            // Goods rows get Sort 1 and the total row 0, which tells them apart in that field.
            row[SortField] = 1;
        }
        sums.addRow(row);
        // Maps each uppercased code to its position in m_rows, for matching the stock rows below.
        rowOfGoods.insert(row[SPBM].toString().toUpper(), int(m_rows.size()));
        m_rows << row;
    }
    m_total = sums.totalRow(col::SPMC);
    if (ranks()) {
        m_total[SortField] = 0;
        // The current stock of the chosen warehouses, for the goods that went out only.
        SqlStatement stock{QStringLiteral("select SPBM, sum(KCSL) from KC_KCDTB where 1 = 1"), {}};
        // The stock uses the same warehouse choice as the lines, but no date range, and only goods
        // with a nonzero stock total come back.
        appendFragment(stock, warehouseFilter(dialect, m_state, request.warehouse, col::CKBM));
        stock.sql += QStringLiteral(" group by SPBM having sum(KCSL) <> 0");
        QSqlQuery stockQuery = m_db.exec(stock.sql, stock.params);
        // Codes are matched as the database matches them, letter case ignored; where it still tells two
        // spellings apart (a letter beyond ASCII on SQLite), both belong to the one goods row.
        while (stockQuery.next()) {
            const auto hit = rowOfGoods.constFind(stockQuery.value(0).toString().toUpper());
            // Stock of goods without lines in the period is skipped.
            if (hit == rowOfGoods.constEnd())
                continue;
            QVariant &stock = m_rows[*hit][Extra1];
            stock = QVariant::fromValue(toDecimal(stock) + toDecimal(stockQuery.value(1), kQuantityScale));
        }
    }
    // The previous ranking is applied to the new rows, which also shows them.
    setRanking(m_ranking);
}

void GoodsDetailReport::setRanking(DetailRanking ranking)
{
    // Forcing None when the report doesn't rank keeps rank numbers out of Extra2, which for orders
    // and requests is WDSL.
    m_ranking = ranks() ? ranking : DetailRanking::None;
    // A copy is sorted, so m_rows stays in code order and every new ranking starts from it.
    QList<QVariantList> rows = m_rows;
    if (m_ranking != DetailRanking::None) {
        const int field = m_ranking == DetailRanking::Quantity ? Quantity : Amount;
        // The largest first; a blank (zero) value after every number; equal values in code order.
        std::stable_sort(rows.begin(), rows.end(), [field](const QVariantList &a, const QVariantList &b) {
            const std::optional<Decimal> x = decimalOf(a[field]);
            const std::optional<Decimal> y = decimalOf(b[field]);
            // A present value sorts before a blank; two blanks compare equal and keep their code
            // order.
            if (x.has_value() != y.has_value())
                return x.has_value();
            return x && *x > *y;
        });
        // Ranks run from 1 to n in sorted order, so equal values get consecutive, distinct ranks:
        // amounts 9, 5, 5 and a blank become 1, 2, 3 and 4.
        for (int i = 0; i < rows.size(); ++i)
            rows[i][Extra2] = i + 1;
    }
    // m_total is empty before the first compute, and then no total row is shown.
    if (!m_total.isEmpty())
        rows.prepend(m_total);
    showRows(m_table, rows);
}

TablePrintRequest GoodsDetailReport::printRequest() const
{
    TablePrintRequest print;
    print.title = caption();
    // Ranking reports head the page with 开单日期, the others with 日期范围.
    print.pageHeader = (ranks() ? QStringLiteral("开单日期:") : QStringLiteral("日期范围:")) + dateText(m_request.from)
                       + QStringLiteral("至") + dateText(m_request.to);
    print.pageFooter = QStringLiteral("制表日期：") + dateText(m_state.serverDate);
    print.paperNumber = 9;
    print.titleAlignment = 0;
    print.headerAlignment = 0;
    return print;
}
