// links: entryaids
// The date picker converts every day of the shown month to its lunar name at
// each redraw; this measures one month's labels and a single conversion at
// both ends of the calendar table.
#include "entryaids/LunarCalendar.h"
#include "entryaids/MonthLayout.h"

#include <benchmark/benchmark.h>

static void MonthOfLabels(benchmark::State& state)
{
    const MonthLayout layout = LayOutMonth(2020, 5);
    const QDate today(2020, 5, 24);
    for (auto _ : state)
        for (int day = 1; day <= layout.dayCount; ++day)
            benchmark::DoNotOptimize(LabelOfDay(layout, day, today));
}
BENCHMARK(MonthOfLabels);

static void FullLunarText(benchmark::State& state)
{
    const QDate date = QDate(1900, 1, 31).addDays(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(SolarToLunar(date, 0));
}
BENCHMARK(FullLunarText)->Arg(0)->Arg(73000);

BENCHMARK_MAIN();
