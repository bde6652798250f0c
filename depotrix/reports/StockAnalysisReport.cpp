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

QVariant valueOf(const std::optional<Decimal> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The row of a goods item's period stock; `note` goes into BZ. Current stock columns stay empty.
QVariantList analysisRow(const QString &code, const GoodsPeriodStock &goods, const GoodsNameRow *names, const QString &note,
                         const LoginState &state)
{
    QVariantList row(FieldCount);
    row[SPBM] = code;
    row[BZ] = note.isEmpty() ? QVariant() : QVariant(note);
    if (names) {
        row[SPMC] = names->name;
        row[SX01] = names->attribute1;
        row[SX02] = names->attribute2;
        row[JLDW] = names->unit;
    } else {
        row[BZ] = QStringLiteral("该编码在") + state.goodsWord + QStringLiteral("资料表中不存在！");
    }
    row[QCSL] = valueOf(goods.openingQuantity());
    row[QCJE] = valueOf(goods.openingAmount());
    row[RKSL] = valueOf(goods.incomingQuantity());
    row[RKJE] = valueOf(goods.incomingAmount());
    row[CKSL] = valueOf(goods.outgoingQuantity());
    row[CKJE] = valueOf(goods.outgoingAmount());
    const Decimal closingQuantity = goods.closingQuantity();
    const Decimal closingAmount = goods.closingAmount();
    row[JCSL] = QVariant::fromValue(closingQuantity);
    row[JCJE] = QVariant::fromValue(closingAmount);
    if (closingQuantity > Decimal())
        row[CBJJ] = QVariant::fromValue(averageByAddingHalf(closingAmount, closingQuantity, state.priceDecimals));
    return row;
}

// Adds the current stock (KC_KCDTB) and its difference from the closing stock to the rows, and a row
// for each code only the current stock knows.
void addCurrentStock(Database &db, const LoginState &state, const PeriodStockRequest &request, QList<QVariantList> &rows)
{
    SqlStatement current{QStringLiteral("select SPBM, sum(KCSL) from KC_KCDTB where 1 = 1"), {}};
    appendFragment(current, warehouseFilter(db.dialect(), state, request.warehouse, col::CKBM));
    appendFragment(current, categoryFilter(db.dialect(), request.category, col::SPBM));
    current.sql += QStringLiteral(" group by SPBM having sum(KCSL) <> 0");
    QHash<QString, qsizetype> rowOf;  // by upper-case code
    rowOf.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        rowOf.insert(rows[i][SPBM].toString().toUpper(), i);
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
            it = rowOf.insert(key, rows.size());
            rows.append(analysisRow(code, GoodsPeriodStock(), names->find(code),
                                    QStringLiteral("该编码在业务单据中不存在！"), state));
        }
        rows[*it][KCSL] = QVariant::fromValue(quantity);
    }
    for (QVariantList &row : rows) {
        const Decimal difference = roundToDecimals(state.qtyDecimals, toDecimal(row[KCSL]) - toDecimal(row[JCSL]));
        if (!difference.isZero())
            row[KCCY] = QVariant::fromValue(difference);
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
    m_rows.clear();
    m_table.clearRows();
    bool refused = false;
    m_rows = computeRows(request, refused);
    if (refused) {
        tellCrossYearRange(m_messages);
        return false;
    }
    fill();
    return true;
}

QList<QVariantList> StockAnalysisReport::computeRows(const PeriodStockRequest &request, bool &refused)
{
    QList<QVariantList> rows;
    refused = !PeriodStockEngine(m_db, m_state).compute(request, PeriodDetail::ByDirection, PeriodValues::QuantitiesAndAmounts, [&](const GoodsPeriodStock &goods) {
        rows.append(analysisRow(goods.code, goods, goods.names ? &*goods.names : nullptr, {}, m_state));
    });
    if (refused)
        return {};
    if (request.to == m_state.serverDate)
        addCurrentStock(m_db, m_state, request, rows);
    sortByCode(rows, SPBM);
    ColumnSums sums(m_table, kSummed);
    for (const QVariantList &row : rows)
        sums.addRow(row);
    rows.append(sums.totalRow(col::SPMC));
    return rows;
}

bool StockAnalysisReport::passes(const QVariantList &row) const
{
    switch (m_filter) {
    case StockDisplayFilter::All:
        return true;
    case StockDisplayFilter::NonZeroClosing:
        return row[JCSL].isValid() && !toDecimal(row[JCSL]).isZero();
    case StockDisplayFilter::DifferencesOnly:
        return row[KCCY].isValid() && !toDecimal(row[KCCY]).isZero();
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
    showRows(m_table, m_rows, [this](const QVariantList &row) { return passes(row); });
}

TablePrintRequest StockAnalysisReport::printRequest() const
{
    return periodTablePrint(caption(), m_request, m_state.serverDate);
}
