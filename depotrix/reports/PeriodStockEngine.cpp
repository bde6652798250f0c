#include "depotrix/reports/PeriodStockEngine.h"

#include "depotrix/documents/posting/ClosedYear.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/ForwardReader.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"

#include <QSqlQuery>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// Stored scales of the documents' quantity and amount columns: SQLite sums come back as doubles and
// are rounded to them, so both engines give the same exact sums.
constexpr int kQuantityScale = 4;
constexpr int kAmountScale = 2;

constexpr std::int64_t unitsPerWhole(int scale)
{
    std::int64_t units = 1;
    for (int i = 0; i < scale; ++i)
        units *= 10;
    return units;
}

const QString kAudited = QStringLiteral(" where ") + flagOnCondition(QStringLiteral("Z.SH"));

// A sum that SQLite hands over as a double is the exact decimal sum give or take a residue far below
// the column's scale. While its 15 significant digits reach past that scale, rounding it there
// directly gives what reading it through its text gives, without formatting a hundred thousand
// doubles; other values go the general way.
Decimal sumValue(const QVariant &value, int scale, bool inUnits)
{
    if (inUnits) {
        bool fits = false;
        const qlonglong units = value.toLongLong(&fits);
        if (fits)
            return Decimal::fromScaledInt64(units, scale);
        return toDecimal(value, 0) / Decimal::fromInt64(unitsPerWhole(scale)); // beyond 64 bits
    }
    if (value.metaType().id() == QMetaType::Double) {
        const double scaled = value.toDouble() * double(unitsPerWhole(scale));
        if (std::abs(scaled) < 1e14)
            return Decimal::fromScaledInt64(std::llround(scaled), scale);
    }
    return toDecimal(value, scale);
}

// What a per-goods sum of the one statement counts as: the opening or one movement column. Opening
// stock dated inside the period counts as a stock-in.
constexpr int kOpeningTag = 0;
constexpr int kFirstMovementTag = 1;

int movementTag(StockMovement movement)
{
    return kFirstMovementTag + int(movement);
}

// The tag a source's rows of the period count under: their movement column, or by direction the
// stock-in or stock-out column (stocktakes keep theirs, as their sign decides their direction).
int periodTag(StockMovement movement, PeriodDetail detail)
{
    if (detail == PeriodDetail::ByMovement || movement == StockMovement::StocktakeGain)
        return movementTag(movement);
    return movementTag(isIncoming(movement) ? StockMovement::StockIn : StockMovement::StockOut);
}

// Whether a source's rows take stock away; its earlier movements enter the opening negated.
bool takesAway(const PeriodStockSource &source)
{
    return source.count == StockCount::Outgoing;
}

class Computation {
public:
    Computation(Database &db, const OperatorRights &state, const PeriodStockRequest &request, PeriodDetail detail,
                PeriodValues values, GroupTransfers transfers)
        : m_db(db), m_state(state), m_request(request), m_detail(detail), m_values(values), m_transfers(transfers)
    {
    }

    // False when the range crosses years against the opening stock; nothing is visited then.
    bool run(const GoodsVisitor &visit)
    {
        const int year = m_request.to.year();
        const bool yearHasOpening = hasAuditedOpeningStock(m_db, year);
        const std::optional<QDate> carried = carriedOpeningDay(m_db, m_request.to);
        if (crossesOpening(m_request, yearHasOpening, carried))
            return false;
        // Every source is one branch of a single statement that reads its table once for both passes:
        // rows dated before D1 only change the opening (a stocktake's sum counts with its sign, what
        // goes out is negated), rows of D1..D2 count in their column. The database sums per goods
        // code and column; the engine only splits the stocktakes by sign.
        const QDate dayBefore = m_request.from.addDays(-1);
        const QDate lastDay = std::max(dayBefore, m_request.to);
        // The carried opening holds every document dated before it, opening stock included: counting
        // from an earlier day would count those twice, from a later one would leave documents out.
        const QDate start = carried ? *carried : PeriodStockEngine::earliestDay();
        const bool foldsEarlier = start < m_request.from;
        if (yearHasOpening) {
            addBranch(openingStockSource(), dayRangeFilter(QStringLiteral("Z.RQ"), start, lastDay), kOpeningTag);
        } else {
            // Opening stock dated inside the period of a year that has none at its start: stock came
            // in then, so it counts as a stock-in rather than nowhere.
            addBranch(openingStockSource(), dayRangeFilter(QStringLiteral("Z.RQ"), start, lastDay),
                      movementTag(StockMovement::StockIn), Earlier::Opening);
        }
        for (const PeriodStockSource &source : periodStockSources()) {
            if (foldsEarlier)
                addBranch(source, dayRangeFilter(QStringLiteral("Z.RQ"), start, lastDay),
                          periodTag(source.movement, m_detail),
                          takesAway(source) ? Earlier::OpeningNegated : Earlier::Opening);
            else
                addBranch(source, dayRangeFilter(QStringLiteral("Z.RQ"), m_request.from, m_request.to),
                          periodTag(source.movement, m_detail));
        }
        read(visit);
        return true;
    }

private:
    // Where a branch's rows dated before D1 go: nowhere (its dates start at D1), or into the opening.
    enum class Earlier { None, Opening, OpeningNegated };

