// A data release of a 20,000-object station with full input tables, beside
// the same outputs made one command at a time (each opening the station, as
// a designer running the commands in turn does) and the report alone. The
// release does what the commands do plus its validation, check summary,
// report and manifest: the figures show what that adds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <iostream>

#include "PdfReport.h"
#include "QtTextMetrics.h"
#include "ats/AtsGeneration.h"
#include "ats/ZedevEzura.h"
#include "common/Files.h"
#include "common/Text.h"
#include "demo/DemoStation.h"
#include "document/CVelkorDoc.h"
#include "iotables/CheckExports.h"
#include "release/Release.h"
#include "siemens/ElementTable.h"

namespace {

using namespace velkor;

SilentInteraction g_ui;
constexpr int kObjects = 20000;

fs::path Root() { return fs::temp_directory_path() / "velkor-bench" / "release"; }

// The station, built once and kept between runs of the program.
fs::path StationPath() {
    const fs::path path = Root() / "station" / "Demo.lcp";
    if (fs::exists(path)) return path;
    fs::create_directories(path.parent_path());
    CVelkorDoc doc(g_ui);
    doc.Drawing().metrics = &UseQtTextMetrics();
    doc.OnNewDocument();
    BuildDemoStation(doc, {kObjects, 1, true});
    if (!doc.OnSaveDocument(path)) std::cerr << "velkor-bench: the station was not saved\n";
    return path;
}

ReleaseOptions Options(const fs::path& out) {
    ReleaseOptions o;
    o.outDir = out;
    o.force = true;  // the demo's tables name every station row alike
    o.time = 1700000000;
    o.operatorName = "bench";
    o.velkorVersion = VELKOR_VERSION;
    return o;
}

void BM_Release(benchmark::State& state) {
    CVelkorDoc doc(g_ui);
    doc.Drawing().metrics = &UseQtTextMetrics();
    if (!doc.OnOpenDocument(StationPath())) state.SkipWithError("the station did not open");
    const fs::path out = Root() / "out";
    ReleaseHooks hooks;
    hooks.writeReport = WriteReleaseReport;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        if (!MakeRelease(doc, Options(out), hooks)) state.SkipWithError("the release failed");
    }
    fs::remove_all(out);
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_Release)->Unit(benchmark::kMillisecond)->UseRealTime();

// The outputs the release makes, one command at a time: each opens the
// station, as velkor-cli does, and writes into a copy of it.
void BM_GeneratorsOneByOne(benchmark::State& state) {
    const fs::path copy = Root() / "one-by-one" / "Demo.lcp";
    const std::vector<std::function<Outcome(CVelkorDoc&)>> steps = {
        [](CVelkorDoc& d) { return GenerateAtsData(d); },
        [](CVelkorDoc& d) { return GenerateCheckFiles(d); },
        [](CVelkorDoc& d) { return WriteElementTable(d); },
        [](CVelkorDoc& d) { return WriteZedevEzuraFiles(d); },
    };
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(copy.parent_path());
        fs::create_directories(copy.parent_path());
        state.ResumeTiming();
        {
            // The copy of the station a release starts with.
            CVelkorDoc doc(g_ui);
            if (!doc.OnOpenDocument(StationPath()) || !doc.SaveCopy(copy))
                state.SkipWithError("the copy failed");
        }
        for (const auto& step : steps) {
            CVelkorDoc doc(g_ui);
            if (!doc.OnOpenDocument(copy)) state.SkipWithError("the copy did not open");
            // A refusal (more signals than ZedevEzura numbers) is the
            // release's "not run", and costs what it costs there.
            if (step(doc).GetKind() == Outcome::Kind::kFailed)
                state.SkipWithError("a generator failed");
        }
    }
    fs::remove_all(copy.parent_path());
}
BENCHMARK(BM_GeneratorsOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

// The report alone: the plan, every table and the manifest on A3 pages.
void BM_ReleaseReport(benchmark::State& state) {
    CVelkorDoc doc(g_ui);
    doc.Drawing().metrics = &UseQtTextMetrics();
    if (!doc.OnOpenDocument(StationPath())) state.SkipWithError("the station did not open");
    ReleaseRecord record;
    record.stationFile = "Demo.lcp";
    record.dataVersion = "V0.0.0.0";
    const fs::path file = Root() / "report.pdf";
    for (auto _ : state) {
        if (!WriteReleaseReport(record, doc, file)) state.SkipWithError("the report failed");
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
    fs::remove(file);
}
BENCHMARK(BM_ReleaseReport)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
