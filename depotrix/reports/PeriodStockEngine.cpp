#include "depotrix/reports/PeriodStockEngine.h"

#include "depotrix/reports/ReportFilters.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QMap>
#include <QSqlQuery>

namespace {

// Stored scales of the documents' quantity and amount columns: SQLite sums come back as doubles and
// are rounded to them, so both engines give the same exact sums.
constexpr int kQuantityScale = 4;
constexpr int kAmountScale = 2;

// Reading treats "T" and "Y" as audited, in either letter case (the columns ignore case).
const QString kAudited = QStringLiteral(" where Z.SH in ('T', 'Y')");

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

struct GoodsSum {
    QString code;
    Decimal quantity;
    Decimal amount;
};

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
        const QDate dayBefore = m_request.from.addDays(-1);
        QDate start;
        if (yearHasOpening) {
            start = QDate(year, 1, 1);
            readOpening(yearFilter(QStringLiteral("Z.RQ"), year));
        } else {
            start = PeriodStockEngine::earliestDay();
            readOpening(dayRangeFilter(QStringLiteral("Z.RQ"), start, dayBefore));
        }
        if (start < m_request.from) {
            for (const PeriodStockSource &source : periodStockSources())
                readMovements(source, start, dayBefore);
            foldIntoOpening();
        }
        for (const PeriodStockSource &source : periodStockSources())
            readMovements(source, m_request.from, m_request.to);
        if (!yearHasOpening) {
            // Opening stock dated inside the period of a year that has none at its start: stock came
            // in then, so it counts as a stock-in rather than nowhere.
            PeriodStockSource asStockIn = openingStockSource();
            asStockIn.count = StockCount::Incoming;
            asStockIn.movement = StockMovement::StockIn;
            readMovements(asStockIn, m_request.from, m_request.to);
        }
        result.goods.reserve(m_rows.size());
        for (GoodsPeriodStock &row : m_rows)
            result.goods.append(std::move(row));
        return result;
    }

private:
    SqlStatement sumsStatement(const PeriodStockSource &source, const SqlCondition &dates)
    {
        const bool onLines = !source.lineTable.isEmpty();
        const QString goods = onLines ? QStringLiteral("M.SPBM") : QStringLiteral("Z.SPBM");
        const QString from = onLines ? QStringLiteral("select M.SPBM, sum(M.SL), sum(M.JE) from %1 Z join %2 M on M.ID = Z.ID")
                                           .arg(source.headerTable, source.lineTable)
                                     : QStringLiteral("select Z.SPBM, sum(Z.SL), sum(Z.JE) from %1 Z").arg(source.headerTable);
        SqlStatement statement{from + kAudited, {}};
        appendFragment(statement, dates);
        appendFragment(statement, warehouseFilter(m_db.dialect(), m_state, m_request.warehouse,
                                                  QStringLiteral("Z.") + source.warehouseColumn));
        appendFragment(statement, categoryFilter(m_db.dialect(), m_request.category, goods));
        statement.sql += QStringLiteral(" group by ") + goods;
        return statement;
    }

    QList<GoodsSum> sums(const SqlStatement &statement)
    {
        QList<GoodsSum> rows;
        QSqlQuery query = m_db.exec(statement.sql, statement.params);
        while (query.next())
            rows.append({query.value(0).toString(), toDecimal(query.value(1), kQuantityScale),
                         toDecimal(query.value(2), kAmountScale)});
        return rows;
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

    void readOpening(const SqlCondition &dates)
    {
        for (const GoodsSum &sum : sums(sumsStatement(openingStockSource(), dates))) {
            GoodsPeriodStock &row = rowOf(sum.code);
            addTo(row.openingQuantity, sum.quantity);
            addTo(row.openingAmount, sum.amount);
        }
    }

    void readMovements(const PeriodStockSource &source, const QDate &from, const QDate &to)
    {
        for (const GoodsSum &sum : sums(sumsStatement(source, dayRangeFilter(QStringLiteral("Z.RQ"), from, to)))) {
            GoodsPeriodStock &row = rowOf(sum.code);
            StockMovement column = source.movement;
            Decimal quantity = sum.quantity;
            Decimal amount = sum.amount;
            if (source.count == StockCount::SignedPerGoods && quantity <= Decimal()) {
                column = StockMovement::StocktakeLoss;
                quantity = -quantity;
                amount = -amount;
            }
            addTo(row.quantity[size_t(column)], quantity);
            addTo(row.amount[size_t(column)], amount);
        }
    }

    void foldIntoOpening()
    {
        for (GoodsPeriodStock &row : m_rows) {
            row.openingQuantity = row.openingQuantity.value_or(Decimal()) + row.incomingQuantity().value_or(Decimal()) -
                                  row.outgoingQuantity().value_or(Decimal());
            row.openingAmount = row.openingAmount.value_or(Decimal()) + row.incomingAmount().value_or(Decimal()) -
                                row.outgoingAmount().value_or(Decimal());
            row.quantity.fill(std::nullopt);
            row.amount.fill(std::nullopt);
        }
    }

    Database &m_db;
    const LoginState &m_state;
    const PeriodStockRequest &m_request;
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

