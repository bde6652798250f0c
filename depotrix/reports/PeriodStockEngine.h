#pragma once

#include "depotrix/reports/PeriodStockKinds.h"

#include "common/Decimal.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/values/WarehouseList.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class Database;

// What a period report asks for: days D1 to D2, a warehouse and a goods category ("%" = 全部).
struct PeriodStockRequest {
    QDate from;
    QDate to;
    QString warehouse = allCode();
    QString category = allCode();
};

// A goods item's stock over the period, from the audited documents alone. Empty values are columns
// no document touched.
struct GoodsPeriodStock {
    QString code;
    std::optional<Decimal> openingQuantity;
    std::optional<Decimal> openingAmount;
    std::array<std::optional<Decimal>, kStockMovementCount> quantity;
    std::array<std::optional<Decimal>, kStockMovementCount> amount;

    std::optional<Decimal> movementQuantity(StockMovement m) const { return quantity[size_t(m)]; }
    std::optional<Decimal> movementAmount(StockMovement m) const { return amount[size_t(m)]; }
    // Sums of the incoming or outgoing movement columns; empty when none of them was touched.
    std::optional<Decimal> incomingQuantity() const;
    std::optional<Decimal> incomingAmount() const;
    std::optional<Decimal> outgoingQuantity() const;
    std::optional<Decimal> outgoingAmount() const;
    Decimal closingQuantity() const;
    Decimal closingAmount() const;
};

struct PeriodStock {
    // Audited opening stock exists in D2's year and D1 lies in another year: nothing was computed.
    bool crossesYear = false;
    QList<GoodsPeriodStock> goods;  // in goods-code order
};

// The period computation both stock reports rest on:
// - opening: with audited opening stock in D2's year, all of that year's opening-stock lines (also
//   those dated after D1; the range must then stay within the year); without it, the opening-stock
//   lines dated before D1, and the passes start at 1899-01-01;
// - the movements from that start to the day before D1 folded into the opening;
// - the movements of D1..D2 by column. Opening-stock documents dated inside the period of a year
//   without audited opening stock count there as stock-ins, so no audited document is left out.
// One statement reads every kind of every pass and sums per goods code and column in the database;
// the warehouse and category choices hold for every kind, transfers included (a parent warehouse
// counts its sub-warehouses' transfers too).
// Whether audited opening stock exists dated in `year` (it fixes where a year's passes start).
// Throws DbError.
bool hasAuditedOpeningStock(Database &db, int year);

class PeriodStockEngine {
public:
    PeriodStockEngine(Database &db, const LoginState &state) : m_db(db), m_state(state) {}
    // Throws DbError.
    PeriodStock compute(const PeriodStockRequest &request);

    // The first day the passes read from when the year has no audited opening stock.
    static QDate earliestDay() { return QDate(1899, 1, 1); }

private:
    Database &m_db;
    const LoginState &m_state;
};
