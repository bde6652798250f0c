/*
 * Builds the stock analysis rows: for each goods item, the opening stock, the period's increase
 * and decrease, and the closing stock with its average cost. When the range ends on the server
 * date, the current stock of KC_KCDTB is read first and its difference to the closing quantity is
 * added. Rows are built in shown form while PeriodStockEngine reports each goods item. Codes known
 * only to the current stock get their own rows, then rows are sorted by code and the total row
 * goes last. m_rows keeps every computed row, and fill() narrows them to the display filter.
 */
#include "depotrix/reports/StockAnalysisReport.h"

#include "depotrix/reports/AverageCost.h"
#include "depotrix/reports/GoodsNames.h"
#include "depotrix/reports/PeriodReportTexts.h"
#include "depotrix/reports/ReportFields.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/SqlValues.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/values/Rounding.h"

#include <QHash>
#include <QSqlQuery>

#include <optional>

namespace {

// The SX01 and SX02 labels are empty here. The indices below are derived from this array at
// compile time, so reordering it moves them along.
constexpr ReportColumn kColumns[] = {
    ReportColumn::text(col::SPBM, "商品编码", 12, 30), ReportColumn::text(col::SPMC, "商品名称", 20, 50),
    ReportColumn::text(col::SX01, "", 0, 50),          ReportColumn::text(col::SX02, "", 0, 50),
    ReportColumn::text(col::JLDW, "单位", 4, 4),       ReportColumn::number("QCSL", "期初|数量"),
    ReportColumn::number("QCJE", "期初|金额"),         ReportColumn::number("RKSL", "本期增加|数量"),
    ReportColumn::number("RKJE", "本期增加|金额"),     ReportColumn::number("CKSL", "本期减少|数量"),
    ReportColumn::number("CKJE", "本期减少|金额"),     ReportColumn::number("JCSL", "结存|数量"),
    ReportColumn::number(col::CBJJ, "结存|均价"),      ReportColumn::number("JCJE", "结存|金额"),
    ReportColumn::number(col::KCSL, "当前库存|数量"),  ReportColumn::number("KCCY", "当前库存|差异"),
    ReportColumn::text(col::BZ, "备注", 0, 30),
};
constexpr int SPBM = columnIndex(kColumns, col::SPBM);
constexpr int SPMC = columnIndex(kColumns, col::SPMC);
constexpr int SX01 = columnIndex(kColumns, col::SX01);
constexpr int SX02 = columnIndex(kColumns, col::SX02);
constexpr int JLDW = columnIndex(kColumns, col::JLDW);
constexpr int QCSL = columnIndex(kColumns, "QCSL");
constexpr int QCJE = columnIndex(kColumns, "QCJE");
constexpr int RKSL = columnIndex(kColumns, "RKSL");
constexpr int RKJE = columnIndex(kColumns, "RKJE");
constexpr int CKSL = columnIndex(kColumns, "CKSL");
constexpr int CKJE = columnIndex(kColumns, "CKJE");
constexpr int JCSL = columnIndex(kColumns, "JCSL");
constexpr int CBJJ = columnIndex(kColumns, col::CBJJ);
constexpr int JCJE = columnIndex(kColumns, "JCJE");
constexpr int KCSL = columnIndex(kColumns, col::KCSL);
constexpr int KCCY = columnIndex(kColumns, "KCCY");
constexpr int BZ = columnIndex(kColumns, col::BZ);

// The fields added up into the total row. CBJJ is left out because an average does not sum.
const QStringList kSummed = {QStringLiteral("QCSL"), QStringLiteral("QCJE"), QStringLiteral("RKSL"),
                             QStringLiteral("RKJE"), QStringLiteral("CKSL"), QStringLiteral("CKJE"),
                             QStringLiteral("JCSL"), QStringLiteral("JCJE"), col::KCSL,
                             QStringLiteral("KCCY")};

// Every amount and the average cost: an operator without the cost right sees none of them.
const QString kCostFields = QStringLiteral("[QCJE][RKJE][CKJE][CBJJ][JCJE]");

// A code's current stock (KC_KCDTB) and whether a row shows it yet.
struct CurrentStock {
    // Only the first spelling read is kept. A later row differing only in case replaces the
    // quantity but not this spelling.
    QString code; // as the current stock spells it
    Decimal quantity;
    // Set by addCurrentStock when a period row claims this code. Codes still false at the end get
    // rows from addCurrentOnly.
    bool shown = false;
};

// The current stock of the request's warehouse and category that is not zero, by upper-case code.
QHash<QString, CurrentStock> readCurrentStock(Database &db, const LoginState &state, const PeriodStockRequest &request)
{
    // "1 = 1" lets each filter fragment be appended with its own connective.
    SqlStatement current{QStringLiteral("select SPBM, sum(KCSL) from KC_KCDTB where 1 = 1"), {}};
    appendFragment(current, warehouseFilter(db.dialect(), state, request.warehouse, col::CKBM));
    appendFragment(current, categoryFilter(db.dialect(), request.category, col::SPBM));
    // HAVING drops exact zero sums in the database. The isZero check below also drops sums that
    // become zero at 4 decimals.
    current.sql += QStringLiteral(" group by SPBM having sum(KCSL) <> 0");
    QHash<QString, CurrentStock> stock;
    QSqlQuery query = db.exec(current.sql, current.params);
    while (query.next()) {
        const QString code = query.value(0).toString();
        const Decimal quantity = toDecimal(query.value(1), 4);
        if (quantity.isZero())
            continue; // a floating-point residue of an SQLite sum
        // Keys are upper case so that period codes match the current stock regardless of case.
        const auto it = stock.find(code.toUpper());
        if (it == stock.end())
            stock.insert(code.toUpper(), {code, quantity});
        else
            it->quantity = quantity;
    }
    return stock;
}

// The rows of a computation, made straight into the shown form while the goods are read, with
// their codes for the sort and their sums for the total row.
struct AnalysisRows {
    // One row per goods item. Its position matches the same position in codes, which sortByCode
    // relies on.
    CompactRows rows;
    QVector<QString> codes; // SPBM of each row
    ColumnSums sums;
    // A reference, so the LoginState must outlive this object. Here it is the report's m_state.
    const LoginState &state;
    // When the range ends on the server date: the current stock, for its column and the difference.
    std::optional<QHash<QString, CurrentStock>> current;

