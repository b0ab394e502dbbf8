// links: controls
// The drawn tree repaints itself whole on every hover change, walking every
// node but drawing only the rows that fit: a repaint of a full tree should
// cost little more than the walk. Key lookups scan the node array.
#include "bench/BenchSupport.h"
#include "controls/TreeViewModel.h"
#include "controls/TreeViewPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// Categories of 100 customers each, all expanded, as the page tree holds them.
void build(TreeViewModel& tree, int nodes)
{
    tree.resize(240, 600);
    for (int i = 0; tree.L_总数() < nodes; ++i) {
        const int category = 1000000 + i;
        tree.A_增加(0, QStringLiteral("类别%1").arg(i), category, "");
        for (int c = 0; c < 99 && tree.L_总数() < nodes; ++c)
            tree.A_增加(category, QStringLiteral("客户%1").arg(c), i * 100 + c + 1, "");
    }
    tree.setX_选中(nodes / 2);
}

} // namespace

static void BM_TreeRepaint(benchmark::State& state)
{
    TreeViewModel tree;
    build(tree, int(state.range(0)));
    QImage surface(240, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        tree.显示();
        PaintTreePlan(surface, tree.plan(), 0);
    }
    state.SetLabel(std::to_string(tree.L_总数()) + " nodes");
}
BENCHMARK(BM_TreeRepaint)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

static void BM_TreeKeyLookup(benchmark::State& state)
{
    TreeViewModel tree;
    build(tree, int(state.range(0)));
    const std::int32_t lastKey = tree.Key(tree.L_总数() - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.F_查Key(lastKey));
}
BENCHMARK(BM_TreeKeyLookup)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return RunOffscreenBenchmarksIn<QGuiApplication>(argc, argv); }
