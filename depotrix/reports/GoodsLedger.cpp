/*
 * Builds the goods ledger of one goods item as a table with a running balance. For each of the ten
 * ledger kinds, kindStatement builds a query of audited rows for the request's goods, batch and
 * warehouse, and readKind turns each result row into a table row with its quantity, price and
 * amount on the increase or decrease side. balance then sorts all rows by day, kind, document
 * number and line, keeps running totals and appends one total row. compute reads from the carried
 * opening day (or the earliest day) up to D2, so days before D1 feed the balance but are hidden.
 * laterDocument and printRequest use the request and start day stored by the last compute.
 */
#include "depotrix/reports/GoodsLedger.h"

#include "depotrix/reports/AverageCost.h"
#include "depotrix/reports/PeriodReportTexts.h"
#include "depotrix/reports/PeriodStockEngine.h"
#include "depotrix/reports/PeriodStockKinds.h"
#include "depotrix/reports/ReportFields.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"
#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/posting/ClosedYear.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/session/LoginState.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// SORT orders the rows of one day by their kind, the total row last; XH is the document line's.
constexpr ReportColumn kColumns[] = {
    ReportColumn::integer("SORT"),
    ReportColumn::integer(col::XH),
    ReportColumn::date(col::RQ, "单据日期", 10),
    ReportColumn::text(col::LX, "单据类型", 10, 10),
    ReportColumn::text(col::ID, "单据编号", 16, 16),
    ReportColumn::text(col::PH, "批号", 12, 50),
    ReportColumn::number("RKSL", "增加|数量"),
    ReportColumn::number("RKDJ", "增加|单价"),
    ReportColumn::number("RKJE", "增加|金额"),
    ReportColumn::number("CKSL", "减少|数量"),
    ReportColumn::number("CKDJ", "减少|单价"),
    ReportColumn::number("CKJE", "减少|金额"),
    ReportColumn::number("JCSL", "结存|数量"),
    ReportColumn::number(col::CBJJ, "结存|均价"),
    ReportColumn::number("JCJE", "结存|金额"),
    ReportColumn::text(col::JBRMC, "经办人", 10, 10),
    ReportColumn::text(col::BZ, "备注", 20, 50),
};
// Positions of each named column in kColumns, found at compile time; every row is a QVariantList
// indexed by these, so they follow any reordering of kColumns.
constexpr int SORT = columnIndex(kColumns, "SORT");
constexpr int XH = columnIndex(kColumns, col::XH);
constexpr int RQ = columnIndex(kColumns, col::RQ);
constexpr int LX = columnIndex(kColumns, col::LX);
constexpr int ID = columnIndex(kColumns, col::ID);
constexpr int PH = columnIndex(kColumns, col::PH);
constexpr int RKSL = columnIndex(kColumns, "RKSL");
constexpr int RKDJ = columnIndex(kColumns, "RKDJ");
constexpr int RKJE = columnIndex(kColumns, "RKJE");
constexpr int CKSL = columnIndex(kColumns, "CKSL");
constexpr int CKDJ = columnIndex(kColumns, "CKDJ");
constexpr int CKJE = columnIndex(kColumns, "CKJE");
constexpr int JCSL = columnIndex(kColumns, "JCSL");
constexpr int CBJJ = columnIndex(kColumns, col::CBJJ);
constexpr int JCJE = columnIndex(kColumns, "JCJE");
constexpr int JBRMC = columnIndex(kColumns, col::JBRMC);
constexpr int BZ = columnIndex(kColumns, col::BZ);
// Larger than every kind's sort (1 to 10). It marks the total row, which has no date, so the
// display filter in compute can keep it.
constexpr int kTotalSort = 99;

// BySign is used only by the stocktake: a positive quantity counts as an increase, anything else
// as a decrease with its signs flipped.
enum class Side { Increase, Decrease, BySign };

