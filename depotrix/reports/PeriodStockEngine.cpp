#include "depotrix/reports/PeriodStockEngine.h"

#include "depotrix/reports/ForwardQuery.h"
#include "depotrix/reports/ReportFilters.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QMap>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Stored scales of the documents' quantity and amount columns: SQLite sums come back as doubles and
// are rounded to them, so both engines give the same exact sums.
constexpr int kQuantityScale = 4;
constexpr int kAmountScale = 2;

// Reading treats "T" and "Y" as audited, in either letter case (the columns ignore case).
const QString kAudited = QStringLiteral(" where Z.SH in ('T', 'Y')");

// A sum that SQLite hands over as a double is the exact decimal sum give or take a residue far below
// the column's scale. While its 15 significant digits reach past that scale, rounding it there
// directly gives what reading it through its text gives, without formatting a hundred thousand
// doubles; other values go the general way.
Decimal sumValue(const QVariant &value, int scale)
{
    if (value.metaType().id() == QMetaType::Double) {
        const double unit = std::pow(10.0, scale);
        const double scaled = value.toDouble() * unit;
        if (std::abs(scaled) < 1e14)
            return Decimal::fromInt64(std::int64_t(std::round(scaled))) / Decimal::fromInt64(std::int64_t(unit));
    }
    return toDecimal(value, scale);
}

void addTo(std::optional<Decimal> &column, Decimal value)
{
    column = column.value_or(Decimal()) + value;
}

std::optional<Decimal> sumOf(const std::array<std::optional<Decimal>, kStockMovementCount> &columns, bool incoming)
{
    std::optional<Decimal> total;
    for (int i = 0; i < kStockMovementCount; ++i)
        if (isIncoming(StockMovement(i)) == incoming && columns[size_t(i)])
            addTo(total, *columns[size_t(i)]);
    return total;
}

// What a per-goods sum of the one statement counts as: the opening, one movement column, or opening
// stock dated inside the period.
constexpr int kOpeningTag = 0;
constexpr int kFirstMovementTag = 1;
constexpr int kOpeningInPeriodTag = kFirstMovementTag + kStockMovementCount;

int movementTag(StockMovement movement)
{
    return kFirstMovementTag + int(movement);
}

// Whether a source's rows take stock away; its earlier movements enter the opening negated.
bool takesAway(const PeriodStockSource &source)
{
    return source.count == StockCount::Outgoing;
}

class Computation {
public:
    Computation(Database &db, const LoginState &state, const PeriodStockRequest &request)
        : m_db(db), m_state(state), m_request(request)
    {
    }

    PeriodStock run()
    {
        PeriodStock result;
        const int year = m_request.to.year();
        const bool yearHasOpening = hasAuditedOpeningStock(m_db, year);
        if (yearHasOpening && m_request.from.year() != year) {
            result.crossesYear = true;
            return result;
        }
        // Every source is one branch of a single statement that reads its table once for both passes:
        // rows dated before D1 only change the opening (a stocktake's sum counts with its sign, what
        // goes out is negated), rows of D1..D2 count in their column. The database sums per goods
        // code and column; the engine only splits the stocktakes by sign.
        const QDate dayBefore = m_request.from.addDays(-1);
        const QDate lastDay = std::max(dayBefore, m_request.to);
        const QDate start = yearHasOpening ? QDate(year, 1, 1) : PeriodStockEngine::earliestDay();
        const bool foldsEarlier = start < m_request.from;
        if (yearHasOpening) {
            addBranch(openingStockSource(), yearFilter(QStringLiteral("Z.RQ"), year), kOpeningTag);
        } else {
            // Opening stock dated inside the period of a year that has none at its start: stock came
            // in then, so it counts as a stock-in rather than nowhere.
            addBranch(openingStockSource(), dayRangeFilter(QStringLiteral("Z.RQ"), start, lastDay), kOpeningInPeriodTag,
                      Earlier::Opening);
        }
        for (const PeriodStockSource &source : periodStockSources()) {
            if (foldsEarlier)
                addBranch(source, dayRangeFilter(QStringLiteral("Z.RQ"), start, lastDay), movementTag(source.movement),
                          takesAway(source) ? Earlier::OpeningNegated : Earlier::Opening);
            else
                addBranch(source, dayRangeFilter(QStringLiteral("Z.RQ"), m_request.from, m_request.to),
                          movementTag(source.movement));
        }
        read();
        result.goods.reserve(m_rows.size());
        for (GoodsPeriodStock &row : m_rows)
            result.goods.append(std::move(row));
        return result;
    }

private:
    // Where a branch's rows dated before D1 go: nowhere (its dates start at D1), or into the opening.
    enum class Earlier { None, Opening, OpeningNegated };