    void addBranch(const PeriodStockSource &source, const SqlCondition &dates, int tag, Earlier earlier = Earlier::None)
    {
        useTag(tag);
        const bool onLines = !source.lineTable.isEmpty();
        const QString goods = onLines ? QStringLiteral("M") : QStringLiteral("Z");
        if (!m_branches.sql.isEmpty())
            m_branches.sql += QStringLiteral(" union all ");
        m_branches.sql += QStringLiteral("select %1.SPBM as SPBM, ").arg(goods);
        if (earlier == Earlier::None) {
            m_branches.sql += QStringLiteral("%2 as K, %1.SL as SL, %1.JE as JE").arg(goods).arg(tag);
        } else {
            useTag(kOpeningTag);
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
        if (onLines)
            m_branches.sql += postedLinesOnly(source.kind, goods);
        appendFragment(m_branches, dates);
        appendFragment(m_branches, warehouseFilter(m_db.dialect(), m_state, m_request.warehouse,
                                                   QStringLiteral("Z.") + source.warehouseColumn));
        if (m_transfers == GroupTransfers::LeftOut)
            appendFragment(m_branches, otherSideOutsideGroup(source));
        appendFragment(m_branches, categoryFilter(m_db.dialect(), m_request.category, goods + QStringLiteral(".SPBM")));
    }

    // For a transfer into (out of) the chosen warehouse group: its source (target) lies outside it.
    SqlCondition otherSideOutsideGroup(const PeriodStockSource &source) const
    {
        const bool in = source.movement == StockMovement::TransferIn;
        if ((!in && source.movement != StockMovement::TransferOut) || m_request.warehouse == allCode())
            return {};
        return outsideWarehouseFilter(m_db.dialect(), m_request.warehouse,
                                      QStringLiteral("Z.") + (in ? col::DCCKBM : col::DRCKBM));
    }

    void useTag(int tag)
    {
        if (!m_tags.contains(tag))
            m_tags.append(tag);
    }

    // One row per goods code with each tag's sums, and the goods' names. Grouping by code alone keeps
    // the database's groups as few as the goods: one group per code and tag would cost it far more.
    // A tag's sums are empty exactly when none of its rows hold a value.
    SqlStatement sumsStatement() const
    {
        QString sql = QStringLiteral(
            "select T.*, case when S.BM is null then 0 else 1 end, S.MC, S.SX01, S.SX02, S.JLDW from (select SPBM");
        const QString quantity = m_db.dialect().summand(col::SL, kQuantityScale);
        const QString amount = m_db.dialect().summand(col::JE, kAmountScale);
        for (const int tag : m_tags) {
            if (sumsQuantities(tag))
                sql += QStringLiteral(", sum(%1) filter (where K = %2)").arg(quantity).arg(tag);
            if (sumsAmounts())
                sql += QStringLiteral(", sum(%1) filter (where K = %2)").arg(amount).arg(tag);
        }
        sql += QStringLiteral(" from (") + m_branches.sql
               + QStringLiteral(") T0 group by SPBM) T left join BM_SP S on S.BM = T.SPBM");
        return {sql, m_branches.params};
    }

    // A stocktake's quantity is always summed: its sign decides between gain and loss.
    bool sumsQuantities(int tag) const
    {
        return m_values != PeriodValues::Amounts || tag == movementTag(StockMovement::StocktakeGain);
    }
    bool sumsAmounts() const { return m_values != PeriodValues::Quantities; }

    void read(const GoodsVisitor &visit)
    {
        const bool inUnits = m_db.dialect().sumsInScaledUnits();
        QSqlQuery query = forwardQuery(m_db, sumsStatement());
        GoodsPeriodStock row;
        while (query.next()) {
            row = GoodsPeriodStock();
            row.code = query.value(0).toString();
            int column = 1;
            for (const int tag : m_tags) {
                const QVariant quantity = sumsQuantities(tag) ? query.value(column++) : QVariant();
                const QVariant amount = sumsAmounts() ? query.value(column++) : QVariant();
                if (!quantity.isNull() || !amount.isNull())
                    add(row, tag, sumValue(quantity, kQuantityScale, inUnits), sumValue(amount, kAmountScale, inUnits));
            }
            const int namesColumn = column; // whether the goods list holds the code, then its names
            if (query.value(namesColumn).toInt() == 1)
                row.names = GoodsNameRow{
                    query.value(namesColumn + 1).toString(), query.value(namesColumn + 2).toString(),
                    query.value(namesColumn + 3).toString(), query.value(namesColumn + 4).toString()};
            visit(row);
        }
    }

    static void add(GoodsPeriodStock &row, int tag, Decimal quantity, Decimal amount)
    {
        if (tag == kOpeningTag) {
            row.addOpening(quantity, amount);
            return;
        }
        auto column = StockMovement(tag - kFirstMovementTag);
        // A stocktake's sum is a gain when positive, else a loss of its opposite.
        if (column == StockMovement::StocktakeGain && quantity <= Decimal()) {
            column = StockMovement::StocktakeLoss;
            quantity = -quantity;
            amount = -amount;
        }
        row.addMovement(column, quantity, amount);
    }

    Database &m_db;
    const OperatorRights &m_state;
    const PeriodStockRequest &m_request;
    const PeriodDetail m_detail;
    const PeriodValues m_values;
    const GroupTransfers m_transfers;
    SqlStatement m_branches;
    QList<int> m_tags; // every tag a branch gives its rows
};

} // namespace

