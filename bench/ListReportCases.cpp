/*
 * Registers list-report benchmarks, each described by a ListReport pair of functions. One function
 * computes the report through its class and returns its row count; the other returns the statement
 * the report reads. runCase first reads that statement untimed, then measures the memory rise of
 * one untimed compute. The timed loop alternates whether compute or a raw forward read of the
 * statement goes first. The compute time is the case's time, and the mean raw time goes into the
 * plain counter.
 */
#include "bench/ListReportCases.h"

#include "bench/BenchEngine.h"
#include "bench/BenchLineReporter.h"
#include "bench/LastMessage.h"
#include "bench/PeakMemory.h"

#include "depotrix/reports/CurrentStockReport.h"
#include "depotrix/reports/RunningAccount.h"
#include "depotrix/shell/data/ForwardReader.h"
#include "depotrix/shell/session/LoginState.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {

// A fixed admin login, server date and number of decimals, built afresh for each run, so every run
// formats the same way.
LoginState reportLogin()
{
    LoginState state;
    state.currentLoginName = QStringLiteral("admin");
    state.goodsWord = QStringLiteral("货品");
    state.serverDate = QDate(2025, 6, 30);
    state.qtyDecimals = 4;
    state.priceDecimals = 2;
    return state;
}

// One report: computes its table and gives its row count, or hands out the statement it reads.
struct ListReport {
    std::function<int(Database &)> compute;
    std::function<SqlStatement(Database &)> statement;
};

// Pulls every row of the statement and discards it. The empty loop body only drives the reader
// forward.
void readRaw(Database &db, const SqlStatement &statement)
{
    ForwardReader reader(db, statement);
    while (reader.next()) {
    }
}

// Times the report and its raw read in turns, each first every other time, as the period cases do.
void runCase(benchmark::State &state, BenchEngine &engine, const ListReport &report)
{
    Database &db = engine.db();
    int rows = 0;
    double riseMiB = 0;
    // An exception from building the statement or computing the report skips the case, with its
    // message as the reason.
    try {
        // The untimed first run (PostgreSQL sets the hint bits of fresh rows) is the one whose
        // memory is measured: later runs reuse the heap it freed.
        readRaw(db, report.statement(db));
        const PeakMemory memory;
        rows = report.compute(db);
        riseMiB = memory.riseMiB();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    // The statement is built once, outside the loop, so the raw reads time reading alone.
    const SqlStatement statement = report.statement(db);
    double plainSeconds = 0;
    bool reportFirst = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        const auto timePlain = [&] {
            timer.start();
            readRaw(db, statement);
            plainSeconds += double(timer.nsecsElapsed()) / 1e9;
        };
        // In the first iteration the report runs first and the raw read after it; in the next the
        // order is reversed, and so on.
        if (!reportFirst)
            timePlain();
        timer.start();
        report.compute(db);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (reportFirst)
            timePlain();
        reportFirst = !reportFirst;
    }
    state.counters["rows"] = rows;
    // A rise of 10 MiB over 100,000 rows gives 10 × 1,048,576 / 100,000 ≈ 104.9 bytes per row.
    // With no rows the value is 0 rather than a division by zero.
    state.counters["bytes_per_row"] = rows ? riseMiB * 1024 * 1024 / rows : 0;
    // The raw reads' mean in milliseconds: 4 iterations totalling 2 s give 500.
    state.counters[BenchLineReporter::kPlainCounter] = plainSeconds * 1000 / double(state.iterations());
    state.counters[BenchLineReporter::kPeakMemoryCounter] = riseMiB;
}

void registerCase(BenchEngine &engine, const char *name, ListReport report)
{
    BenchEngine *bench = &engine;
    const std::string fullName = std::string(name) + "/" + bench->name();
    // The report is captured by value, so its two functions live as long as the registered lambda.
    benchmark::RegisterBenchmark(fullName.c_str(),
                                 [bench, report](benchmark::State &state) { runCase(state, *bench, report); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(4);
}

} // namespace

namespace ListReportCases {

void registerRunningAccount(BenchEngine &engine)
{
    RunningAccountRequest request;
    // The whole of 2024.
    request.from = QDate(2024, 1, 1);
    request.to = QDate(2024, 12, 31);
    registerCase(engine, "running_account_year",
                 {[request](Database &db) {
                      const LoginState state = reportLogin();
                      RunningAccount account(db, state, AccountSide::StockIns);
                      account.compute(request, {});
                      return account.table().rowCount();
                  },
                  [request](Database &db) {
                      const LoginState state = reportLogin();
                      return RunningAccount(db, state, AccountSide::StockIns).statement(request, {});
                  }});
}

void registerCurrentStock(BenchEngine &engine)
{
    registerCase(engine, "current_stock_all",
                 {[](Database &db) {
                      const LoginState state = reportLogin();
                      LastMessage told;
                      // The LastMessage lives only for this call; what the report tells it is not
                      // used as a skip reason.
                      CurrentStockReport report(db, state, told, CurrentStockView::Summary);
                      report.compute({});
                      return report.table().rowCount();
                  },
                  [](Database &db) {
                      const LoginState state = reportLogin();
                      LastMessage told;
                      return CurrentStockReport(db, state, told, CurrentStockView::Summary).statement({});
                  }});
}

} // namespace ListReportCases
