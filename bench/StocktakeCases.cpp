/*
 * Benchmarks of a stocktake through DocumentSession, as the form drives it. runCase times opening,
 * generating the lines, typing counts, saving and auditing, adding each step into Timings, and
 * cancels the audit untimed so that every iteration starts from the same stock. runCount builds
 * one sheet untimed and then times single typed counts on it. Both report failures through
 * LastMessage and stop the case with that text.
 */
#include "bench/StocktakeCases.h"

#include "bench/BenchEngine.h"
#include "bench/BenchLineReporter.h"
#include "bench/LastMessage.h"
#include "bench/PeakMemory.h"
#include "bench/StocktakeAccountSet.h"

#include "depotrix/documents/posting/PostingAuditor.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/stocktake/BookQuantityCheck.h"
#include "depotrix/documents/stocktake/StocktakeRules.h"
#include "depotrix/shell/session/LoginState.h"

#include <QElapsedTimer>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Every tenth line gets a typed count.
constexpr int kTypedEvery = 10;

// Each question the session asks is answered with no choice, so nothing waits on a user.
class NoChoices : public DocumentUiPort {
public:
    std::optional<QString> chooseAmongGoods(const QList<GoodsRow> &) override { return std::nullopt; }
    std::optional<QString> addNewGoods() override { return std::nullopt; }
    std::optional<QString> chooseAmongPartners(const QList<PartnerRow> &) override { return std::nullopt; }
    std::optional<BatchStock> chooseBatch(const QString &, const QString &) override { return std::nullopt; }
};

LoginState stocktakeLogin()
{
    LoginState login;
    login.currentLoginName = QStringLiteral("zhang");
    login.currentUserCode = StocktakeAccountSet::handler();
    login.currentUserName = QStringLiteral("张三");
    login.accountSetTag = QStringLiteral("10");
    login.serverDate = QDate(2024, 3, 10);
    login.warehouseRights = QStringLiteral("'%1'").arg(StocktakeAccountSet::warehouse());
    login.defaultWarehouse = StocktakeAccountSet::warehouse();
    login.companyFullName = QStringLiteral("测试公司");
    login.companyAddress = QStringLiteral("某路1号");
    login.companyPhone = QStringLiteral("123");
    login.qtyDecimals = 2;
    login.priceDecimals = 2;
    QStringList rights;
    for (char digit = '1'; digit <= '7'; ++digit)
        rights << QStringLiteral("'PDD%1'").arg(QChar::fromLatin1(digit));
    login.docRights = rights.join(u',');
    return login;
}

// Milliseconds per step, summed over all iterations.
struct Timings {
    qint64 generate = 0, count = 0, save = 0, audit = 0;
};

// One stocktake from its opening to its audit; false, with the reason told, when any step failed.
bool takeStock(DocumentSession &session, StocktakeRules &rules, const QString &number, Timings &timings)
{
    // restart returns the milliseconds since the last start and starts again, so each counter gets
    // only its own step.
    QElapsedTimer step;
    step.start();
    // The number must create a new document; opening an existing one fails the case.
    if (session.open(number) != DocumentSession::OpenOutcome::Created
        || !session.setHandler(StocktakeAccountSet::handler()) || !rules.generateFromStock(session, {}))
        return false;
    timings.generate += step.restart();
    rules.selectAll(session, true);
    CachedDataSet &lines = session.lines();
    for (int row = 0; row < lines.rowCount(); row += kTypedEvery) {
        const Decimal book = lines.decimal(row, QStringLiteral("ZMSL"));
        // Even-numbered typed lines lose 2 and odd ones gain 3: row 0 is book − 2, row 10 is book
        // + 3.
        const Decimal counted = (row / kTypedEvery) % 2 ? book + Decimal(3) : book - Decimal(2);
        if (!session.lineEntry().userEdit(row, QStringLiteral("SPSL"), counted.toString()))
            return false;
    }
    timings.count += step.restart();
    // The audit saves first by itself; saving here only tells the two apart in the timings.
    if (!session.save(DocumentSession::SaveKind::BeforeAudit))
        return false;
    timings.save += step.restart();
    const bool audited = session.audit();
    timings.audit += step.restart();
    return audited;
}

