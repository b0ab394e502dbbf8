#pragma once
// What the benchmark programs share: their main, run inside the Qt application
// the measured code needs, and the timing of one side of a comparison.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <functional>

// Runs the benchmarks the command line names inside a Qt application of type App.
template <class App>
int RunBenchmarksIn(int argc, char** argv)
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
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
