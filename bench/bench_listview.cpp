// links: controls
// The record list with 100,000 rows against a QTableView over a
// QStandardItemModel holding the same rows, in the same run: sorting by a
// text column, by a number column, and painting one screen of rows.
#include "bench/BenchSupport.h"
#include "controls/ListView.h"
#include "controls/ListViewModel.h"

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kRows = 100000;
constexpr int kTextColumn = 0;
constexpr int kNumberColumn = 1;

struct Row {
    std::string name, amount, date, note;
    double value;
};

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = [] {
        std::mt19937 rng(20261214);
        std::vector<Row> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            Row r;
            r.name = "客户" + std::to_string(rng() % 50000) + "号";
            const int cents = int(rng() % 10000000);
            r.value = cents / 100.0;
            r.amount = std::to_string(cents / 100) + "." + std::to_string(10 + cents % 90);
            r.date = "2026-" + std::to_string(1 + rng() % 12) + "-" + std::to_string(1 + rng() % 28);
            r.note = "备注" + std::to_string(i);
            out.push_back(std::move(r));
        }
        return out;
    }();
    return rows;
}

// The list's rules without a window, for the sorts.
class BenchList : public ListViewModel {};

void FillList(ListViewModel& list)
{
    list.IA_增加列表头("名称", 0, 0, 120);
    list.IA_增加列表头("金额", 2, 1, 90);
    list.IA_增加列表头("日期", 0, 0, 80);
    list.IA_增加列表头("备注", 0, 0, 100);
    for (const Row& r : Rows()) list.A_增加列表(r.name + "\r" + r.amount + "\r" + r.date + "\r" + r.note);
}

const BenchList& PristineList()
{
    static const BenchList list = [] {
        BenchList l;
        l.SetViewSize(600, 400);
        FillList(l);
        return l;
    }();
    return list;
}

// A header click on the column: the pointer comes over it, then presses.
void ClickHeader(ListViewModel& list, int column)
{
    const float x = float(list.DividerX(column) - 10);
    list.PointerMove(0, 0, x, 10);
    list.PointerDown(1, 0, x, 10);
}

std::unique_ptr<QStandardItemModel> MakeItemModel()
{
    auto model = std::make_unique<QStandardItemModel>(kRows, 5);
    model->setHorizontalHeaderLabels({"名称", "金额", "日期", "备注", "序号"});
    int i = 0;
    for (const Row& r : Rows()) {
        model->setItem(i, 0, new QStandardItem(QString::fromStdString(r.name)));
        auto* amount = new QStandardItem;
        amount->setData(r.value, Qt::DisplayRole);
        model->setItem(i, 1, amount);
        model->setItem(i, 2, new QStandardItem(QString::fromStdString(r.date)));
        model->setItem(i, 3, new QStandardItem(QString::fromStdString(r.note)));
        auto* order = new QStandardItem;
        order->setData(i, Qt::DisplayRole);
        model->setItem(i, 4, order);
        ++i;
    }
    return model;
}

// A table view showing a fresh item model, sized like the record list.
struct TableOverModel {
    TableOverModel()
    {
        view.resize(600, 400);
        view.setModel(model.get());
    }
    std::unique_ptr<QStandardItemModel> model = MakeItemModel();
    QTableView view;
};

// The benchmark's label: which column was sorted, and into which order.
std::string SortLabel(int column, const std::string& order)
{
    return (column == kTextColumn ? "text column" : "number column") + order;
}

// Times one header click on a fresh copy of `start` (the copy's making and
// freeing are not timed); the label names the column and `order`.
void TimeHeaderClick(benchmark::State& state, const BenchList& start, const std::string& order)
{
    const int column = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<BenchList>(start);
        state.ResumeTiming();
        ClickHeader(*list, column);
        benchmark::DoNotOptimize(list->L_列表(0, column));
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetLabel(SortLabel(column, order));
}