    void addBranch(const PeriodStockSource &source, const SqlCondition &dates, int tag, Earlier earlier = Earlier::None)
    {
        const bool onLines = !source.lineTable.isEmpty();
        const QString goods = onLines ? QStringLiteral("M") : QStringLiteral("Z");
        if (!m_branches.sql.isEmpty())
            m_branches.sql += QStringLiteral(" union all ");
        m_branches.sql += QStringLiteral("select %1.SPBM as SPBM, ").arg(goods);
        if (earlier == Earlier::None) {
            m_branches.sql += QStringLiteral("%2 as K, %1.SL as SL, %1.JE as JE").arg(goods).arg(tag);
        } else {
            const QVariant firstDay = toBindValue(m_request.from);
            m_branches.sql += QStringLiteral("case when Z.RQ < ? then %1 else %2 end as K").arg(kOpeningTag).arg(tag);
            m_branches.params << firstDay;
            if (earlier == Earlier::OpeningNegated) {
                m_branches.sql += QStringLiteral(", case when Z.RQ < ? then -%1.SL else %1.SL end as SL"
                                                 ", case when Z.RQ < ? then -%1.JE else %1.JE end as JE")
                                      .arg(goods);
                m_branches.params << firstDay << firstDay;
            } else {
                m_branches.sql += QStringLiteral(", %1.SL as SL, %1.JE as JE").arg(goods);
            }
        }
        m_branches.sql += QStringLiteral(" from %1 Z").arg(source.headerTable);
        if (onLines)
            m_branches.sql += QStringLiteral(" join %1 M on M.ID = Z.ID").arg(source.lineTable);
        m_branches.sql += kAudited;
        appendFragment(m_branches, dates);
        appendFragment(m_branches, warehouseFilter(m_db.dialect(), m_state, m_request.warehouse,
                                                   QStringLiteral("Z.") + source.warehouseColumn));
        appendFragment(m_branches, categoryFilter(m_db.dialect(), m_request.category, goods + QStringLiteral(".SPBM")));
    }

    // One row per goods code and tag that has rows. They are not turned into columns in SQL: an
    // aggregate per column and tag would cost more than the sums themselves.
    SqlStatement sumsStatement() const
    {
        return {QStringLiteral("select SPBM, K, sum(SL), sum(JE) from (") + m_branches.sql +
                    QStringLiteral(") T group by SPBM, K"),
                m_branches.params};
    }

    void read()
    {
        QSqlQuery query = forwardQuery(m_db, sumsStatement());
        QString lastCode;
        GoodsPeriodStock *row = nullptr;
        while (query.next()) {
            const QString code = query.value(0).toString();
            // The rows of one goods item mostly come one after the other.
            if (!row || code != lastCode) {
                row = &rowOf(code);
                lastCode = code;
            }
            const int tag = query.value(1).toInt();
            const Decimal quantity = sumValue(query.value(2), kQuantityScale);
            const Decimal amount = sumValue(query.value(3), kAmountScale);
            if (tag == kOpeningTag) {
                addTo(row->openingQuantity, quantity);
                addTo(row->openingAmount, amount);
            } else if (tag == kOpeningInPeriodTag) {
                addMovement(*row, StockMovement::StockIn, quantity, amount);
            } else {
                addMovement(*row, StockMovement(tag - kFirstMovementTag), quantity, amount);
            }
        }
    }

    static void addMovement(GoodsPeriodStock &row, StockMovement column, Decimal q, Decimal a)
    {
        // A stocktake's sum is a gain when positive, else a loss of its opposite.
        if (column == StockMovement::StocktakeGain && q <= Decimal()) {
            column = StockMovement::StocktakeLoss;
            q = -q;
            a = -a;
        }
        addTo(row.quantity[size_t(column)], q);
        addTo(row.amount[size_t(column)], a);
    }

    GoodsPeriodStock &rowOf(const QString &code)
    {
        // Codes compare without regard to letter case, as the databases group them.
        auto it = m_rows.find(code.toUpper());
        if (it == m_rows.end()) {
            it = m_rows.insert(code.toUpper(), GoodsPeriodStock{});
            it->code = code;
        }
        return *it;
    }

    Database &m_db;
    const LoginState &m_state;
    const PeriodStockRequest &m_request;
    SqlStatement m_branches;
    QMap<QString, GoodsPeriodStock> m_rows;  // by upper-case code, so in code order
};

} // namespace

bool hasAuditedOpeningStock(Database &db, int year)
{
    SqlStatement test{QStringLiteral("select 1 from QCKCD_ZB Z") + kAudited, {}};
    appendFragment(test, yearFilter(QStringLiteral("Z.RQ"), year));
    test.sql += db.dialect().limitClause(1);
    return db.scalar(test.sql, test.params).isValid();
}

std::optional<Decimal> GoodsPeriodStock::incomingQuantity() const { return sumOf(quantity, true); }
std::optional<Decimal> GoodsPeriodStock::incomingAmount() const { return sumOf(amount, true); }
std::optional<Decimal> GoodsPeriodStock::outgoingQuantity() const { return sumOf(quantity, false); }
std::optional<Decimal> GoodsPeriodStock::outgoingAmount() const { return sumOf(amount, false); }

Decimal GoodsPeriodStock::closingQuantity() const
{
    return openingQuantity.value_or(Decimal()) + incomingQuantity().value_or(Decimal()) -
           outgoingQuantity().value_or(Decimal());
}

Decimal GoodsPeriodStock::closingAmount() const
{
    return openingAmount.value_or(Decimal()) + incomingAmount().value_or(Decimal()) - outgoingAmount().value_or(Decimal());
}

PeriodStock PeriodStockEngine::compute(const PeriodStockRequest &request)
{
    return Computation(m_db, m_state, request).run();
}

