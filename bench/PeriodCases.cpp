#include "bench/PeriodCases.h"

#include "bench/BenchEngine.h"
#include "bench/BenchLineReporter.h"
#include "bench/LastMessage.h"
#include "bench/PeriodAccountSet.h"
#include "bench/StatementReplay.h"

#include "depotrix/reports/MovementReport.h"
#include "depotrix/reports/StockAnalysisReport.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/SqlValues.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <string>

namespace {

enum class Report { StockAnalysis, Movement };

// What a case is timed against: the big sets against one plain aggregate over the same lines, the
// small set against its own statements read into nothing, since there the work per goods item is
// what is measured.
enum class Yardstick { PlainAggregate, OwnStatements };

struct PeriodCase {
    const char *name;
    Report report;
    PeriodStockRequest request;
    Yardstick yardstick = Yardstick::PlainAggregate;
};

const QList<PeriodCase> &periodCases()
{
    static const QList<PeriodCase> cases = {
        {"period_month_all", Report::StockAnalysis, {QDate(2024, 6, 1), QDate(2024, 6, 30)}},
        {"period_year_all", Report::StockAnalysis, {QDate(2024, 1, 1), QDate(2024, 12, 31)}},
        {"period_year_leaf",
         Report::StockAnalysis,
         {QDate(2024, 1, 1), QDate(2024, 12, 31), PeriodAccountSet::leafWarehouse()}},
        {"movement_year_all", Report::Movement, {QDate(2024, 1, 1), QDate(2024, 12, 31)}},
    };
    return cases;
}

const PeriodCase kSmallSetCase{
    "period_year_all_10k", Report::StockAnalysis, {QDate(2024, 1, 1), QDate(2024, 12, 31)}, Yardstick::OwnStatements};

LoginState reportLogin()
{
    LoginState state;
    state.currentLoginName = QStringLiteral("admin");
    state.serverDate = QDate(2025, 6, 30); // not D2: no comparison with the current stock
    state.qtyDecimals = 4;
    state.priceDecimals = 2;
    return state;
}

// The rows every case reads: 2024 has no opening stock, so the reports take every audited line up to
// D2. One statement sums them per goods with the kinds' signs.
struct KindRows {
    const char *header;
    const char *lines; // nullptr: the header's own goods
    const char *warehouse;
    const char *sign;
};
const KindRows kKindRows[] = {
    {"QCKCD_ZB", "QCKCD_MX", "CKBM", ""}, {"RKD_ZB", "RKD_MX", "CKBM", ""},   {"CLD_ZB", "CLD_MX", "CKBM", ""},
    {"ASS_ZB", nullptr, "CKBM", ""},      {"DBD_ZB", "DBD_MX", "DRCKBM", ""}, {"CKD_ZB", "CKD_MX", "CKBM", "-"},
    {"PDD_ZB", "PDD_MX", "CKBM", ""},     {"CLD_ZB", nullptr, "CKBM", "-"},   {"ASS_ZB", "ASS_MX", "CKBM", "-"},
    {"DBD_ZB", "DBD_MX", "DCCKBM", "-"},
};

void rawAggregate(Database &db, const PeriodStockRequest &request)
{
    QString sql = QStringLiteral("select SPBM, sum(SL), sum(JE) from (");
    QVariantList params;
    bool first = true;
    for (const KindRows &kind : kKindRows) {
        const QString source = kind.lines ? QStringLiteral("M") : QStringLiteral("Z");
        sql += (first ? QString() : QStringLiteral(" union all "))
               + QStringLiteral("select %1.SPBM, %2%1.SL as SL, %2%1.JE as JE from %3 Z")
                     .arg(source, QString::fromLatin1(kind.sign), QString::fromLatin1(kind.header));
        if (kind.lines)
            sql += QStringLiteral(" join %1 M on M.ID = Z.ID").arg(QString::fromLatin1(kind.lines));
        sql += QStringLiteral(" where Z.SH in ('T', 'Y') and Z.RQ < ?");
        params.append(toBindValue(request.to.addDays(1)));
        if (request.warehouse != allCode()) {
            sql += QStringLiteral(" and Z.%1 like ?").arg(QString::fromLatin1(kind.warehouse));
            params.append(request.warehouse + u'%');
        }
        first = false;
    }
    sql += QStringLiteral(") T group by SPBM");
    QSqlQuery result = db.exec(sql, params);
    while (result.next()) {
    }
}

bool runReport(Database &db, const PeriodCase &periodCase, LastMessage &told, int &rows)
{
    const LoginState state = reportLogin();
    if (periodCase.report == Report::StockAnalysis) {
        StockAnalysisReport report(db, state, told);
        if (!report.compute(periodCase.request))
            return false;
        rows = report.table().rowCount();
    } else {
        MovementReport report(db, state, told);
        if (!report.compute(periodCase.request, MovementMode::Quantity))
            return false;
        rows = report.table().rowCount();
    }
    return true;
}

// Times the report and its yardstick in turns, each first every other time, so that both meet the
// same machine: this machine's speed drifts between runs by more than the difference measured.
// The report's time is the case's; the yardstick's goes into the counter the BENCH lines read.
void runCase(benchmark::State &state, BenchEngine &engine, const PeriodCase &periodCase)
{
    Database &db = engine.db();
    int rows = 0;
    LastMessage told;
    StatementReplay statements;
    // An untimed first run of each: reading freshly written rows the first time costs extra
    // (PostgreSQL sets their hint bits then).
    if (!statements.record([&] { return runReport(db, periodCase, told, rows); })) {
        state.SkipWithError(told.text.toStdString().c_str());
        return;
    }
    const auto readYardstick = [&] {
        if (periodCase.yardstick == Yardstick::OwnStatements)
            statements.replay(db);
        else
            rawAggregate(db, periodCase.request);
    };
    readYardstick();
    double plainSeconds = 0;
    bool reportFirst = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        const auto timePlain = [&] {
            timer.start();
            readYardstick();
            plainSeconds += double(timer.nsecsElapsed()) / 1e9;
        };
        if (!reportFirst)
            timePlain();
        timer.start();
        runReport(db, periodCase, told, rows);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (reportFirst)
            timePlain();
        reportFirst = !reportFirst;
    }
    state.counters["rows"] = rows;
    state.counters[BenchLineReporter::kPlainCounter] = plainSeconds * 1000 / double(state.iterations());
}

void registerCase(BenchEngine &engine, const PeriodCase &periodCase, int iterations)
{
    BenchEngine *bench = &engine;
    const std::string name = std::string(periodCase.name) + "/" + bench->name();
    benchmark::RegisterBenchmark(name.c_str(),
                                 [bench, &periodCase](benchmark::State &state) { runCase(state, *bench, periodCase); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(iterations);
}

} // namespace

namespace PeriodCases {

void registerOn(BenchEngine &engine)
{
    for (const PeriodCase &periodCase : periodCases())
        registerCase(engine, periodCase, 4);
}

void registerSmallSet(BenchEngine &engine)
{
    registerCase(engine, kSmallSetCase, 30);
}

} // namespace PeriodCases
