#include "depotrix/reports/StockAnalysisReport.h"

#include "depotrix/reports/AverageCost.h"
#include "depotrix/reports/GoodsNames.h"
#include "depotrix/reports/PeriodReportTexts.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/SqlValues.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/values/Rounding.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace {

enum Field { SPBM, SPMC, SX01, SX02, JLDW, QCSL, QCJE, RKSL, RKJE, CKSL, CKJE, JCSL, CBJJ, JCJE, KCSL, KCCY, BZ, FieldCount };

const QStringList kSummed = {QStringLiteral("QCSL"), QStringLiteral("QCJE"), QStringLiteral("RKSL"),
                             QStringLiteral("RKJE"), QStringLiteral("CKSL"), QStringLiteral("CKJE"),
                             QStringLiteral("JCSL"), QStringLiteral("JCJE"), QStringLiteral("KCSL"),
                             QStringLiteral("KCCY")};

// Every amount and the average cost: an operator without the cost right sees none of them.
const QString kCostFields = QStringLiteral("[QCJE][RKJE][CKJE][CBJJ][JCJE]");

QVariant valueOf(const std::optional<Decimal> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Points at the period's goods row rather than holding it: a row is large and there is one per goods.
struct AnalysisLine {
    const GoodsPeriodStock *stock = nullptr;  // none: only the current stock knows the code
    QString code;
    std::optional<Decimal> currentStock;
    QString note;
};

// Adds the current stock (KC_KCDTB) to the lines, and a line for each code only the current stock
// knows; the lines stay in code order, letter case ignored.
void addCurrentStock(Database &db, const LoginState &state, const PeriodStockRequest &request,
                     std::vector<AnalysisLine> &lines)
{
    SqlStatement current{QStringLiteral("select SPBM, sum(KCSL) from KC_KCDTB where 1 = 1"), {}};
    appendFragment(current, warehouseFilter(db.dialect(), state, request.warehouse, QStringLiteral("CKBM")));
    appendFragment(current, categoryFilter(db.dialect(), request.category, QStringLiteral("SPBM")));
    current.sql += QStringLiteral(" group by SPBM having sum(KCSL) <> 0");
    QHash<QString, qsizetype> lineOf;  // by upper-case code
    lineOf.reserve(qsizetype(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i)
        lineOf.insert(lines[i].code.toUpper(), qsizetype(i));
    bool added = false;
    QSqlQuery query = db.exec(current.sql, current.params);
    while (query.next()) {
        const QString code = query.value(0).toString();
        const Decimal quantity = toDecimal(query.value(1), 4);
        if (quantity.isZero())
            continue;  // a floating-point residue of an SQLite sum
        const QString key = code.toUpper();
        auto it = lineOf.constFind(key);
        if (it == lineOf.constEnd()) {
            it = lineOf.insert(key, qsizetype(lines.size()));
            lines.push_back(AnalysisLine{nullptr, code, {}, QStringLiteral("该编码在业务单据中不存在！")});
            added = true;
        }
        lines[size_t(*it)].currentStock = quantity;
    }
    if (added)
        std::stable_sort(lines.begin(), lines.end(), [](const AnalysisLine &a, const AnalysisLine &b) {
            return a.code.toUpper() < b.code.toUpper();
        });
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
    text("SPBM", "商品编码", 30, 12);
    text("SPMC", "商品名称", 50, 20);
    text("SX01", "", 50, 0);
    text("SX02", "", 50, 0);
    text("JLDW", "单位", 4, 4);
    number("QCSL", "期初|数量");
    number("QCJE", "期初|金额");
    number("RKSL", "本期增加|数量");
    number("RKJE", "本期增加|金额");
    number("CKSL", "本期减少|数量");
    number("CKJE", "本期减少|金额");
    number("JCSL", "结存|数量");
    number("CBJJ", "结存|均价");
    number("JCJE", "结存|金额");
    number("KCSL", "当前库存|数量");
    number("KCCY", "当前库存|差异");
    text("BZ", "备注", 30, 0);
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
    const PeriodStock stock = PeriodStockEngine(m_db, m_state).compute(request, PeriodDetail::ByDirection);
    refused = stock.crossesYear;
    if (refused)
        return {};

    // In code order, letter case ignored, as the engine gives its goods.
    std::vector<AnalysisLine> lines;
    lines.reserve(stock.goods.size());
    for (const GoodsPeriodStock &goods : stock.goods)
        lines.push_back(AnalysisLine{&goods, goods.code, {}, {}});

    const bool endsToday = request.to == m_state.serverDate;
    if (endsToday)
        addCurrentStock(m_db, m_state, request, lines);

    const GoodsNames names = GoodsNames::load(m_db, request.category);
    ColumnSums sums(m_table, kSummed);
    QList<QVariantList> rows;
    rows.reserve(lines.size() + 1);
    const GoodsPeriodStock untouched;
    for (const AnalysisLine &line : lines) {
        const GoodsPeriodStock &goods = line.stock ? *line.stock : untouched;
        QVariantList row(FieldCount);
        row[SPBM] = line.code;
        row[BZ] = line.note.isEmpty() ? QVariant() : QVariant(line.note);
        if (const GoodsNameRow *name = names.find(line.code)) {
            row[SPMC] = name->name;
            row[SX01] = name->attribute1;
            row[SX02] = name->attribute2;
            row[JLDW] = name->unit;
        } else {
            row[BZ] = QStringLiteral("该编码在") + m_state.goodsWord + QStringLiteral("资料表中不存在！");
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
            row[CBJJ] = QVariant::fromValue(averageByAddingHalf(closingAmount, closingQuantity, m_state.priceDecimals));
        if (endsToday) {
            row[KCSL] = valueOf(line.currentStock);
            const Decimal difference =
                roundToDecimals(m_state.qtyDecimals, line.currentStock.value_or(Decimal()) - closingQuantity);
            if (!difference.isZero())
                row[KCCY] = QVariant::fromValue(difference);
        }
        sums.addRow(row);
        rows.append(row);
    }
    rows.append(sums.totalRow(QStringLiteral("SPMC")));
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