bool crossesOpening(const PeriodStockRequest &request, bool yearHasOpening, const std::optional<QDate> &carried)
{
    return (yearHasOpening && request.from.year() != request.to.year()) || (carried && request.from < *carried);
}

bool hasAuditedOpeningStock(Database &db, int year)
{
    SqlStatement test{QStringLiteral("select 1 from QCKCD_ZB Z") + kAudited, {}};
    appendFragment(test, yearFilter(QStringLiteral("Z.RQ"), year));
    test.sql += db.dialect().limitClause(1);
    return db.scalar(test.sql, test.params).isValid();
}

std::optional<Decimal> GoodsPeriodStock::directionSum(bool incoming, int offset) const
{
    std::uint32_t touched = m_touched & directionColumns(incoming);
    if (touched == 0)
        return std::nullopt;
    Decimal total;
    for (; touched != 0; touched &= touched - 1)
        total += m_sums[size_t(std::countr_zero(touched) + offset)];
    return total;
}

Decimal GoodsPeriodStock::closingQuantity() const
{
    return openingQuantity().value_or(Decimal()) + incomingQuantity().value_or(Decimal())
           - outgoingQuantity().value_or(Decimal());
}

Decimal GoodsPeriodStock::closingAmount() const
{
    return openingAmount().value_or(Decimal()) + incomingAmount().value_or(Decimal())
           - outgoingAmount().value_or(Decimal());
}

bool PeriodStockEngine::compute(const PeriodStockRequest &request, PeriodDetail detail, PeriodValues values,
                                const GoodsVisitor &visit, GroupTransfers transfers)
{
    return Computation(m_db, m_state, request, detail, values, transfers).run(visit);
}
