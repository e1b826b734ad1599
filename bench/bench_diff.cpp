// The comparison of two versions of a station: 20,000 objects against
// 20,000 with 200 devices changed. The goal: well under the time of opening
// both stations, which every comparison pays first.
#include <benchmark/benchmark.h>

#include "BenchStations.h"

#include <filesystem>

#include "common/Files.h"
#include "demo/DemoStation.h"
#include "devices/CADDevice.h"
#include "document/CVelkorDoc.h"
#include "review/StationDiff.h"

namespace {

using namespace velkor;

SilentInteraction g_ui;

fs::path StationPath(int objects) { return BenchStationPath(objects, g_ui); }

// Every hundredth device of the second station gets another address.
size_t ChangeDevices(CVelkorDoc& doc, size_t count) {
    size_t changed = 0;
    for (size_t i = 0; i < doc.Objects().size() && changed < count; i += 100) {
        if (auto* d = AsDevice(doc.Objects()[i])) {
            d->io.address = static_cast<uint16_t>(d->io.address + 1);
            ++changed;
        }
    }
    return changed;
}

void BM_OpenBothStations(benchmark::State& state) {
    const fs::path path = StationPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CVelkorDoc a(g_ui), b(g_ui);
        if (!a.OnOpenDocument(path) || !b.OnOpenDocument(path)) state.SkipWithError("open");
    }
}
BENCHMARK(BM_OpenBothStations)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_CompareStations(benchmark::State& state) {
    const fs::path path = StationPath(static_cast<int>(state.range(0)));
    CVelkorDoc a(g_ui), b(g_ui);
    if (!a.OnOpenDocument(path) || !b.OnOpenDocument(path)) state.SkipWithError("open");
    const size_t changed = ChangeDevices(b, 200);
    size_t found = 0;
    for (auto _ : state) {
        const StationDiff diff = CompareStations(a, b);
        found = diff.items.size();
    }
    state.counters["objects"] = static_cast<double>(a.Objects().size());
    state.counters["changed"] = static_cast<double>(changed);
    state.counters["differences"] = static_cast<double>(found);
}
BENCHMARK(BM_CompareStations)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
