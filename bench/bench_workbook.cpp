// Writing and reading a workbook of six sheets with 10,000 rows of 14 text
// and number cells each, as the check exports and the element table produce,
// beside LibreOffice (headless) converting the same data: its conversion of
// the six sheets as CSV into .xls files, and of Velkor's workbook back into
// CSV. The LibreOffice cases are skipped when soffice is not installed.
// Then table-import's reading of a 10 MB CSV: its time and its peak memory
// beside the file's size.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "common/Files.h"
#include "common/Text.h"
#include "iotables/TableExchange.h"
#include "iotables/TableGrid.h"
#include "workbook/Workbook.h"

namespace {

using namespace velkor;

Workbook SixSheets() {
    Workbook book;
    for (int s = 0; s < 6; ++s) {
        WorkbookSheet sheet;
        sheet.name = u"表" + FromUtf8(std::to_string(s + 1));
        for (uint32_t r = 1; r <= 10000; ++r) {
            for (uint32_t c = 1; c <= 14; ++c) {
                WorkbookCell cell;
                if (c % 2) {
                    cell.text = u"区段" + FromUtf8(std::to_string(r * 14 + c));
                } else {
                    cell.kind = WorkbookCell::Kind::Number;
                    cell.number = r * 100.0 + c;
                }
                sheet.cells[{r, c}] = std::move(cell);
            }
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

void BM_WriteXls(benchmark::State& state) {
    const Workbook book = SixSheets();
    size_t bytes = 0;
    for (auto _ : state) {
        const auto file = WriteXls(book);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteXls)->Unit(benchmark::kMillisecond);

void BM_ReadXls(benchmark::State& state) {
    const auto file = WriteXls(SixSheets());
    for (auto _ : state) {
        auto book = ReadXls(file);
        benchmark::DoNotOptimize(book);
    }
}
BENCHMARK(BM_ReadXls)->Unit(benchmark::kMillisecond);

// Both directions through files on disk, as a user of either tool pays them.
void BM_WriteAndReadXlsFiles(benchmark::State& state) {
    const Workbook book = SixSheets();
    const fs::path file = fs::temp_directory_path() / "velkor-bench-six-sheets.xls";
    for (auto _ : state) {
        if (!WriteFileAtomic(file, WriteXls(book))) state.SkipWithError("cannot write");
        const auto bytes = ReadWholeFile(file);
        auto back = bytes ? ReadXls(*bytes) : StatusOr<Workbook>(Status::IoError("no file"));
        if (!back || back->sheets.size() != 6) state.SkipWithError("cannot read back");
        benchmark::DoNotOptimize(back);
    }
    fs::remove(file);
}
BENCHMARK(BM_WriteAndReadXlsFiles)->Unit(benchmark::kMillisecond);

struct LibreOfficeDir {
    fs::path dir = fs::temp_directory_path() / "velkor-bench-libreoffice";
    bool ok = false;
    LibreOfficeDir() {
        if (std::system("command -v soffice > /dev/null 2>&1") != 0) return;
        fs::remove_all(dir);
        fs::create_directories(dir / "in");
        const Workbook book = SixSheets();
        for (const WorkbookSheet& sheet : book.sheets) {
            std::ofstream csv(dir / "in" / PathFromUtf8(ToUtf8(sheet.name) + ".csv"),
                              std::ios::binary);
            uint32_t lastRow = 0;
            for (const auto& [pos, cell] : sheet.cells) {
                if (pos.first != lastRow && lastRow != 0) csv << '\n';
                if (pos.second != 1) csv << ',';
                lastRow = pos.first;
                if (cell.kind == WorkbookCell::Kind::Text) {
                    csv << ToUtf8(cell.text);
                } else {
                    csv << static_cast<long long>(cell.number);
                }
            }
            csv << '\n';
        }
        std::ofstream(dir / "velkor.xls", std::ios::binary) << std::string([&] {
            const auto b = WriteXls(book);
            return std::string(b.begin(), b.end());
        }());
        // A first run makes LibreOffice's profile, which a user has already.
        ok = Soffice("xls", {dir / "in" / PathFromUtf8("表1.csv")}, dir / "warm");
    }
    ~LibreOfficeDir() { fs::remove_all(dir); }
    bool Soffice(const std::string& to, const std::vector<fs::path>& files,
                 const fs::path& out) const {
        const bool csvIn = files.front().extension() == ".csv";
        std::string cmd = "soffice -env:UserInstallation=file://" + PathToUtf8(dir / "profile") +
                          " --headless --norestore" + (csvIn ? " --infilter=CSV:44,34,76,1" : "") +
                          " --convert-to '" + to + "' --outdir '" + PathToUtf8(out) + "'";
        for (const auto& f : files) cmd += " '" + PathToUtf8(f) + "'";
        return std::system((cmd + " > /dev/null 2>&1").c_str()) == 0;
    }
};

void BM_LibreOfficeWritesXls(benchmark::State& state) {
    static LibreOfficeDir lo;
    if (!lo.ok) {
        state.SkipWithError("soffice is not installed");
        return;
    }
    std::vector<fs::path> csvs;
    for (const auto& e : fs::directory_iterator(lo.dir / "in")) csvs.push_back(e.path());
    for (auto _ : state) {
        if (!lo.Soffice("xls", csvs, lo.dir / "out")) state.SkipWithError("conversion failed");
    }
}
BENCHMARK(BM_LibreOfficeWritesXls)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LibreOfficeReadsXls(benchmark::State& state) {
    static LibreOfficeDir lo;
    if (!lo.ok) {
        state.SkipWithError("soffice is not installed");
        return;
    }
    for (auto _ : state) {
        if (!lo.Soffice(
                "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                {lo.dir / "velkor.xls"}, lo.dir / "csv")) {
            state.SkipWithError("conversion failed");
        }
    }
}
BENCHMARK(BM_LibreOfficeReadsXls)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// A CSV of section rows as table-import reads it: 65,535 rows of about 150
// bytes, 10 MB.
fs::path SectionCsv() {
    const fs::path file = fs::temp_directory_path() / "velkor-bench-sections.csv";
    std::string csv = "名称,地址号,按钮号,字号,位号,GJ,FWZTJ\n";
    for (int r = 0; r < 0xFFFF; ++r) {
        const std::string n = std::to_string(r);
        csv += "区段" + n + "," + n + ",0x0030,0x0000,0x0000," + std::string(50, ' ') + "0x0101," +
               std::string(50, ' ') + "0x0102\n";
    }
    if (!WriteFileAtomic(file, std::span(reinterpret_cast<const uint8_t*>(csv.data()), csv.size())))
        return {};
    return file;
}

bool ImportOnce(const fs::path& file) {
    SystemFileStore disk;
    TextTable texts;
    SilentInteraction ui;
    TableGrid grid(InputGridDesc(0), ui);
    return ReadTextTable(file, disk, texts) && TakeTextTable(texts, grid) && grid.Rows() == 0xFFFF;
}

// A line of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:").
long StatusKb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    }
    return -1;
}

// The peak memory one import adds (kilobytes), or -1 when it failed. It
// runs in a process of its own that first gives back the heap it was
// forked with and restarts its peak, so that only the import counts.
long ImportPeakKb(const fs::path& file) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";  // resets VmHWM
        const long before = StatusKb("VmRSS:");
        const bool ok = ImportOnce(file);
        const long grew = ok ? StatusKb("VmHWM:") - before : -1;
        [[maybe_unused]] const auto written = ::write(pipeFds[1], &grew, sizeof grew);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    long grew = -1;
    if (::read(pipeFds[0], &grew, sizeof grew) != sizeof grew) grew = -1;
    ::close(pipeFds[0]);
    ::waitpid(pid, nullptr, 0);
    return grew;
}

void BM_TableImportCsv(benchmark::State& state) {
    const fs::path file = SectionCsv();
    if (file.empty()) {
        state.SkipWithError("cannot write the CSV");
        return;
    }
    for (auto _ : state) {
        if (!ImportOnce(file)) state.SkipWithError("the import failed");
    }
    const double fileMb = static_cast<double>(fs::file_size(file)) / (1 << 20);
    const long peakKb = ImportPeakKb(file);
    state.counters["file_MB"] = fileMb;
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024;
    state.counters["peak_over_file"] = static_cast<double>(peakKb) / 1024 / fileMb;
    fs::remove(file);
}
BENCHMARK(BM_TableImportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
