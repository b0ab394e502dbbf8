// links: mainwindow test_support Qt6::Widgets
// Switching the main window to a page of 100,000 entries (a running-balance
// column and a stored formula column) with 显示页内容 — saving the page left,
// reading the new page's settings and columns, loading and drawing it —
// against 加载帐目 of the same page alone, in the same run.
#include "bench/LargeDailyBook.h"
#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/storage/BookSettings.h"
#include "mainwindow/Form1.h"
#include "pages/EntryLoader.h"
#include "pages/PageCache.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "pages/ShownPages.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

namespace {

constexpr int kEntries = 100000;
const char* const kFilter = "日期：2000-01-01～2099-12-31{与}收入：0～100000000，排序∧：日期";
constexpr int kBigPage = 0, kSmallPage = 2; // page 2 of the fixture: 销售记录, a few entries

// The fixture book with 100,000 more entries in 日常收支, open in the main
// window with its three pages in the tree; page 0 shows the big page.
class SwitchedWindow {
public:
    SwitchedWindow()
    {
        book_.Open();
        AddDailyEntries(kEntries, SpreadDate);
        AppDir = book_.folder() + "/"; // the window keeps its settings file beside the book
        WriteBookSetting(PageFilterKey(kBigPage), kFilter);
        ForgetShownPages(); // a book opened: its pages are read from it
        CurrentUserId = Fixture::President;
        CurrentUserName = "老板";
        window = std::make_unique<Form1>();
        window->Timer1().stop();
        window->resize(900, 600);
        window->show();
        TreeView* tree = window->TreeView1();
        tree->A_增加(0, QStringLiteral("自定页面"), 1);
        for (int n = 0; n < 3; ++n)
            tree->A_增加(1, QStringLiteral("页%1").arg(n), 100 + n);
        window->EnterOpenState();
    }
    ~SwitchedWindow()
    {
        window.reset();
        book_.Close();
    }

    std::unique_ptr<Form1> window;

private:
    FixtureBook book_;
};

SwitchedWindow& Window()
{
    return KeptFixture<SwitchedWindow>();
}

// Each iteration leaves the big page for the small one (untimed), times the
// switch back, then times 加载帐目 of the big page alone; the benchmark's own
// time is the switch's.
void SwitchAgainstLoad(benchmark::State& state, bool cachePages)
{
    Window();
    CachePagesOption = cachePages;
    FreeAllPageCacheSlots();
    double switchMs = 0, loadMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        显示页内容(kSmallPage);
        state.ResumeTiming();
        switchMs += MillisecondsOf([] { 显示页内容(kBigPage); });
        state.PauseTiming();
        loadMs += MillisecondsOf([] { 加载帐目(); });
        state.ResumeTiming();
    }
    CachePagesOption = false;
    FreeAllPageCacheSlots();
    state.counters["entries"] = EntryCount();
    state.counters["switch_ms"] = switchMs / static_cast<double>(state.iterations());
    state.counters["load_ms"] = loadMs / static_cast<double>(state.iterations());
    state.counters["ratio"] = switchMs / loadMs;
}

void BM_SwitchToPage(benchmark::State& state) { SwitchAgainstLoad(state, false); }
void BM_SwitchToCachedPage(benchmark::State& state) { SwitchAgainstLoad(state, true); }

BENCHMARK(BM_SwitchToPage)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SwitchToCachedPage)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SetMessageAnswerer(std::make_shared<RecordingMessageAnswerer>());
    return RunBenchmarksIn<QApplication>(argc, argv);
}