void runCase(benchmark::State &state, BenchEngine &engine)
{
    Database &db = engine.db();
    LoginState login = stocktakeLogin();
    LastMessage told;
    NoChoices choices;
    PostingAuditor auditor(told, [](Database &d, PostingAction action, const QString &id,
                                    const PostingOptions &options) { checkBookQuantities(d, action, id, options); });
    Timings timings;
    int lines = 0;
    int iteration = 0;
    for (auto _ : state) {
        // A fresh session for each iteration, with the auditor that runs the book-quantity check.
        DocumentSession session(db, login, told, choices, kindTraits(DocumentKind::Stocktake), &auditor);
        StocktakeRules &rules = session.kindRules<StocktakeRules>();
        // Iteration 1 gives "PD24031000001", so each iteration opens a number not used before.
        const QString number = QStringLiteral("PD2403100%1").arg(++iteration, 4, 10, QLatin1Char('0'));
        QElapsedTimer timer;
        timer.start();
        const bool done = takeStock(session, rules, number, timings);
        // Only takeStock is timed; the cancellation below falls outside the iteration time.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!done) {
            state.SkipWithError(told.text.toStdString().c_str());
            return;
        }
        lines = session.lines().rowCount();
        // Cancelling the audit brings the stock back to how the set was filled, for the next
        // iteration.
        if (!session.cancelAudit()) {
            state.SkipWithError(told.text.toStdString().c_str());
            return;
        }
    }
    // The line count comes from the last iteration.
    state.counters["lines"] = lines;
    // qMax keeps the division away from zero when no iteration ran; each counter is milliseconds
    // per iteration.
    const double runs = double(qMax(1, iteration));
    state.counters["generate_ms"] = double(timings.generate) / runs;
    state.counters["count_ms"] = double(timings.count) / runs;
    state.counters["save_ms"] = double(timings.save) / runs;
    state.counters["audit_ms"] = double(timings.audit) / runs;
}

// Types one count per iteration into a sheet of every stock row, each into another line.
void runCount(benchmark::State &state, BenchEngine &engine)
{
    Database &db = engine.db();
    LoginState login = stocktakeLogin();
    LastMessage told;
    NoChoices choices;
    // No auditor is given and the sheet is never saved; it only serves as the target for typing.
    DocumentSession session(db, login, told, choices, kindTraits(DocumentKind::Stocktake));
    StocktakeRules &rules = session.kindRules<StocktakeRules>();
    if (session.open(QStringLiteral("PD240310009999")) != DocumentSession::OpenOutcome::Created
        || !session.setHandler(StocktakeAccountSet::handler()) || !rules.generateFromStock(session, {})) {
        state.SkipWithError(told.text.toStdString().c_str());
        return;
    }
    rules.selectAll(session, true);
    CachedDataSet &lines = session.lines();
    const auto typeCount = [&](int row) {
        return session.lineEntry().userEdit(row, QStringLiteral("SPSL"),
                                            (lines.decimal(row, QStringLiteral("ZMSL")) + Decimal(3)).toString());
    };
    // Taken just before the first typed count, so riseMiB is the peak memory that count adds,
    // measured untimed.
    const PeakMemory memory;
    if (!typeCount(0)) {
        state.SkipWithError(told.text.toStdString().c_str());
        return;
    }
    const double riseMiB = memory.riseMiB();
    int row = 0;
    for (auto _ : state) {
        // Steps 997 rows each time, wrapping at the row count, so the first timed count lands on
        // row 997 and not on row 0, which was typed already.
        row = (row + 997) % lines.rowCount();
        QElapsedTimer timer;
        timer.start();
        const bool typed = typeCount(row);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!typed) {
            state.SkipWithError(told.text.toStdString().c_str());
            return;
        }
    }
    state.counters["lines"] = lines.rowCount();
    state.counters[BenchLineReporter::kPeakMemoryCounter] = riseMiB;
}

} // namespace

namespace StocktakeCases {

void registerOn(BenchEngine &engine)
{
    // The lambdas keep this pointer, so the engine must outlive the benchmark run.
    BenchEngine *bench = &engine;
    const std::string name = std::string("audit_stocktake_20000/") + bench->name();
    benchmark::RegisterBenchmark(name.c_str(), [bench](benchmark::State &state) { runCase(state, *bench); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    const std::string count = std::string("stocktake_count_20000/") + bench->name();
    benchmark::RegisterBenchmark(count.c_str(), [bench](benchmark::State &state) { runCount(state, *bench); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(20);
}

} // namespace StocktakeCases
