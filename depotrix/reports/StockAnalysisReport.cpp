#include "depotrix/reports/StockAnalysisReport.h"

#include "depotrix/reports/AverageCost.h"
#include "depotrix/reports/GoodsNames.h"
#include "depotrix/reports/PeriodReportTexts.h"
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

enum Field { SPBM, SPMC, SX01, SX02, JLDW, QCSL, QCJE, RKSL, RKJE, CKSL, CKJE, JCSL, CBJJ, JCJE, KCSL, KCCY, BZ, FieldCount };

const QStringList kSummed = {QStringLiteral("QCSL"), QStringLiteral("QCJE"), QStringLiteral("RKSL"),
                             QStringLiteral("RKJE"), QStringLiteral("CKSL"), QStringLiteral("CKJE"),
                             QStringLiteral("JCSL"), QStringLiteral("JCJE"), col::KCSL,
                             QStringLiteral("KCCY")};

// Every amount and the average cost: an operator without the cost right sees none of them.
const QString kCostFields = QStringLiteral("[QCJE][RKJE][CKJE][CBJJ][JCJE]");

// The rows of a computation, made straight into the shown form while the goods are read, with what
// the current stock and the total row still need of them.
struct AnalysisRows {
    CompactRows rows;
    QVector<QString> codes;                 // SPBM of each row
    QVector<Decimal> closing;               // JCSL of each row
    QVector<std::optional<Decimal>> current; // KCSL of each row, once the current stock is read
    ColumnSums sums;

    void setNumber(int field, const std::optional<Decimal> &value)
    {
        if (!value)
            return;
        rows.setDecimal(field, *value);
        sums.add(field, *value);
    }

    // Adds the row of a goods item's period stock; `note` goes into BZ. Current stock columns stay
    // empty.
    void add(const QString &code, const GoodsPeriodStock &goods, const GoodsNameRow *names, const QString &note,
             const LoginState &state)
    {
        rows.addRow();
        rows.setText(SPBM, code);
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
        if (closingQuantity > Decimal())
            rows.setDecimal(CBJJ, averageByAddingHalf(closingAmount, closingQuantity, state.priceDecimals));
        codes.append(code);
        closing.append(closingQuantity);
        current.append(std::nullopt);
    }
};

// Adds the current stock (KC_KCDTB) and its difference from the closing stock to the rows, and a row
// for each code only the current stock knows.
void addCurrentStock(Database &db, const LoginState &state, const PeriodStockRequest &request, AnalysisRows &analysis)
{
    SqlStatement current{QStringLiteral("select SPBM, sum(KCSL) from KC_KCDTB where 1 = 1"), {}};
    appendFragment(current, warehouseFilter(db.dialect(), state, request.warehouse, col::CKBM));
    appendFragment(current, categoryFilter(db.dialect(), request.category, col::SPBM));
    current.sql += QStringLiteral(" group by SPBM having sum(KCSL) <> 0");
    QHash<QString, qsizetype> rowOf;  // by upper-case code
    rowOf.reserve(analysis.codes.size());
    for (qsizetype i = 0; i < analysis.codes.size(); ++i)
        rowOf.insert(analysis.codes[i].toUpper(), i);
    std::optional<GoodsNames> names;  // loaded for the first code only the current stock knows
    QSqlQuery query = db.exec(current.sql, current.params);
    while (query.next()) {
        const QString code = query.value(0).toString();
        const Decimal quantity = toDecimal(query.value(1), 4);
        if (quantity.isZero())
            continue;  // a floating-point residue of an SQLite sum
        const QString key = code.toUpper();
        auto it = rowOf.constFind(key);
        if (it == rowOf.constEnd()) {
            if (!names)
                names = GoodsNames::load(db, request.category);
            it = rowOf.insert(key, analysis.codes.size());
            analysis.add(code, GoodsPeriodStock(), names->find(code), QStringLiteral("该编码在业务单据中不存在！"), state);
        }
        analysis.current[*it] = quantity;
    }
    for (int row = 0; row < analysis.rows.count(); ++row) {
        const std::optional<Decimal> &quantity = analysis.current[row];
        if (quantity) {
            analysis.rows.setDecimalAt(row, KCSL, *quantity);
            analysis.sums.add(KCSL, *quantity);
        }
        const Decimal difference = roundToDecimals(state.qtyDecimals, quantity.value_or(Decimal()) - analysis.closing[row]);
        if (!difference.isZero()) {
            analysis.rows.setDecimalAt(row, KCCY, difference);
            analysis.sums.add(KCCY, difference);
        }
    }
}

} // namespace

