/*
 * Registers benchmark cases for the goods picker and the goods form. Each picker case builds a
 * GoodsPickerController over the engine's database and sets a 100-row page. It selects every
 * category and shows the middle page before the timed loop. The loop then times a step between
 * pages, a reload, or a filter followed by page 1, all under manual timing. The form case opens
 * the goods form once, untimed, to measure its memory rise, and then times repeated openings. Any
 * failure skips the case, with the last message LastMessage caught as the reason.
 */
#include "bench/GoodsCases.h"

#include "bench/BenchEngine.h"
#include "bench/BenchLineReporter.h"
#include "bench/GoodsAccountSet.h"
#include "bench/LastMessage.h"
#include "bench/PeakMemory.h"

#include "depotrix/masterdata/CodeChoice.h"
#include "depotrix/masterdata/GoodsPickerController.h"
#include "depotrix/shell/lookup/CategoryTree.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/IniFile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// With 100,000 goods this gives 1,000 pages, so the middle page is 500.
constexpr int kPageSize = 100;

// Answers every code request with an empty optional, so none of the measured work receives a
// chosen code.
class NoCodePicker : public CodePicker {
public:
    std::optional<CodeChoice> chooseCode(const QString &, const QString &, const QString &) override { return {}; }
};

// MiddlePage steps between two pages in the middle of the list, as the pager's next and prior
// buttons go; JumpToMiddle loads the middle page afresh each time (a new count, every row before it
// skipped), as a reload or the first look at a page does.
enum class Kind { MiddlePage, JumpToMiddle, Search };

struct GoodsCase {
    const char *name;
    Kind kind;
    const char *item; // the filter combo's item
    // Null for the page cases, which never call it; a search case calls it in each iteration.
    QString (*term)();
};

const GoodsCase kCases[] = {
    {"goods_page", Kind::MiddlePage, "", nullptr},
    {"goods_page_reload", Kind::JumpToMiddle, "", nullptr},
    {"goods_pinyin_search", Kind::Search, "简拼", GoodsAccountSet::initialsTerm},
    {"goods_pinyin_search_short", Kind::Search, "简拼", GoodsAccountSet::shortInitialsTerm},
    {"goods_name_search", Kind::Search, "名称", GoodsAccountSet::nameTerm},
};

void runCase(benchmark::State &state, BenchEngine &engine, const GoodsCase &goodsCase)
{
    Database &db = engine.db();
    LoginState login;
    login.currentLoginName = QStringLiteral("admin");
    LastMessage told;
    NoCodePicker codes;
    GoodsPickerController picker(db, told, codes, login, QString(), {});
    // The page size and the category must both be accepted before anything is measured. Otherwise
    // the controller's last message becomes the skip reason.
    if (!picker.setPageSize(kPageSize) || !picker.selectCategory(nodedata::kAll, QStringLiteral("货品类别"))) {
        state.SkipWithError(told.text.toStdString().c_str());
        return;
    }
    // Half the page count, and at least 1: 1,000 pages give 500, and a single page gives 0, which
    // is raised to 1.
    const int middle = qMax(1, picker.pages().pageCount / 2);
    if (!picker.showPage(middle)) {
        state.SkipWithError(told.text.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bool shown = false;
        if (goodsCase.kind == Kind::MiddlePage) {
            // Alternates between the middle page and the page after it, so each iteration shows a
            // page other than the one on screen.
            shown = picker.showPage(picker.pages().page == middle ? middle + 1 : middle);
        } else if (goodsCase.kind == Kind::JumpToMiddle) {
            shown = picker.reload();
        } else {
            // The filter is set again in every iteration, and its first page is shown each time,
            // so every iteration runs the search.
            picker.setFilter(QString::fromUtf8(goodsCase.item), goodsCase.term());
            shown = picker.showPage(1);
        }
        // The time is recorded before the result is checked, so a failing iteration still reports
        // its time before the case is skipped.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!shown) {
            state.SkipWithError(told.text.toStdString().c_str());
            return;
        }
    }
    // Both counters read the picker's state after the last iteration: the records the last query
    // found and the rows it shows.
    state.counters["found"] = picker.pages().recordCount;
    state.counters["rows"] = picker.rows().rowCount();
}

// Opens the goods form's list as the form does: its page size from Default.ini, then every goods item
// under the tree's root. The rows shown, or -1 with the reason told.
int openGoodsForm(Database &db, const IniFile &settings, LastMessage &told)
{
    LoginState login;
    login.currentLoginName = QStringLiteral("admin");
    NoCodePicker codes;
    GoodsController goods(db, told, codes, login, QString());
    // The settings file lies in a new, empty temporary folder, so the form reads no PageSize, as
    // on a new installation.
    goods.readPageSize(settings);
    if (!goods.selectCategory(nodedata::kAll, QStringLiteral("货品类别")))
        return -1;
    return goods.rows().rowCount();
}

void runFormOpen(benchmark::State &state, BenchEngine &engine)
{
    Database &db = engine.db();
    QTemporaryDir folder;
    const IniFile settings(folder.filePath(QStringLiteral("Default.ini")));
    LastMessage told;
    // The peak mark is reset just before the first opening, so the rise it reports belongs to that
    // opening alone.
    const PeakMemory memory;
    const int rows = openGoodsForm(db, settings, told);
    const double riseMiB = memory.riseMiB();
    if (rows < 0) {
        state.SkipWithError(told.text.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The timed openings ignore their result; the rows counter comes from the first opening.
        openGoodsForm(db, settings, told);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["rows"] = rows;
    state.counters[BenchLineReporter::kPeakMemoryCounter] = riseMiB;
}

} // namespace

namespace GoodsCases {

void registerOn(BenchEngine &engine, const char *suffix)
{
    // The lambda captures a pointer, so the engine must outlive the benchmark run. goodsCase
    // refers into the static kCases array, so capturing it by reference stays valid.
    BenchEngine *bench = &engine;
    for (const GoodsCase &goodsCase : kCases) {
        // For example "goods_page" + "_1m" + "/" + the engine's name.
        const std::string name = std::string(goodsCase.name) + suffix + '/' + bench->name();
        benchmark::RegisterBenchmark(
            name.c_str(), [bench, &goodsCase](benchmark::State &state) { runCase(state, *bench, goodsCase); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    }
}

void registerFormOpen(BenchEngine &engine, const char *name)
{
    BenchEngine *bench = &engine;
    const std::string fullName = std::string(name) + '/' + bench->name();
    benchmark::RegisterBenchmark(fullName.c_str(), [bench](benchmark::State &state) { runFormOpen(state, *bench); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);
}

} // namespace GoodsCases