void BM_ListViewSort(benchmark::State& state) { TimeHeaderClick(state, PristineList(), ""); }
BENCHMARK(BM_ListViewSort)->Arg(kTextColumn)->Arg(kNumberColumn)->Unit(benchmark::kMillisecond);

// A second click on the same column: descending, from the ascending order.
void BM_ListViewSortAgain(benchmark::State& state)
{
    BenchList sorted(PristineList());
    ClickHeader(sorted, int(state.range(0)));
    TimeHeaderClick(state, sorted, ", descending");
}
BENCHMARK(BM_ListViewSortAgain)->Arg(kTextColumn)->Arg(kNumberColumn)->Unit(benchmark::kMillisecond);

// A third click: ascending again, from the descending order.
void BM_ListViewSortThird(benchmark::State& state)
{
    BenchList sorted(PristineList());
    ClickHeader(sorted, int(state.range(0)));
    ClickHeader(sorted, int(state.range(0)));
    TimeHeaderClick(state, sorted, ", ascending again");
}
BENCHMARK(BM_ListViewSortThird)->Arg(kTextColumn)->Arg(kNumberColumn)->Unit(benchmark::kMillisecond);

void BM_QTableViewSort(benchmark::State& state)
{
    const int column = int(state.range(0));
    TableOverModel table;
    QStandardItemModel* model = table.model.get();
    for (auto _ : state) {
        state.PauseTiming();
        model->sort(4, Qt::AscendingOrder);  // back to the original order
        state.ResumeTiming();
        model->sort(column, Qt::AscendingOrder);
        benchmark::DoNotOptimize(model->item(0, column));
    }
    state.SetLabel(SortLabel(column, ""));
}
BENCHMARK(BM_QTableViewSort)->Arg(kTextColumn)->Arg(kNumberColumn)->Unit(benchmark::kMillisecond);

void BM_QTableViewSortAgain(benchmark::State& state)
{
    const int column = int(state.range(0));
    TableOverModel table;
    QStandardItemModel* model = table.model.get();
    for (auto _ : state) {
        state.PauseTiming();
        model->sort(column, Qt::AscendingOrder);
        state.ResumeTiming();
        model->sort(column, Qt::DescendingOrder);
        benchmark::DoNotOptimize(model->item(0, column));
    }
    state.SetLabel(SortLabel(column, ", descending"));
}
BENCHMARK(BM_QTableViewSortAgain)->Arg(kTextColumn)->Arg(kNumberColumn)->Unit(benchmark::kMillisecond);

void BM_ListViewPaintScreen(benchmark::State& state)
{
    ListView list;
    list.resize(600, 400);
    FillList(list);
    list.SetV_滚动条(kRows / 2);
    QImage target(600, 400, QImage::Format_RGB32);
    for (auto _ : state) {
        list.显示();
        list.render(&target);
    }
    state.SetLabel(std::to_string(list.lastVisibleOffset() + 1) + " rows");
}
BENCHMARK(BM_ListViewPaintScreen)->Unit(benchmark::kMicrosecond);

// Filling the list row by row, as the windows do.
void BM_ListViewFill(benchmark::State& state)
{
    for (auto _ : state) {
        ListView list;
        list.resize(600, 400);
        FillList(list);
        benchmark::DoNotOptimize(list.列表个数());
    }
}
BENCHMARK(BM_ListViewFill)->Unit(benchmark::kMillisecond);

void BM_QTableViewFill(benchmark::State& state)
{
    for (auto _ : state) {
        TableOverModel table;
        benchmark::DoNotOptimize(table.model->rowCount());
    }
}
BENCHMARK(BM_QTableViewFill)->Unit(benchmark::kMillisecond);

void BM_QTableViewPaintScreen(benchmark::State& state)
{
    TableOverModel table;
    table.view.scrollTo(table.model->index(kRows / 2, 0), QAbstractItemView::PositionAtTop);
    QImage target(600, 400, QImage::Format_RGB32);
    for (auto _ : state) table.view.render(&target);
}
BENCHMARK(BM_QTableViewPaintScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarksIn<QApplication>(argc, argv); }