// One of the ten sources of ledger rows, in the order that sorts the rows of one day. The goods,
// batch and amounts are the lines' own, or the header's for the split source and assembled product.
// A chosen batch narrows every kind by that batch, split and assembly included, so the balance is the
// batch's own stock row (the one 更新库存 writes).
struct LedgerKind {
    int sort;
    DocumentKind kind;
    bool onLines;
    const char *warehouseColumn;
    Side side;
};

// Split and Assembly appear twice, once on their lines and once on their header, on opposite
// sides. Transfer appears twice, counted in on DRCKBM and out on DCCKBM. Every Increase kind has a
// lower sort than every Decrease kind, so on one day receipts come before issues.
const QList<LedgerKind> &ledgerKinds()
{
    using K = DocumentKind;
    // Built once, on the first call, and shared by compute and laterDocument.
    static const QList<LedgerKind> kinds = {
        {1, K::OpeningStock, true, col::CKBM, Side::Increase}, {2, K::StockIn, true, col::CKBM, Side::Increase},
        {3, K::Split, true, col::CKBM, Side::Increase},        {4, K::Assembly, false, col::CKBM, Side::Increase},
        {5, K::Transfer, true, col::DRCKBM, Side::Increase},   {6, K::StockOut, true, col::CKBM, Side::Decrease},
        {7, K::Stocktake, true, col::CKBM, Side::BySign},      {8, K::Split, false, col::CKBM, Side::Decrease},
        {9, K::Assembly, true, col::CKBM, Side::Decrease},     {10, K::Transfer, true, col::DCCKBM, Side::Decrease},
    };
    return kinds;
}

// Every amount and average: an operator without the cost right sees none of them.
const QString kCostFields = QStringLiteral("[RKDJ][RKJE][CKDJ][CKJE][CBJJ][JCJE]");

constexpr int kQuantityScale = 4;
constexpr int kAmountScale = 2;

// A null column stays an empty cell instead of becoming 0.
QVariant decimalOrEmpty(const QVariant &value, int places)
{
    return value.isNull() ? QVariant() : QVariant::fromValue(toDecimal(value, places));
}

// An unset cell (invalid) or a null one counts as zero, so rows with one side empty can be summed.
Decimal valueOr0(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.value<Decimal>() : Decimal();
}

// The audited rows of one kind for the request's goods, batch and warehouse, dated from..to.
SqlStatement kindStatement(Database &db, const OperatorRights &state, const LedgerRequest &request,
                           const LedgerKind &kind, const QDate &from, const QDate &to)
{
    const KindTraits &traits = kindTraits(kind.kind);
    // Header-sourced kinds take goods, batch and amounts from Z, so the goods and batch filters
    // below also use this alias.
    const QString source = kind.onLines ? QStringLiteral("M") : QStringLiteral("Z");
    // Opening stock rows get a null handler; every other kind reads Z.JBRMC.
    const QString handler = kind.kind == DocumentKind::OpeningStock ? QStringLiteral("null")
                                                                    : QStringLiteral("Z.JBRMC");
    // Header sources have no line number, so their XH cell stays empty and sorts as 0.
    const QString lineNumber = kind.onLines ? QStringLiteral("M.XH") : QStringLiteral("null");
    SqlStatement statement{QStringLiteral("select Z.ID, Z.RQ, %1 as XH, %2.PH, %2.SL, %2.DJ, %2.JE, %3 as JBRMC, Z.BZ "
                                          "from %4 Z")
                               .arg(lineNumber, source, handler, traits.headerTable()),
                           {}};
    if (kind.onLines)
        statement.sql += QStringLiteral(" join %1 M on M.ID = Z.ID").arg(traits.lineTable());
    statement.sql += QStringLiteral(" where ") + flagOnCondition(QStringLiteral("Z.SH"));
    // The posted-lines condition applies only when lines are joined.
    if (kind.onLines)
        statement.sql += postedLinesOnly(traits.code, source);
    appendFragment(statement, dayRangeFilter(QStringLiteral("Z.RQ"), from, to));
    // Filters on the kind's own warehouse column. A transfer into the chosen warehouse therefore
    // counts as an increase, and one out of it as a decrease.
    appendFragment(statement, warehouseFilter(db.dialect(), state, request.warehouse,
                                              QStringLiteral("Z.") + QString::fromLatin1(kind.warehouseColumn)));
    statement.sql += QStringLiteral(" and %1.SPBM = ?").arg(source);
    statement.params << request.goods.code;
    // An empty batch means all batches and adds no condition; compute turns "全部" into empty first.
    if (!request.batch.isEmpty()) {
        statement.sql += QStringLiteral(" and %1.PH = ?").arg(source);
        statement.params << request.batch;
    }
    return statement;
}

} // namespace