    // An absent value leaves the cell empty and the sum untouched. A present value, zero included,
    // goes into both.
    void setNumber(int field, const std::optional<Decimal> &value)
    {
        if (!value)
            return;
        rows.setDecimal(field, *value);
        sums.add(field, *value);
    }

    // Adds the row of a goods item's period stock; `note` goes into BZ.
    void add(const QString &code, const GoodsPeriodStock &goods, const GoodsNameRow *names, const QString &note = {})
    {
        rows.addRow();
        rows.setText(SPBM, code);
        codes.append(code);
        // When names is null, BZ is overwritten below with the missing-code text, so a note passed
        // with a null names is not shown.
        if (!note.isEmpty())
            rows.setText(BZ, note);
        if (names) {
            rows.setText(SPMC, names->name);
            rows.setText(SX01, names->attribute1);
            rows.setText(SX02, names->attribute2);
            rows.setText(JLDW, names->unit);
        } else {
            rows.setText(BZ, QStringLiteral("该编码在") + state.goodsWord + QStringLiteral("资料表中不存在！"));
        }
        setNumber(QCSL, goods.openingQuantity());
        setNumber(QCJE, goods.openingAmount());
        setNumber(RKSL, goods.incomingQuantity());
        setNumber(RKJE, goods.incomingAmount());
        setNumber(CKSL, goods.outgoingQuantity());
        setNumber(CKJE, goods.outgoingAmount());
        const Decimal closingQuantity = goods.closingQuantity();
        const Decimal closingAmount = goods.closingAmount();
        setNumber(JCSL, closingQuantity);
        setNumber(JCJE, closingAmount);
        // The average only exists for positive closing stock. This avoids dividing by zero and
        // prices from negative stock, whose CBJJ cell stays empty.
        if (closingQuantity > Decimal())
            rows.setDecimal(CBJJ, averageByAddingHalf(closingAmount, closingQuantity, state.priceDecimals));
        if (current)
            addCurrentStock(code, closingQuantity);
    }

    void addCurrentStock(const QString &code, const Decimal &closingQuantity)
    {
        // Starts at zero, so a code absent from the current stock shows no KCSL, and its
        // difference is minus the closing quantity.
        Decimal quantity;
        if (const auto it = current->find(code.toUpper()); it != current->end()) {
            it->shown = true;
            quantity = it->quantity;
            setNumber(KCSL, quantity);
        }
        // Example: closing 5, current 3 gives a difference of -2, rounded to qtyDecimals. A
        // difference that rounds to zero leaves KCCY empty, which DifferencesOnly relies on.
        const Decimal difference = roundToDecimals(state.qtyDecimals, quantity - closingQuantity);
        if (!difference.isZero())
            setNumber(KCCY, difference);
    }

