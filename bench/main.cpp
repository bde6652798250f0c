/*
 * Runs the benchmark suite on SQLite and PostgreSQL, skipping an engine that is not available. For
 * each engine it makes several BenchEngine objects, each with its own generator of an account set,
 * and registers the posting, document-open, period, list-report, goods and stocktake cases on
 * them. The posting cases time an audit or a cancellation against a replay of the statements that
 * action sent. The vector owns the engines until the benchmarks have run, since the registered
 * lambdas hold raw pointers to them.
 */
#include "bench/BenchDocuments.h"
#include "bench/BenchEngine.h"
#include "bench/BenchLineReporter.h"
#include "bench/DocumentOpenCase.h"
#include "bench/GeneratedAccountSet.h"
#include "bench/GoodsAccountSet.h"
#include "bench/GoodsCases.h"
#include "bench/LastMessage.h"
#include "bench/ListReportCases.h"
#include "bench/LockWaitCase.h"
#include "bench/PeriodAccountSet.h"
#include "bench/PeriodCases.h"
#include "bench/StatementReplay.h"
#include "bench/StocktakeAccountSet.h"
#include "bench/StocktakeCases.h"

#include "depotrix/documents/posting/DocumentPosting.h"

#include "common/FreedMemory.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct PostingCase {
    const char *name;
    const BenchDocument &(*document)();
    // An audit case cancels untimed, and a cancel case audits untimed.
    PostingAction timed; // the other action runs untimed, to bring the account set back
    int iterations;
};

// Each case runs its own iteration count; the 5000-line cases run 3 times.
const PostingCase kCases[] = {
    {"audit_in_500", BenchDocuments::stockIn500, PostingAction::Audit, 10},
    {"audit_in_5000", BenchDocuments::stockIn5000, PostingAction::Audit, 3},
    {"cancel_in_5000", BenchDocuments::stockIn5000, PostingAction::Cancel, 3},
    {"audit_out_5000", BenchDocuments::stockOut5000, PostingAction::Audit, 3},
    {"cancel_out_5000", BenchDocuments::stockOut5000, PostingAction::Cancel, 3},
};

// Posts with fixed options; on failure, stops the case with the last message told and returns
// false.
bool post(benchmark::State &state, Database &db, const BenchDocument &document, PostingAction action)
{
    PostingOptions options;
    options.priceDecimals = 2;
    options.operatorName = QStringLiteral("bench");
    LastMessage told;
    if (postDocument(db, document.target, action, document.id, options, told).posted)
        return true;
    state.SkipWithError(told.text.toStdString().c_str());
    return false;
}

// Times the posting and the replay of the statements it sent in turns, each first every other time,
// as the period cases do; before each, the other action (untimed) brings the document back to where
// the timed one starts.
void runPosting(benchmark::State &state, BenchEngine &engine, const PostingCase &postingCase)
{
    Database &db = engine.db();
    const BenchDocument &document = postingCase.document();
    const PostingAction other = postingCase.timed == PostingAction::Audit ? PostingAction::Cancel
                                                                          : PostingAction::Audit;
    // An audit case needs no setup, because the document starts and ends each turn unaudited; a
    // cancel case audits first. backAgain mirrors this after the timed action.
    const auto startOver = [&] {
        return postingCase.timed == PostingAction::Audit || post(state, db, document, other);
    };
    const auto backAgain = [&] {
        return postingCase.timed == PostingAction::Cancel || post(state, db, document, other);
    };
    StatementReplay statements;
    // One untimed recorded run of the timed action provides the statements the replays use; the
    // account set is then set back.
    if (!startOver() || !statements.record([&] { return post(state, db, document, postingCase.timed); })
        || !backAgain())
        return;
    // Summed over all iterations and reported as the average replay time.
    double plainSeconds = 0;
    bool postFirst = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        const auto timePlain = [&] {
            if (!startOver())
                return false;
            timer.start();
            statements.replay(db);
            plainSeconds += double(timer.nsecsElapsed()) / 1e9;
            return backAgain();
        };
        // postFirst alternates: in the first iteration the posting runs before the replay, in the
        // second after it, and so on.
        if (!postFirst && !timePlain())
            return;
        if (!startOver())
            return;
        timer.start();
        if (!post(state, db, document, postingCase.timed))
            return;
        // Only the posting itself becomes the iteration time; setup, setting back and the replay
        // are excluded.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!backAgain() || (postFirst && !timePlain()))
            return;
        postFirst = !postFirst;
    }
    state.counters["lines"] = document.lines;
    state.counters["statements"] = double(statements.count());
    // Milliseconds of replay per iteration, next to the posting's own time.
    state.counters[BenchLineReporter::kPlainCounter] = plainSeconds * 1000 / double(state.iterations());
}