StockAnalysisReport::StockAnalysisReport(Database &db, const LoginState &state, MessageSink &messages)
    : m_db(db), m_state(state), m_messages(messages)
{
    defineFields();
}

QString StockAnalysisReport::caption() const
{
    return m_state.goodsWord + QStringLiteral("库存分析表");
}

void StockAnalysisReport::defineFields()
{
    const auto text = [this](const char *name, const char *label, int size, int width) {
        addClientField(m_table, QString::fromLatin1(name), QString::fromUtf8(label), true, width, size, ClientFieldKind::Text);
    };
    const auto number = [this](const char *name, const char *label) {
        addClientField(m_table, QString::fromLatin1(name), QString::fromUtf8(label), true, 0, 0, ClientFieldKind::Number);
    };
    text(col::SPBM, "商品编码", 30, 12);
    text(col::SPMC, "商品名称", 50, 20);
    text(col::SX01, "", 50, 0);
    text(col::SX02, "", 50, 0);
    text(col::JLDW, "单位", 4, 4);
    number("QCSL", "期初|数量");
    number("QCJE", "期初|金额");
    number("RKSL", "本期增加|数量");
    number("RKJE", "本期增加|金额");
    number("CKSL", "本期减少|数量");
    number("CKJE", "本期减少|金额");
    number("JCSL", "结存|数量");
    number(col::CBJJ, "结存|均价");
    number("JCJE", "结存|金额");
    number(col::KCSL, "当前库存|数量");
    number("KCCY", "当前库存|差异");
    text(col::BZ, "备注", 30, 0);
    m_table.setReadOnly(true);
    for (int i = 0; i < m_table.fieldCount(); ++i) {
        DataField f = m_table.field(i);
        applyFieldLabel(f, m_state);
        m_table.updateField(i, f);
    }
    applyCostHiding(m_table, m_state, kCostFields);
}

bool StockAnalysisReport::compute(const PeriodStockRequest &request)
{
    m_request = request;
    m_rows = CompactRows();
    m_table.clearRows();
    AnalysisRows analysis{m_table.compactRows(), {}, {}, {}, ColumnSums(m_table, kSummed)};
    const bool refused = !PeriodStockEngine(m_db, m_state).compute(request, PeriodDetail::ByDirection, PeriodValues::QuantitiesAndAmounts, [&](const GoodsPeriodStock &goods) {
        analysis.add(goods.code, goods, goods.names ? &*goods.names : nullptr, {}, m_state);
    });
    if (refused) {
        tellCrossYearRange(m_messages);
        return false;
    }
    if (request.to == m_state.serverDate)
        addCurrentStock(m_db, m_state, request, analysis);
    sortByCode(analysis.rows, analysis.codes);
    analysis.rows.appendRow(analysis.sums.totalRow(col::SPMC));
    m_rows = std::move(analysis.rows);
    fill();
    return true;
}

bool StockAnalysisReport::passes(int row) const
{
    switch (m_filter) {
    case StockDisplayFilter::All:
        return true;
    case StockDisplayFilter::NonZeroClosing: {
        const QVariant closing = m_rows.value(row, JCSL);
        return closing.isValid() && !toDecimal(closing).isZero();
    }
    case StockDisplayFilter::DifferencesOnly: {
        const QVariant difference = m_rows.value(row, KCCY);
        return difference.isValid() && !toDecimal(difference).isZero();
    }
    }
    return true;
}

void StockAnalysisReport::setDisplayFilter(StockDisplayFilter filter)
{
    m_filter = filter;
    fill();
}

void StockAnalysisReport::fill()
{
    CompactRows shown = m_rows;
    if (m_filter != StockDisplayFilter::All) {
        QVector<int> passing;
        for (int row = 0; row < m_rows.count(); ++row)
            if (passes(row))
                passing.append(row);
        shown.reorder(passing);
    }
    m_table.setTransientRows(std::move(shown));
}

TablePrintRequest StockAnalysisReport::printRequest() const
{
    return periodTablePrint(caption(), m_request, m_state.serverDate);
}
