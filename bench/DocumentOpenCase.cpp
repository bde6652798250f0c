/*
 * Registers and runs document_open_5000. Each iteration loads the 5,000-line stock-in through the
 * document repository, timing only the load. It also replays the SQL statements recorded from one
 * such load, and that time is reported as raw_ms beside it. The load and the replay take turns
 * going first.
 */
#include "bench/DocumentOpenCase.h"

#include "bench/BenchDocuments.h"
#include "bench/BenchEngine.h"
#include "bench/BenchLineReporter.h"
#include "bench/StatementReplay.h"

#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/repository/DocumentRepository.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Opens the document into datasets made for it, as a new form does; only the reading is timed.
bool open(Database &db, const BenchDocument &document, double *seconds, int &lines)
{
    const DocumentRepository repository(db, kindTraits(DocumentKind::StockIn));
    CachedDataSet header, rows;
    repository.prepare(header, rows);
    QElapsedTimer timer;
    timer.start();
    const bool found = repository.load(document.id, header, rows);
    // seconds is null for the recording run, which adds no time.
    if (seconds)
        *seconds += double(timer.nsecsElapsed()) / 1e9;
    lines = rows.rowCount();
    return found;
}

// Times the opening and the replay in turns, each first every other time, as the period cases do.
void runCase(benchmark::State &state, BenchEngine &engine)
{
    Database &db = engine.db();
    const BenchDocument &document = BenchDocuments::stockIn5000();
    int lines = 0;
    StatementReplay statements;
    try {
        // A first, untimed load is recorded; false means the id was not found, and the case is
        // skipped. The one replay before the loop lets a failing statement skip the case, too.
        if (!statements.record([&] { return open(db, document, nullptr, lines); })) {
            state.SkipWithError("the document is missing");
            return;
        }
        statements.replay(db);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    double plainSeconds = 0;
    bool openFirst = true;
    for (auto _ : state) {
        const auto timePlain = [&] {
            QElapsedTimer timer;
            timer.start();
            statements.replay(db);
            plainSeconds += double(timer.nsecsElapsed()) / 1e9;
        };
        // The order flips on each iteration, so neither the load nor the replay always runs
        // second.
        if (!openFirst)
            timePlain();
        double seconds = 0;
        open(db, document, &seconds, lines);
        state.SetIterationTime(seconds);
        if (openFirst)
            timePlain();
        openFirst = !openFirst;
    }
    state.counters["lines"] = lines;
    // raw_ms is the mean replay time per iteration in ms; for example, 0.9 s over 30 iterations
    // gives 30.
    state.counters[BenchLineReporter::kPlainCounter] = plainSeconds * 1000 / double(state.iterations());
}

} // namespace

namespace DocumentOpenCase {

void registerOn(BenchEngine &engine)
{
    // The lambda keeps only the engine's address, so the engine must outlive the benchmark runs.
    BenchEngine *bench = &engine;
    const std::string name = std::string("document_open_5000/") + bench->name();
    // Manual time reports only the load, in ms, over exactly 30 iterations.
    benchmark::RegisterBenchmark(name.c_str(), [bench](benchmark::State &state) { runCase(state, *bench); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(30);
}

} // namespace DocumentOpenCase