GoodsLedger::GoodsLedger(Database &db, const LoginState &state, MessageSink &messages)
    : Report(db, state, QStringLiteral("进出流水帐")), m_messages(messages)
{
    defineFields();
}

void GoodsLedger::defineFields()
{
    defineColumns(kColumns);
    applyCostHiding(m_table, m_state, kCostFields);
}

LedgerGoods GoodsLedger::goods(const QString &code)
{
    // A case-insensitive match on the code. When nothing matches, the result is an empty
    // LedgerGoods, for which batchChoices offers only "全部".
    QSqlQuery query = m_db.exec(QStringLiteral("select BM, MC, CB_FLAG from BM_SP where upper(BM) = upper(?)"), {code});
    if (!query.next())
        return {};
    return {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
}

QStringList GoodsLedger::batchChoices(const LedgerGoods &goods)
{
    QStringList batches;
    // An empty code, or goods costed "M" in either case, skip the query.
    if (!goods.code.isEmpty() && goods.costFlag.compare(QLatin1String("M"), Qt::CaseInsensitive) != 0) {
        // Every table a batch of the goods can come from: the stock documents' lines, the split's
        // source and result lines, the assembled product and its components.
        QStringList parts;
        QVariantList params;
        for (const char *table :
             {"QCKCD_MX", "RKD_MX", "DBD_MX", "PDD_MX", "CKD_MX", "CLD_ZB", "CLD_MX", "ASS_ZB", "ASS_MX"}) {
            // One select and one parameter per table, nine of each. The union drops repeated
            // batches, and "order by 1" sorts them by batch text.
            parts << QStringLiteral("select PH from %1 where SPBM = ?").arg(QString::fromLatin1(table));
            params << goods.code;
        }
        QSqlQuery query = m_db.exec(parts.join(QStringLiteral(" union ")) + QStringLiteral(" order by 1"), params);
        while (query.next())
            batches << query.value(0).toString();
    }
    // "全部" is always the last choice, even when no batch was found.
    batches << allBatches();
    return batches;
}

bool GoodsLedger::compute(const LedgerRequest &request)
{
    m_request = request;
    // Stores the normalised request, so recompute and laterDocument see an empty batch rather than
    // "全部".
    if (m_request.batch == allBatches())
        m_request.batch.clear();
    // Clears before the range check, so a refused range leaves no rows and zero closing balances.
    clear();
    const std::optional<QDate> carried = carriedOpeningDay(m_db, request.to);
    if (crossesOpening({request.from, request.to}, hasAuditedOpeningStock(m_db, request.to.year()), carried)) {
        tellCrossYearRange(m_messages);
        return false;
    }
    // The carried opening holds every document dated before it: the balance starts there.
    m_start = carried ? *carried : PeriodStockEngine::earliestDay();
    QList<QVariantList> rows;
    // Every kind is read over the whole span before balancing, because rows of different kinds
    // interleave by date.
    for (int i = 0; i < ledgerKinds().size(); ++i)
        readKind(i, rows);
    balance(rows);
    // m_rows keeps every row, including those before D1; only the table display is filtered.
    m_rows = rows;
    const QDate from = request.from;
    // Hides rows dated before D1 but keeps the total row, which is recognised by its sort because
    // it has no date.
    showRows(m_table, m_rows,
             [from](const QVariantList &row) { return row[SORT].toInt() == kTotalSort || row[RQ].toDate() >= from; });
    return true;
}

QString GoodsLedger::laterDocument()
{
    for (const LedgerKind &kind : ledgerKinds()) {
        // Looks only at days after D2, and the kinds are tried in ledgerKinds order. The first
        // kind with any row wins, so the result need not be the earliest later document.
        SqlStatement statement = kindStatement(m_db, m_state, m_request, kind, m_request.to.addDays(1),
                                               QDate(9998, 12, 31));
        statement.sql += m_db.dialect().limitClause(1);
        QSqlQuery query = m_db.exec(statement.sql, statement.params);
        // Maps the table's fields to the query's columns by field.
        const ResultColumns at(query.record(), m_table);
        if (query.next())
            return kindTraits(kind.kind).title + QStringLiteral("[") + query.value(at[ID]).toString()
                   + QStringLiteral("]，日期") + dateText(toDateTime(query.value(at[RQ])).date());
    }
    return {};
}

void GoodsLedger::clear()
{
    m_rows.clear();
    m_table.clearRows();
    // The closing balances are reset with the rows, so callers of closingQuantity see zero after a
    // clear or a refused range.
    m_closingQuantity = Decimal();
    m_closingAmount = Decimal();
}

void GoodsLedger::readKind(int kindIndex, QList<QVariantList> &rows)
{
    const LedgerKind &kind = ledgerKinds()[kindIndex];
    const KindTraits &traits = kindTraits(kind.kind);
    const SqlStatement statement = kindStatement(m_db, m_state, m_request, kind, m_start, m_request.to);
    QSqlQuery query = m_db.exec(statement.sql, statement.params);
    const ResultColumns at(query.record(), m_table);
    while (query.next()) {
        // Cells left unset stay invalid QVariants, which valueOr0 reads as zero and setBalance can
        // leave empty.
        QVariantList row(m_table.fieldCount());
        row[SORT] = kind.sort;
        row[LX] = traits.title;
        row[ID] = query.value(at[ID]).toString();
        row[RQ] = toDateTime(query.value(at[RQ])).date();
        if (!query.value(at[XH]).isNull())
            row[XH] = query.value(at[XH]).toInt();
        row[PH] = query.value(at[PH]).toString();
        if (!query.value(at[JBRMC]).isNull())
            row[JBRMC] = query.value(at[JBRMC]).toString();
        if (!query.value(at[BZ]).isNull())
            row[BZ] = query.value(at[BZ]).toString();
        // The line's quantity, price and amount go to the side of its kind.
        const QVariant quantity = decimalOrEmpty(query.value(at.of(col::SL)), kQuantityScale);
        // Prices use the quantity scale of 4 places; amounts use 2.
        const QVariant price = decimalOrEmpty(query.value(at.of(col::DJ)), kQuantityScale);
        const QVariant amount = decimalOrEmpty(query.value(at.of(col::JE)), kAmountScale);
        bool increase = kind.side == Side::Increase;
        // For a stocktake, a line with quantity -3 and amount -12 fails the test and becomes CKSL
        // 3 and CKJE 12. A zero quantity also lands on the decrease side.
        if (kind.side == Side::BySign)
            increase = valueOr0(quantity) > Decimal();
        if (increase) {
            row[RKSL] = quantity;
            row[RKDJ] = price;
            row[RKJE] = amount;
        } else if (kind.side == Side::BySign) {
            row[CKSL] = QVariant::fromValue(-valueOr0(quantity));
            row[CKDJ] = price;
            row[CKJE] = QVariant::fromValue(-valueOr0(amount));
        } else {
            row[CKSL] = quantity;
            row[CKDJ] = price;
            row[CKJE] = amount;
        }
        rows.append(row);
    }
}

void GoodsLedger::balance(QList<QVariantList> &rows)
{
    // Sort order: by day, then kind sort, then document number as text, then line number. The sort
    // is stable, so rows tied on all four keep their query order.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) {
        if (a[RQ].toDate() != b[RQ].toDate())
            return a[RQ].toDate() < b[RQ].toDate();
        if (a[SORT].toInt() != b[SORT].toInt())
            return a[SORT].toInt() < b[SORT].toInt();
        if (a[ID].toString() != b[ID].toString())
            return a[ID].toString() < b[ID].toString();
        return a[XH].toInt() < b[XH].toInt();
    });
    const int places = m_state.priceDecimals;
    const Decimal threshold = Decimal::fromText(u"0.0001");
    // Zero balances leave their cells empty. An average is set only when the quantity exceeds
    // 0.0001, so a zero or negative stock gets no average and no division by zero. Example:
    // quantity 10 and amount 25 give the average of 25 over 10 at priceDecimals places.
    const auto setBalance = [&](QVariantList &row, Decimal q, Decimal a) {
        if (!a.isZero())
            row[JCJE] = QVariant::fromValue(a);
        if (!q.isZero())
            row[JCSL] = QVariant::fromValue(q);
        if (q > threshold)
            row[CBJJ] = QVariant::fromValue(averageByAddingHalf(a, q, places));
    };
    Decimal inQuantity, inAmount, outQuantity, outAmount;
    // The running sums start at the first row read, so the first row shown on D1 already carries
    // the balance of earlier days.
    for (QVariantList &row : rows) {
        inQuantity += valueOr0(row[RKSL]);
        inAmount += valueOr0(row[RKJE]);
        outQuantity += valueOr0(row[CKSL]);
        outAmount += valueOr0(row[CKJE]);
        setBalance(row, inQuantity - outQuantity, inAmount - outAmount);
    }
    m_closingQuantity = inQuantity - outQuantity;
    m_closingAmount = inAmount - outAmount;

    QVariantList total(m_table.fieldCount());
    total[SORT] = kTotalSort;
    total[LX] = totalCaption();
    // A side's totals and average price are set only when positive. The average is that side's
    // total amount over its total quantity.
    if (inQuantity > Decimal())
        total[RKSL] = QVariant::fromValue(inQuantity);
    if (inAmount > Decimal())
        total[RKJE] = QVariant::fromValue(inAmount);
    if (outQuantity > Decimal())
        total[CKSL] = QVariant::fromValue(outQuantity);
    if (outAmount > Decimal())
        total[CKJE] = QVariant::fromValue(outAmount);
    if (inQuantity > Decimal())
        total[RKDJ] = QVariant::fromValue(averageByAddingHalf(inAmount, inQuantity, places));
    if (outQuantity > Decimal())
        total[CKDJ] = QVariant::fromValue(averageByAddingHalf(outAmount, outQuantity, places));
    // The total row's balance is the closing balance over all rows, hidden ones included.
    setBalance(total, m_closingQuantity, m_closingAmount);
    // Appended after sorting, so the total row is always last.
    rows.append(total);
}

TablePrintRequest GoodsLedger::printRequest() const
{
    TablePrintRequest print;
    print.title = caption();
    print.titleAlignment = 1;
    print.pageHeader = QStringLiteral("商品编码：") + m_request.goods.code + QStringLiteral("  商品名称：")
                       + m_request.goods.name;
    print.headerAlignment = 0;
    // The days the balance was counted over, from the first one read.
    print.pageFooter = QStringLiteral("日期:") + dateText(m_start) + QStringLiteral("至") + dateText(m_request.to);
    print.paperNumber = 8;
    print.landscape = true;
    return print;
}