    // A row for each code only the current stock knows.
    void addCurrentOnly(Database &db, const QString &category)
    {
        // The goods names are loaded at most once, and only if some code is still unshown.
        std::optional<GoodsNames> names; // loaded for the first such code
        // QHash order is arbitrary; compute sorts the rows by code afterwards.
        for (const CurrentStock &stock : std::as_const(*current)) {
            if (stock.shown)
                continue;
            if (!names)
                names = GoodsNames::load(db, category);
            // The empty GoodsPeriodStock gives the period columns of an item with no movements.
            // The current stock then shows as the difference.
            add(stock.code, GoodsPeriodStock(), names->find(stock.code), QStringLiteral("该编码在业务单据中不存在！"));
        }
    }
};

} // namespace

StockAnalysisReport::StockAnalysisReport(Database &db, const LoginState &state, MessageSink &messages)
    : Report(db, state, QStringLiteral("库存分析表")), m_messages(messages)
{
    // The columns must exist before compute or fill touch the table.
    defineFields();
}

void StockAnalysisReport::defineFields()
{
    defineColumns(kColumns);
    // Runs after defineColumns so the hidden fields are already defined.
    applyCostHiding(m_table, m_state, kCostFields);
}

bool StockAnalysisReport::compute(const PeriodStockRequest &request)
{
    m_request = request;
    // Emptied before anything can throw or refuse, so a failed computation leaves no rows from an
    // earlier one.
    m_rows = CompactRows();
    m_table.clearRows();
    // Current stock starts absent. It is set only for a range ending on the server date, which is
    // what makes add fill KCSL and KCCY.
    AnalysisRows analysis{m_table.compactRows(), {}, ColumnSums(m_table, kSummed), m_state, std::nullopt};
    if (request.to == m_state.serverDate)
        analysis.current = readCurrentStock(m_db, m_state, request);
    // The engine calls the lambda once per goods item. A false result is a refused range, and any
    // rows built so far are dropped.
    const bool refused = !PeriodStockEngine(m_db, m_state)
                              .compute(request, PeriodDetail::ByDirection, PeriodValues::QuantitiesAndAmounts,
                                       [&](const GoodsPeriodStock &goods) {
                                           analysis.add(goods.code, goods, goods.names ? &*goods.names : nullptr);
                                       });
    if (refused) {
        tellCrossYearRange(m_messages);
        return false;
    }
    // Runs after the engine, because only then are all codes with period rows marked as shown.
    if (analysis.current)
        analysis.addCurrentOnly(m_db, request.category);
    // The total row is appended after sorting so it always stays last.
    sortByCode(analysis.rows, analysis.codes);
    analysis.rows.appendRow(analysis.sums.totalRow(col::SPMC));
    m_rows = std::move(analysis.rows);
    fill();
    return true;
}

bool StockAnalysisReport::passes(int row) const
{
    // The filter only chooses among m_rows, so changing it never needs a new computation.
    switch (m_filter) {
    case StockDisplayFilter::All:
        return true;
    case StockDisplayFilter::NonZeroClosing: {
        const QVariant closing = m_rows.value(row, JCSL);
        // An empty cell fails, as does a value that is zero.
        return closing.isValid() && !toDecimal(closing).isZero();
    }
    case StockDisplayFilter::DifferencesOnly: {
        const QVariant difference = m_rows.value(row, KCCY);
        return difference.isValid() && !toDecimal(difference).isZero();
    }
    }
    // Reached only for a value outside the enum, which then shows every row.
    return true;
}

void StockAnalysisReport::setDisplayFilter(StockDisplayFilter filter)
{
    m_filter = filter;
    fill();
}

void StockAnalysisReport::fill()
{
    // Without filtering, the computed rows are shown as they are, total row included.
    if (m_filter == StockDisplayFilter::All) {
        m_table.setTransientRows(m_rows);
        return;
    }
    QVector<int> passing;
    for (int row = 0; row < m_rows.count(); ++row)
        if (passes(row))
            passing.append(row);
    // Rows keep their computed order; reordered takes only the listed indices, and each passing
    // row appears once.
    m_table.setTransientRows(m_rows.reordered(passing));
}

TemplateVariables StockAnalysisReport::templateVariables() const
{
    // Uses the last request, so the texts match the computed table, not the form's current input.
    return periodVariables(periodStartText(m_request.from), periodEndText(m_request.to))
           << TemplateVariable{QStringLiteral("仓库"), m_request.warehouseText};
}

TablePrintRequest StockAnalysisReport::printRequest() const
{
    // The server date is passed along with the caption and the last request.
    return periodTablePrint(caption(), m_request, m_state.serverDate);
}
