// links: controls
// The one-line list repaints itself whole on every hover change, press and
// scroll; only the rows that fit are visited, so a repaint of a long list
// should cost what a repaint of a short one filling the same rows does.
#include "bench/BenchSupport.h"
#include "controls/VListModel.h"
#include "controls/VListPainter.h"
#include "core/Drawing.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

static void BM_VListRepaint(benchmark::State& state)
{
    VListModel model;
    model.set样式(int(state.range(1)));
    model.setSurfaceSize(200, 400);
    for (int i = 0; i < state.range(0); ++i)
        model.AddItem(QStringLiteral("类别名称 %1").arg(i), -1, i);
    model.刷新();
    model.setListIndex(int(state.range(0)) / 2);
    VListLook look;
    look.font = MakeControlFont(9, "宋体");
    QImage surface(196, 396, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter dc(&surface);
        PaintVList(dc, model, look);
    }
    state.SetLabel(std::to_string(state.range(0)) + " items");
}
BENCHMARK(BM_VListRepaint)->Args({25, 1})->Args({30000, 1})->Args({25, 0})->Args({30000, 0});

int main(int argc, char** argv) { return RunOffscreenBenchmarksIn<QGuiApplication>(argc, argv); }
