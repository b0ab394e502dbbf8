#pragma once
// What the benchmark programs share: their main, run inside the Qt application
// the measured code needs, and the timing of one side of a comparison.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The ends of the fixtures KeptFixture made, in the order they were made.
inline std::vector<std::function<void()>>& FixtureEnds()
{
    static std::vector<std::function<void()>> ends;
    return ends;
}

// A fixture the benchmarks of a program share: made by `make` at the first
// call and kept until the benchmarks have run. It is destroyed then, newest
// first, while the Qt application still exists: a window, a timer or an open
// book it holds must not outlive the application, and its temporary folder
// goes with it.
template <class Fixture>
Fixture& KeptFixture(const std::function<Fixture*()>& make = [] { return new Fixture; })
{
    static Fixture* fixture = nullptr;
    if (!fixture) {
        fixture = make();
        FixtureEnds().push_back([] {
            delete fixture;
            fixture = nullptr;
        });
    }
    return *fixture;
}

inline void EndKeptFixtures()
{
    std::vector<std::function<void()>>& ends = FixtureEnds();
    while (!ends.empty()) {
        const std::function<void()> end = ends.back();
        ends.pop_back();
        end();
    }
}

// Runs the benchmarks the command line names, then ends the kept fixtures.
inline int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndKeptFixtures();
    return 0;
}

// The same inside a Qt application of type App, which outlives the fixtures.
template <class App>
int RunBenchmarksIn(int argc, char** argv)
{
    App app(argc, argv);
    return RunBenchmarks(argc, argv);
}

// The same for drawn controls: they measure text and paint through a GUI
// application, which the off-screen platform gives without a display.
template <class App>
int RunOffscreenBenchmarksIn(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return RunBenchmarksIn<App>(argc, argv);
}

// Wall-clock milliseconds the work takes: for the side of a comparison that is
// timed beside the benchmark's own.
inline double MillisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The milliseconds a comparison has summed: the benchmark's own work and the
// floor it is measured against.
struct ComparedMilliseconds {
    double own = 0;
    double floor = 0;
};

// One iteration of a comparison: the floor runs before the own work in odd
// rounds and after it in even ones, so both see the same machine load.
inline void TimeBothSides(std::int64_t round, ComparedMilliseconds& ms, const std::function<void()>& own,
                          const std::function<void()>& floor)
{
    if (round % 2)
        ms.floor += MillisecondsOf(floor);
    ms.own += MillisecondsOf(own);
    if (!(round % 2))
        ms.floor += MillisecondsOf(floor);
}

// The same, where only the own work counts in the benchmark's time. `settle`
// runs untimed last.
inline void TimeBesideFloor(benchmark::State& state, std::int64_t round, ComparedMilliseconds& ms,
                            const std::function<void()>& own, const std::function<void()>& floor,
                            const std::function<void()>& settle = {})
{
    state.PauseTiming();
    if (round % 2)
        ms.floor += MillisecondsOf(floor);
    state.ResumeTiming();
    ms.own += MillisecondsOf(own);
    state.PauseTiming();
    if (!(round % 2))
        ms.floor += MillisecondsOf(floor);
    if (settle)
        settle();
    state.ResumeTiming();
}

// The comparison's counters: the own work's mean under `ownCounter`, the
// floor's as raw_ms, and their ratio.
inline void CountComparison(benchmark::State& state, const std::string& ownCounter, const ComparedMilliseconds& ms)
{
    state.counters[ownCounter] = ms.own / static_cast<double>(state.iterations());
    state.counters["raw_ms"] = ms.floor / static_cast<double>(state.iterations());
    state.counters["ratio"] = ms.own / ms.floor;
}