// The posting cases' account set: 100,000 goods with stock in two warehouses and their documents.
QString generatePostingSet(Database &db)
{
    // The default AccountSetSize.
    const AccountSetSize size;
    GeneratedAccountSet::fill(db, size);
    BenchDocuments::addAll(db);
    return QStringLiteral("%1 goods, %2 stock rows and the documents")
        .arg(size.goods)
        .arg(size.goods * size.warehouses);
}

template <int lines>
QString generatePeriodSet(Database &db)
{
    // A template argument of 0 means PeriodAccountSet's own line count; 10'000 builds the small
    // set.
    const int count = lines > 0 ? lines : PeriodAccountSet::lineCount();
    PeriodAccountSet::fill(db, count);
    return QStringLiteral("%1 goods and %2 document lines over two years").arg(PeriodAccountSet::kGoods).arg(count);
}

// The current stock case's account set: 20,000 goods with a stock row in each of 20 warehouses.
QString generateStockSet(Database &db)
{
    const AccountSetSize size{20'000, 20};
    GeneratedAccountSet::fill(db, size);
    // Statistics for the planner after the set is filled.
    db.exec(QStringLiteral("ANALYZE"));
    return QStringLiteral("%1 goods with stock in %2 warehouses").arg(size.goods).arg(size.warehouses);
}

template <int goods>
QString generateGoods(Database &db)
{
    GoodsAccountSet::fill(db, goods);
    return QStringLiteral("%1 goods").arg(goods);
}

QString generateStocktakeSet(Database &db)
{
    StocktakeAccountSet::fill(db);
    return QStringLiteral("%1 goods with %2 stock rows in one warehouse")
        .arg(StocktakeAccountSet::kGoods)
        .arg(StocktakeAccountSet::stockRows());
}

} // namespace

int main(int argc, char **argv)
{
    // As the program does: what one case frees, the next finds again.
    keepFreedMemoryForReuse();
    // The reports lay out their print columns with fonts, which need a GUI application; no screen is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // Owns every engine until the run ends; the registered lambdas hold raw pointers into it.
    std::vector<std::unique_ptr<BenchEngine>> engines;
    for (const Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        if (!BenchEngine::available(engine))
            continue;
        // The posting set also serves the document-open cases.
        BenchEngine *bench = engines.emplace_back(std::make_unique<BenchEngine>(engine, generatePostingSet)).get();
        for (const PostingCase &postingCase : kCases)
            benchmark::RegisterBenchmark(
                (std::string(postingCase.name) + '/' + bench->name()).c_str(),
                [bench, &postingCase](benchmark::State &state) { runPosting(state, *bench, postingCase); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(postingCase.iterations);
        DocumentOpenCase::registerOn(*bench);
        // Generated only when a period case runs.
        BenchEngine &period = *engines.emplace_back(std::make_unique<BenchEngine>(engine, generatePeriodSet<0>));
        PeriodCases::registerOn(period);
        PeriodCases::registerSmallSet(
            *engines.emplace_back(std::make_unique<BenchEngine>(engine, generatePeriodSet<10'000>)));
        // The running-account report reuses the period engine and its account set.
        ListReportCases::registerRunningAccount(period);
        ListReportCases::registerCurrentStock(
            *engines.emplace_back(std::make_unique<BenchEngine>(engine, generateStockSet)));
        BenchEngine &goods = *engines.emplace_back(std::make_unique<BenchEngine>(engine, generateGoods<100'000>));
        // The empty suffix names the 100,000-goods cases, and "_1m" names the 1,000,000-goods
        // ones.
        GoodsCases::registerOn(goods, "");
        GoodsCases::registerFormOpen(goods, "goods_form_open_100k");
        GoodsCases::registerOn(*engines.emplace_back(std::make_unique<BenchEngine>(engine, generateGoods<1'000'000>)),
                               "_1m");
        StocktakeCases::registerOn(*engines.emplace_back(std::make_unique<BenchEngine>(engine, generateStocktakeSet)));
    }

    // Registered once, outside the loop over engines.
    LockWaitCase::registerOn();

    // The custom reporter prints the counters the cases set, such as the replay and peak-memory
    // ones.
    BenchLineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
