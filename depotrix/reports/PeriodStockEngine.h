#pragma once

#include "depotrix/reports/GoodsNames.h"
#include "depotrix/reports/PeriodStockKinds.h"

#include "common/Decimal.h"
#include "depotrix/shell/session/OperatorRights.h"
#include "depotrix/shell/values/WarehouseList.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class Database;

// What a period report asks for: days D1 to D2, a warehouse and a goods category ("%" = 全部).
struct PeriodStockRequest {
    QDate from;
    QDate to;
    QString warehouse = allCode();
    QString category = allCode();
    // The warehouse as the form showed it; printed with the result, never queried.
    QString warehouseText{};
};

// A goods item's stock over the period, from the audited documents alone. Empty values are columns
// no document touched: the sums sit in one array with a bit per column that was touched.
class GoodsPeriodStock {
public:
    QString code;
    std::optional<GoodsNameRow> names; // none when the goods list (BM_SP) does not hold the code

    std::optional<Decimal> openingQuantity() const { return sum(kOpening); }
    std::optional<Decimal> openingAmount() const { return sum(kOpening + kAmounts); }
    std::optional<Decimal> movementQuantity(StockMovement m) const { return sum(movementColumn(m)); }
    std::optional<Decimal> movementAmount(StockMovement m) const { return sum(movementColumn(m) + kAmounts); }
    // Sums of the incoming or outgoing movement columns; empty when none of them was touched.
    std::optional<Decimal> incomingQuantity() const { return directionSum(true, 0); }
    std::optional<Decimal> incomingAmount() const { return directionSum(true, kAmounts); }
    std::optional<Decimal> outgoingQuantity() const { return directionSum(false, 0); }
    std::optional<Decimal> outgoingAmount() const { return directionSum(false, kAmounts); }
    Decimal closingQuantity() const;
    Decimal closingAmount() const;

    // A column is touched by its first sum, also a zero one.
    void addOpening(Decimal quantity, Decimal amount) { add(kOpening, quantity, amount); }
    void addMovement(StockMovement m, Decimal quantity, Decimal amount) { add(movementColumn(m), quantity, amount); }

private:
    static constexpr int kOpening = 0;
    static constexpr int kAmounts = 1 + kStockMovementCount; // the quantities first, then the amounts
    static constexpr int movementColumn(StockMovement m) { return 1 + int(m); }

    std::optional<Decimal> sum(int index) const
    {
        return m_touched & (1u << (index % kAmounts)) ? std::optional<Decimal>(m_sums[size_t(index)]) : std::nullopt;
    }
    // The bits of the incoming or the outgoing movement columns.
    static constexpr std::uint32_t directionColumns(bool incoming)
    {
        std::uint32_t columns = 0;
        for (int i = 0; i < kStockMovementCount; ++i)
            if (isIncoming(StockMovement(i)) == incoming)
                columns |= 1u << movementColumn(StockMovement(i));
        return columns;
    }
    std::optional<Decimal> directionSum(bool incoming, int offset) const;
    void add(int column, Decimal quantity, Decimal amount)
    {
        m_sums[size_t(column)] += quantity;
        m_sums[size_t(column + kAmounts)] += amount;
        m_touched |= 1u << column;
    }

    std::array<Decimal, 2 * kAmounts> m_sums{};
    std::uint32_t m_touched = 0;
};

// Receives the goods one by one; the row is reused for the next goods.
using GoodsVisitor = std::function<void(const GoodsPeriodStock &)>;

// The period computation both stock reports rest on:
// - the passes start at the carried opening not after D2 (the audited opening stock of a 1 January,
//   ClosedYear.h), else at 1899-01-01; a range that begins before that opening is refused;
// - opening: with audited opening stock in D2's year, its opening-stock lines from the start to D2
//   (also those dated after D1; the range must then stay within the year); without it, the
//   opening-stock lines dated before D1;
// - the movements from that start to the day before D1 folded into the opening;
// - the movements of D1..D2 by column. Opening-stock documents dated inside the period of a year
//   without audited opening stock count there as stock-ins, so no audited document is left out.
// One statement reads every kind of every pass and sums per goods code and column in the database,
// with the goods' names beside them; the warehouse and category choices hold for every kind,
// transfers included (a parent warehouse counts its sub-warehouses' transfers too, or, on request,
// only those that cross the bounds of the group).

// Whether audited opening stock exists dated in `year` (its opening-stock lines then count as opening).
// Throws DbError.
bool hasAuditedOpeningStock(Database &db, int year);

// Whether D1..D2 is refused: it spans two years while D2's year has audited opening stock, or it
// begins before the carried opening the figures of D2 start from.
bool crossesOpening(const PeriodStockRequest &request, bool yearHasOpening, const std::optional<QDate> &carried);

// How finely the movements are summed: by movement column, or only as much as the incoming and
// outgoing sums need (the movement columns then hold those sums in stock-in and stock-out, the
// stocktakes in theirs); fewer sums are cheaper to compute and to read.
enum class PeriodDetail { ByMovement, ByDirection };

// Which values are summed; those not summed stay zero (a stocktake's quantity is always summed, as
// its sign decides between gain and loss).
enum class PeriodValues { QuantitiesAndAmounts, Quantities, Amounts };

// Transfers within a chosen warehouse and its sub-warehouses: counted in and out (the group's
// stock is the same either way), or left out, so the transfer columns show only what came into or
// went out of the group.
enum class GroupTransfers { Counted, LeftOut };

class PeriodStockEngine {
public:
    PeriodStockEngine(Database &db, const OperatorRights &state) : m_db(db), m_state(state) {}
    // Gives every goods item's stock to `visit`, in no particular order; the database tells codes
    // apart as it compares them, letter case ignored. False, and nothing given, when the range is
    // refused (crossesOpening).
    // Throws DbError.
    bool compute(const PeriodStockRequest &request, PeriodDetail detail, PeriodValues values, const GoodsVisitor &visit,
                 GroupTransfers transfers = GroupTransfers::Counted);

    // The first day the passes read from when no carried opening precedes D2.
    static QDate earliestDay() { return QDate(1899, 1, 1); }

private:
    Database &m_db;
    const OperatorRights &m_state;
};
