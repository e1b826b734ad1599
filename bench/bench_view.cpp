// The drawing view on a 20,000-object station: a full repaint of a 1920 x
// 1080 view and one mouse move (object under the pointer and hover test).
// Goals: the repaint under 16 ms, the mouse move under 2 ms; the whole of a
// 60,000-object station fitted into the view repaints as quickly. On the
// 60,000-object station, what a designer does to all of it at once: 校验视图
// on and off, copy of everything, paste and its undo, and one drawing edit
// (a device dragged, with the repaint that follows), each goal 0.3 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>

#include "QtTextMetrics.h"
#include "commands/CommandRegistry.h"
#include "demo/DemoStation.h"
#include "document/CVelkorDoc.h"
#include "document/StationIndex.h"
#include "view/CChildView.h"
#include "view/MouseHandlers.h"

namespace {

using namespace velkor;

struct Fixture {
    SilentInteraction ui;
    CVelkorDoc doc{ui};
    std::unique_ptr<gui::CChildView> view;
    explicit Fixture(int objects = 20000) {
        doc.OnNewDocument();
        BuildDemoStation(doc, {objects, 1});
        // The whole generated station in the scroll range, so the view can
        // show its busiest corner.
        view = std::make_unique<gui::CChildView>(doc);
        view->SetCanvasSize({7000, 6000});
        view->resize(1920, 1080);
    }
};

Fixture& Station() {
    static Fixture f;
    return f;
}

void BM_RepaintFullView(benchmark::State& state) {
    Fixture& f = Station();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        f.view->viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["objects"] = static_cast<double>(f.doc.Objects().size());
}
BENCHMARK(BM_RepaintFullView)->Unit(benchmark::kMillisecond);

// The whole of a 60,000-object station fitted into the same view: the goal
// is a repaint as quick as the 20,000-object station's at 100 %.
Fixture& Station60000();
void BM_RepaintFitView60000(benchmark::State& state) {
    Fixture& f = Station60000();
    f.view->FitToWindow();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        f.view->viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["objects"] = static_cast<double>(f.doc.Objects().size());
    state.counters["zoom%"] = f.view->Zoom() * 100;
}
BENCHMARK(BM_RepaintFitView60000)->Unit(benchmark::kMillisecond);

Fixture& Station60000() {
    static Fixture f(60000);
    return f;
}

// One step of the wheel zoom on the 60,000-object station, in from the
// fitted view and out again, each step repainted: the goal is one 60 Hz
// frame (16.7 ms) a step.
void BM_ZoomStep60000(benchmark::State& state) {
    Fixture& f = Station60000();
    f.view->FitToWindow();
    const double fit = f.view->Zoom();
    const QPoint centre(960, 540);
    QImage image(1920, 1080, QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        f.view->SetZoom(step++ % 2 ? fit : fit * 1.25, centre);
        f.view->viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["zoom%"] = fit * 100;
}
BENCHMARK(BM_ZoomStep60000)->Unit(benchmark::kMillisecond);

// The index of where the objects lie, built again after an edit (in the
// memory of the one before, as the document does).
void BM_IndexBuild60000(benchmark::State& state) {
    Fixture& f = Station60000();
    StationIndex index(f.doc);
    for (auto _ : state) {
        index.Rebuild(f.doc);
        benchmark::DoNotOptimize(index.Entries().data());
    }
}
BENCHMARK(BM_IndexBuild60000)->Unit(benchmark::kMillisecond);

void BM_CheckViewToggle60000(benchmark::State& state) {
    Fixture& f = Station60000();
    f.view->FitToWindow();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {  // on, then off, each shown
            f.view->Run(cmd::kCheckView);
            f.view->viewport()->render(&image);
        }
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_CheckViewToggle60000)->Unit(benchmark::kMillisecond);

void BM_CopyAll60000(benchmark::State& state) {
    Fixture& f = Station60000();
    for (auto _ : state) {
        f.view->Run(cmd::kSelectAll);
        f.view->Run(cmd::kCopy);
    }
    f.view->Selector().ClearSelection();
}
BENCHMARK(BM_CopyAll60000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A paste of the whole station into itself, then its undo.
void BM_PasteAllAndUndo60000(benchmark::State& state) {
    Fixture& f = Station60000();
    f.view->Run(cmd::kSelectAll);
    f.view->Run(cmd::kCopy);
    for (auto _ : state) {
        f.view->Run(cmd::kPaste);
        f.doc.Undo();
    }
    f.view->Selector().ClearSelection();
}
BENCHMARK(BM_PasteAllAndUndo60000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One device dragged by the pointer and the view repainted, as the
// designer sees the edit.
void BM_DrawingEdit60000(benchmark::State& state) {
    Fixture& f = Station60000();
    f.view->SetZoom(1.0, {0, 0});
    QImage image(1920, 1080, QImage::Format_RGB32);
    CADGraphic* device = nullptr;
    for (const auto& obj : f.doc.Objects()) {
        if (AsDevice(obj) && obj->AbsoluteRect().left > 200 && obj->AbsoluteRect().top > 200) {
            device = obj;
            break;
        }
    }
    if (!device) {
        state.SkipWithError("no device to drag");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const Rect r = device->DrawnRect();
        const Point at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        const int dx = (step++ % 2) ? -40 : 40;
        f.view->LeftDown(at);
        f.view->Move({at.x + dx, at.y}, true);
        f.view->LeftUp({at.x + dx, at.y});
        f.view->viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_DrawingEdit60000)->Unit(benchmark::kMillisecond);

void BM_MouseMove(benchmark::State& state) {
    Fixture& f = Station();
    int i = 0;
    for (auto _ : state) {
        // Across the track of the first group, where objects are dense.
        const Point p{100 + (i++ % 1400), 300};
        f.view->Move(p, false);
    }
}
BENCHMARK(BM_MouseMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UseQtTextMetrics();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
