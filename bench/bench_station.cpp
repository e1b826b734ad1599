// Opening and saving stations, and the view's hover test. The goals: opening
// and saving cost no more than ten times reading and writing the same bytes
// from the page cache; the hover test over 20,000 objects stays under a
// millisecond; an open 20,000-object station stays under 200 MB.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include "BenchStations.h"

#include <filesystem>
#include <fstream>

#include "common/Files.h"
#include "common/Text.h"
#include "demo/DemoStation.h"
#include "devices/CADGraphic.h"
#include "document/CVelkorDoc.h"
#include "document/DocumentEdit.h"
#include "document/StationIndex.h"
#include "forms/PropertyForm.h"
#include "iotables/CheckExports.h"
#include "iotables/TableEditing.h"
#include "iotables/TableGrid.h"

namespace {

using namespace velkor;

SilentInteraction g_ui;

fs::path StationPath(int objects) { return BenchStationPath(objects, g_ui); }

double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_OpenStation(benchmark::State& state) {
    const fs::path path = StationPath(static_cast<int>(state.range(0)));
    size_t objects = 0;
    for (auto _ : state) {
        CVelkorDoc doc(g_ui);
        if (!doc.OnOpenDocument(path)) state.SkipWithError("open failed");
        objects = doc.Objects().size();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    state.counters["peak_MB"] = PeakMegabytes();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_OpenStation)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SaveStation(benchmark::State& state) {
    const fs::path path = StationPath(static_cast<int>(state.range(0)));
    CVelkorDoc doc(g_ui);
    if (!doc.OnOpenDocument(path)) {
        state.SkipWithError("the station did not open");
        return;
    }
    for (auto _ : state) {
        if (!doc.OnSaveDocument(path)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_SaveStation)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);

// The yardstick: reading and writing the same bytes as plain files.
void BM_ReadSameBytes(benchmark::State& state) {
    const fs::path path = StationPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto bytes = ReadWholeFile(path);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_ReadSameBytes)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_WriteSameBytes(benchmark::State& state) {
    const fs::path path = StationPath(static_cast<int>(state.range(0)));
    const auto bytes = *ReadWholeFile(path);
    const fs::path copy = path.parent_path() / "copy.bin";
    for (auto _ : state) {
        if (!WriteFileAtomic(copy, bytes)) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteSameBytes)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond);

// What `velkor-cli resave` does: the station opened and saved again.
void BM_ResaveStation(benchmark::State& state) {
    const fs::path path = StationPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CVelkorDoc doc(g_ui);
        if (!doc.OnOpenDocument(path) || !doc.OnSaveDocument(path))
            state.SkipWithError("resave failed");
    }
}
BENCHMARK(BM_ResaveStation)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// An open, one device moved and a save: the station file is written again
// with every object (an unchanged resave keeps the files that hold its bytes
// already and writes nothing). The device moves there and back, so every
// iteration saves the same station.
void BM_ResaveAfterAMove(benchmark::State& state) {
    const fs::path path = StationPath(static_cast<int>(state.range(0)));
    int32_t step = 10;
    for (auto _ : state) {
        CVelkorDoc doc(g_ui);
        if (!doc.OnOpenDocument(path) || doc.Objects().empty()) {
            state.SkipWithError("the station did not open");
            break;
        }
        CADGraphic* device = doc.Objects().front();
        ObjectEdit edit(doc, "移动", {device});
        device->OffsetWindow(step, 0);
        edit.Commit();
        step = -step;
        if (!doc.OnSaveDocument(path)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_ResaveAfterAMove)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick of a save: a durable copy of the station's folder by plain
// system calls, every file written and synced, then every folder synced.
// Goal: a resave within twice this.
void BM_DurableCopyOfFolder(benchmark::State& state) {
    const fs::path path = StationPath(static_cast<int>(state.range(0)));
    const fs::path from = path.parent_path();
    const fs::path to = from.parent_path() / (from.filename().string() + "-copy");
    std::vector<std::pair<fs::path, std::vector<uint8_t>>> files;
    std::vector<fs::path> folders{to};
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        const fs::path rel = fs::relative(e.path(), from);
        if (e.is_directory()) folders.push_back(to / rel);
        // Only the station's own files: not the other benchmarks' copies.
        const std::string name = rel.filename().string();
        if (e.is_regular_file() && name != "copy.bin" && name.find(".lock") == std::string::npos)
            files.emplace_back(to / rel, *ReadWholeFile(e.path()));
    }
    for (const fs::path& d : folders) fs::create_directories(d);
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& [file, content] : files) {
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 ||
                ::write(fd, content.data(), content.size()) !=
                    static_cast<ssize_t>(content.size()) ||
                ::fsync(fd) != 0) {
                state.SkipWithError("copy failed");
            }
            if (fd >= 0) ::close(fd);
            bytes += static_cast<int64_t>(content.size());
        }
        for (const fs::path& d : folders) {
            const int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("folder sync failed");
            if (fd >= 0) ::close(fd);
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DurableCopyOfFolder)->Arg(0)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every mouse move: the objects near the pointer, found by the index, are
// tested with HitEndPoint until one reports a hit.
void BM_HoverTest(benchmark::State& state) {
    CVelkorDoc doc(g_ui);
    if (!doc.OnOpenDocument(StationPath(20000))) {
        state.SkipWithError("the station did not open");
        return;
    }
    // Over the busiest part of the plan, where the index finds most.
    const Rect busy = doc.Index().Bounds();
    const Point pointer{(busy.left + busy.right) / 2, (busy.top + busy.bottom) / 2};
    for (auto _ : state) {
        Point snap;
        bool hit = false;
        for (CADGraphic* obj : ObjectsNear(doc, pointer, kEndPointReach)) {
            if (obj->HitEndPoint(pointer, snap)) {
                hit = true;
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
    state.counters["objects"] = static_cast<double>(doc.Objects().size());
}
BENCHMARK(BM_HoverTest)->Unit(benchmark::kMicrosecond);

// A confirmed property dialog on a large station: the form is built, a
// field and the signal kind changed, "确定" taken and the whole kept as one
// undo step. Goal: well under the 100 ms a user notices.
void BM_ConfirmSignalDialog(benchmark::State& state) {
    CVelkorDoc doc(g_ui);
    if (!doc.OnOpenDocument(StationPath(20000))) {
        state.SkipWithError("the station did not open");
        return;
    }
    CADGraphic* signal = nullptr;
    for (const auto& obj : doc.Objects()) {
        if (std::string(obj->GetRuntimeClass().name) == "CADSignal") {
            signal = obj;
            break;
        }
    }
    if (!signal) state.SkipWithError("no signal");
    int n = 0;
    for (auto _ : state) {
        ObjectEdit edit(doc, "属性", {signal});
        auto form = MakePropertyForm(*signal, doc);
        form->Find("地址号")->value = std::to_string(++n % 100);
        FormField& kind = *form->Find("信号机类型");
        kind.value = n % 2 ? "列调" : "列车";
        form->Edited(kind);
        form->Confirm();
        edit.Commit();
    }
    state.counters["objects"] = static_cast<double>(doc.Objects().size());
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ConfirmSignalDialog)->Unit(benchmark::kMicrosecond);

// A table dialog on a large signal table (the widest rows, with the relay
// columns of each type): the grid opened from the records, then the records
// taken back on closing. Goal: well under the 100 ms a user notices.
void BM_TableGridOpenAndStore(benchmark::State& state) {
    std::vector<Row> rows;
    for (int i = 0; i < state.range(0); ++i) {
        Row r = NewEditorRow(kSignalTable, static_cast<uint16_t>(i));
        r.SetName(u"X" + FromUtf8(std::to_string(i)));
        r.SetU16(io::kSignalType, static_cast<uint16_t>(i % 18));
        rows.push_back(std::move(r));
    }
    for (auto _ : state) {
        TableGrid grid(InputGridDesc(kSignalTable), g_ui);
        grid.Load(rows);
        benchmark::DoNotOptimize(grid.Records());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_TableGridOpenAndStore)->Arg(5000)->Unit(benchmark::kMillisecond);

// The check tables of a large station: the drawing's IO records and the
// input tables as the check workbooks and text views take them.
void BM_CheckSheets(benchmark::State& state) {
    CVelkorDoc doc(g_ui);
    if (!doc.OnOpenDocument(StationPath(20000))) {
        state.SkipWithError("the station did not open");
        return;
    }
    size_t rows = 0;
    for (auto _ : state) {
        const auto drawing = DrawingIoSheets(doc);
        const auto input = InputTableSheets(doc.Io());
        rows = 0;
        for (const auto& s : drawing) rows += s.rows.size();
        benchmark::DoNotOptimize(input.data());
    }
    state.counters["drawing_rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CheckSheets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
