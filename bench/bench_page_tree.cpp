// links: mainwindow test_support Qt6::Widgets SQLite::SQLite3
// Building the page tree (加载类别) of a book with 50 categories and 20,000
// customers in the main window, against the floor: the same rows read with
// the SQLite C API and added straight into a TreeView, in the same run.
#include "bench/BenchSupport.h"
#include "controls/TreeView.h"
#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/Transaction.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageTreeWindow.h"
#include "pages/PageTree.h"
#include "pages/ShownPages.h"
#include "support/FixtureBook.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <memory>
#include <string>

namespace {

constexpr int kCategories = 50;
constexpr int kCustomers = 20000;

// The fixture book grown to 50 categories with 20,000 customers spread over
// them, open in the main window with its page tree.
class TreeWindow {
public:
    TreeWindow()
    {
        book_.Open();
        BookDatabase& db = TheBookDatabase();
        {
            Transaction transaction(db);
            for (int c = 3; c <= kCategories; ++c)
                db.Execute("insert into 类别 (名称) values (?)", {FieldValue("类别" + std::to_string(c))});
            for (int i = 0; i < kCustomers; ++i)
                db.Execute("insert into 客户 (名称,编号,类别ID) values (?,?,?)",
                           {FieldValue("客户" + std::to_string(i)), FieldValue(10000 + i), FieldValue(1 + i % kCategories)});
            transaction.Commit();
        }
        AppDir = book_.folder() + "/";
        window = std::make_unique<Form1>();
        window->Timer1().stop();
        window->resize(900, 600);
        window->show();
        InstallPageTreeCommands(*window);
        floorTree = std::make_unique<TreeView>();
        floorTree->resize(window->TreeView1()->size());
    }
    ~TreeWindow()
    {
        floorTree.reset();
        window.reset();
        book_.Close();
    }

    std::unique_ptr<Form1> window;
    std::unique_ptr<TreeView> floorTree;

private:
    FixtureBook book_;
};

TreeWindow& Window()
{
    return KeptFixture<TreeWindow>();
}

QString TextColumn(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// The floor: the same nodes from the same rows, read with the C API.
int RawTree(TreeView& tree)
{
    sqlite3* db = TheBookDatabase().handle();
    tree.C_清空();
    tree.A_增加(0, QStringLiteral("自定页面"), 1);
    sqlite3_stmt* setting = nullptr;
    sqlite3_prepare_v2(db, "select 内容 from 配置 where 名称=?", -1, &setting, nullptr);
    for (int n = 0; n < 100; ++n) {
        const std::string filterKey = "页" + std::to_string(n) + "筛选";
        sqlite3_bind_text(setting, 1, filterKey.c_str(), -1, SQLITE_TRANSIENT);
        const bool found = sqlite3_step(setting) == SQLITE_ROW;
        sqlite3_reset(setting);
        if (!found)
            break;
        const std::string nameKey = "页" + std::to_string(n) + "页名";
        sqlite3_bind_text(setting, 1, nameKey.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(setting) == SQLITE_ROW)
            tree.A_增加(1, TextColumn(setting, 0), 100 + n);
        sqlite3_reset(setting);
    }
    sqlite3_finalize(setting);

    sqlite3_stmt* categories = nullptr;
    sqlite3_stmt* customers = nullptr;
    sqlite3_prepare_v2(db, "select ID,名称 from 类别", -1, &categories, nullptr);
    sqlite3_prepare_v2(db, "select 名称,ID from 客户 where 类别ID=?", -1, &customers, nullptr);
    int key = 300;
    const char* ranges[] = {"[今天]", "[最近3天]", "[最近7天]", "[最近1月]", "[全部的帐目]"};
    while (sqlite3_step(categories) == SQLITE_ROW) {
        const int id = sqlite3_column_int(categories, 0);
        const int categoryKey = ++key;
        tree.A_增加(0, TextColumn(categories, 1), categoryKey, QString::number(id));
        for (const char* range : ranges)
            tree.A_增加(categoryKey, QString::fromUtf8(range), ++key);
        sqlite3_bind_int(customers, 1, id);
        while (sqlite3_step(customers) == SQLITE_ROW)
            tree.A_增加(categoryKey, TextColumn(customers, 0), ++key, QString::number(sqlite3_column_int(customers, 1)));
        sqlite3_reset(customers);
    }
    sqlite3_finalize(customers);
    sqlite3_finalize(categories);
    tree.显示();
    return tree.L_总数();
}

// The benchmark's own time is 加载类别's; the floor is timed beside it.
void BM_LoadCategories(benchmark::State& state)
{
    TreeWindow& window = Window();
    double treeMs = 0, floorMs = 0;
    int floorNodes = 0;
    for (auto _ : state) {
        // As at an opening: no page on screen, the book's pages read again.
        CurrentPage = -1;
        ForgetShownPages();
        treeMs += MillisecondsOf([] { benchmark::DoNotOptimize(加载类别()); });
        state.PauseTiming();
        floorMs += MillisecondsOf([&] { floorNodes = RawTree(*window.floorTree); });
        state.ResumeTiming();
    }
    state.counters["nodes"] = window.window->TreeView1()->L_总数();
    state.counters["floor_nodes"] = floorNodes;
    state.counters["tree_ms"] = treeMs / static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorMs / static_cast<double>(state.iterations());
    state.counters["ratio"] = treeMs / floorMs;
}

BENCHMARK(BM_LoadCategories)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SetMessageAnswerer(std::make_shared<RecordingMessageAnswerer>());
    return RunBenchmarksIn<QApplication>(argc, argv);
}
