// links: grid test_support Qt6::Widgets
// Scrolling one screen down a page of 100,000 entries with a running-balance
// column and painting it, against a QTableView over a QStandardItemModel that
// holds the same display texts, scrolled and grabbed the same way in the same
// run. Both views are 700 × 400 pixels with 20-pixel rows.
#include "bench/LargeDailyBook.h"
#include "core/AppGlobals.h"
#include "core/Gbk.h"
#include "grid/PageView.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"
#include "pages/PageState.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>
#include <string>

namespace {

constexpr int kEntries = 100000;
constexpr int kWidth = 700, kHeight = 400;

// The fixture book with 100,000 more entries in 日常收支, loaded as one page
// and drawn by a page view whose row caches are all built.
class ScrolledPage {
public:
    ScrolledPage()
    {
        book_.Open();
        AddDailyEntries(kEntries, SpreadDate);
        LoadWholeDailyPage();

        container.resize(kWidth, kHeight);
        view = std::make_unique<PageView>(&container);
        view->host.verticalValue = [this] { return value; };
        view->host.clientSize = [] { return QSize(kWidth + 8, kHeight); };
        view->Place(kWidth, kHeight);
        view->帐目总宽设置();
        container.show();
        BookNameLookup names;
        for (int r = 1; r <= EntryCount(); ++r) {
            EntryRecord& entry = PageEntries[static_cast<std::size_t>(r)];
            entry.RowText = BuildRowText(entry, r, ColumnAttributes, names);
        }
        view->显示栏目();
        FillTable();
    }
    ~ScrolledPage()
    {
        view.reset();
        book_.Close();
    }

    // The same texts, cell by cell, with the row number as the row's header.
    void FillTable()
    {
        const std::vector<ColumnSpan> spans = ShownColumnSpans(ColumnAttributes, 0);
        model.setColumnCount(static_cast<int>(spans.size()));
        model.setRowCount(EntryCount());
        for (int r = 1; r <= EntryCount(); ++r) {
            // Every piece of the line is exactly its column's width in GBK bytes, then a blank.
            const std::string line = GbkEncode(RowTextLines(PageEntries[static_cast<std::size_t>(r)].RowText)[0]);
            std::size_t at = 0;
            for (std::size_t c = 0; c < spans.size(); ++c) {
                const auto w = static_cast<std::size_t>(ColumnAttributes[static_cast<std::size_t>(spans[c].column)].显示字数);
                const std::string piece = GbkDecode(line.substr(at, w));
                model.setItem(r - 1, static_cast<int>(c), new QStandardItem(QString::fromStdString(piece)));
                at += w + 1;
            }
            model.setHeaderData(r - 1, Qt::Vertical, QString::fromStdString(RowTextHead(
                                                         PageEntries[static_cast<std::size_t>(r)].RowText)));
        }
        table.setModel(&model);
        table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table.verticalHeader()->setDefaultSectionSize(20);
        table.resize(kWidth, kHeight);
        table.show();
    }

    QWidget container;
    std::unique_ptr<PageView> view;
    int value = 0;
    QStandardItemModel model;
    QTableView table;

private:
    FixtureBook book_;
};

ScrolledPage& Page()
{
    return KeptFixture<ScrolledPage>();
}

// Each iteration scrolls both views one screen further down (wrapping at the
// end) and grabs what they show; the benchmark's own time is the page view's.
void BM_ScrollOneScreenAndPaint(benchmark::State& state)
{
    ScrolledPage& page = Page();
    const int screen = page.view->VisibleRowCount;
    const int last = EntryCount() - screen;
    QScrollBar* tableBar = page.table.verticalScrollBar();
    double viewMs = 0, tableMs = 0;
    for (auto _ : state) {
        const int next = page.value + screen > last ? 0 : page.value + screen;
        state.PauseTiming();
        tableMs += MillisecondsOf([&] {
            tableBar->setValue(next);
            benchmark::DoNotOptimize(page.table.grab());
        });
        state.ResumeTiming();
        viewMs += MillisecondsOf([&] {
            page.value = next;
            page.view->显示();
            benchmark::DoNotOptimize(page.container.grab());
        });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = screen;
    state.counters["view_ms"] = viewMs / n;
    state.counters["table_ms"] = tableMs / n;
    state.counters["ratio"] = viewMs / tableMs;
}

BENCHMARK(BM_ScrollOneScreenAndPaint)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    // A page this big warns the user; here nobody is there to answer.
    SetMessageAnswerer(std::make_shared<RecordingMessageAnswerer>());
    return RunOffscreenBenchmarksIn<QApplication>(argc, argv);
}
