// links: pages core
// The grid formats every visible cell on each redraw: a full screen is some
// hundreds of FitText and FormatCellNumber calls.
#include "core/CellText.h"
#include "core/Gbk.h"
#include "pages/FormulaArithmetic.h"

#include <benchmark/benchmark.h>

static void BM_FitTextChinese(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FitText("上海澄岚贸易有限公司（总部）办公用品", 20, 0));
}
BENCHMARK(BM_FitTextChinese);

static void BM_FitTextAscii(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FitText("Invoice 2014-02-03 paid by transfer", 20, 2));
}
BENCHMARK(BM_FitTextAscii);

static void BM_FormatCellNumber(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatCellNumber("1234567.5", 12, 2, 2));
}
BENCHMARK(BM_FormatCellNumber);

static void BM_GbkWidth(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GbkWidth("上海澄岚贸易有限公司 2014"));
}
BENCHMARK(BM_GbkWidth);

static void BM_EvaluateFormula(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EvaluateExpression("(1200.5+300)*0.17-25/4"));
}
BENCHMARK(BM_EvaluateFormula);

BENCHMARK_MAIN();
