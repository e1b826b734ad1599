/*
 * Builds a release folder for a station from a copy of it, never from the open document itself.
 * MakeRelease checks the tables first and refuses on any fault unless forced. It then builds
 * everything in a temporary folder beside the output folder: a saved copy of the station, its
 * hand-written inputs, and the output of each generator run on a reopened copy. After that come
 * the unmatched devices, an optional comparison with a previous release, a SHA-256 listing, the
 * report hook and two manifests. Only then is the temporary folder renamed into place.
 * ReleaseClock fixes the time for the run, and TempFolder removes the half-made folder on any
 * early return.
 */
#include "release/Release.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "ats/AtsGeneration.h"
#include "ats/MainTrack.h"
#include "ats/ZedevEzura.h"
#include "cizc/CiZcWorkbook.h"
#include "common/Clock.h"
#include "common/Files.h"
#include "common/Sha256.h"
#include "common/Text.h"
#include "devices/CADDevice.h"
#include "document/CVelkorDoc.h"
#include "iotables/CheckExports.h"
#include "iotables/Generators.h"
#include "iotables/TableNames.h"
#include "review/StationDiff.h"
#include "siemens/ElementTable.h"

namespace velkor {

namespace {

constexpr const char* kTempPrefix = ".velkor-release-";
// The CI-ZC step's inputs, looked for in the station's ZC_CI folder under
// the names its two prompts give them.
constexpr const char* kCiZcInputs[] = {"CI_ZC接口码位数据", "设备编号"};

// A step's messages are kept for the report; every question is answered
// Yes, as the release runs each generator as asked.
class StepInteraction : public SilentInteraction {
public:
    // Info and Warning both land in one list; MakeRelease clears it before each generator and
    // copies it into that step's messages.
    void Info(const std::string& text) override { said.push_back(text); }
    void Warning(const std::string& text) override { said.push_back(text); }
    std::vector<std::string> said;
};

// The release's time in every file that holds one, for the release's run.
class ReleaseClock {
public:
    // Installs a clock that always returns t, so every time a generator reads during the release
    // is options.time; the destructor installs an empty one, and copying is deleted so that
    // happens once.
    explicit ReleaseClock(std::time_t t) {
        InstallClock([t] { return t; });
    }
    ~ReleaseClock() { InstallClock({}); }
    ReleaseClock(const ReleaseClock&) = delete;
    ReleaseClock& operator=(const ReleaseClock&) = delete;
};

// A name that can be a folder's on every system, so that a release copied
// from one to another keeps its name: no separators, no control characters
// and none of the characters Windows refuses (: * ? " < > |). A release's
// name ends in its version ("-V1.2.3.4"), so it never ends in a dot or a
// space and is never one of Windows' device names (CON, NUL...).
std::string FolderSafe(std::string name) {
    for (char& ch : name) {
        if (static_cast<unsigned char>(ch) < 0x20 ||
            std::string_view("/\\:*?\"<>|").find(ch) != std::string_view::npos)
            ch = '_';
    }
    return name;
}

// A row number is shown from 1, so row index 4 reads "第 5 行"; the name is added only when the
// index lies inside the table.
std::string FaultPlace(const CVelkorDoc& doc, const ValidationFault::Place& p) {
    const auto& rows = doc.Io().Table(p.table);
    std::string text = std::string(Table(TableId::Input(p.table)).title) + " 第 " +
                       std::to_string(p.row + 1) + " 行";
    if (p.row < rows.size()) text += "（" + ToUtf8(rows[p.row].Name()) + "）";
    return text;
}

// A fault without a place (a table file that could not be read) is prefixed "表文件：" instead of a
// row.
std::string FaultLine(const CVelkorDoc& doc, const ValidationFault& f) {
    std::string line = f.where ? FaultPlace(doc, *f.where) + "：" : std::string("表文件：");
    line += f.message;
    if (f.partner) line += "（与" + FaultPlace(doc, *f.partner) + "）";
    return line;
}

// Removes the release folders that runs no longer running left half made.
void RemoveStaleReleases(FileStore& files, const fs::path& outDir) {
    // Only entries starting with the temp prefix are touched; any other folder in the output
    // folder is left alone.
    for (const fs::path& entry : files.List(outDir)) {
        const std::string name = PathToUtf8(entry.filename());
        if (name.rfind(kTempPrefix, 0) != 0) continue;
        // ".velkor-release-PID.TICKS-NAME"
        const std::string rest = name.substr(std::char_traits<char>::length(kTempPrefix));
        const size_t dot = rest.find('.');
        const size_t dash = rest.find('-');
        // The first dot must come before the first dash, or the name is not one this code made and
        // is skipped.
        if (dot == std::string::npos || dash == std::string::npos || dash < dot) continue;
        const long pid = std::atol(rest.substr(0, dot).c_str());
        const std::string ticks = rest.substr(dot + 1, dash - dot - 1);
        // Folders of this process are skipped here; a leftover of this same process under the same
        // name is removed by MakeRelease itself just before it makes its folder.
        if (pid == CurrentProcessId() || OtherProcessRunning(pid, ticks)) continue;
        files.RemoveTree(entry);
    }
}

// Every file under `folder`, by its path with '/', in byte order.
std::vector<ManifestEntry> ListFiles(FileStore& files, const fs::path& folder, Status& failure) {
    std::vector<ManifestEntry> out;
    for (const fs::path& file : files.FilesUnder(folder)) {
        // Named with '/' on every system, as the manifest lists them.
        const std::string rel = GenericPathToUtf8(file.lexically_relative(folder));
        // The manifests are written after this listing and are left out so a listing never
        // includes them.
        if (rel == kManifestTextName || rel == kManifestJsonName) continue;
        const auto bytes = files.Read(file);
        // On a read failure the list is emptied and `failure` set; the caller must test `failure`,
        // since an empty list is also what an empty folder gives.
        if (!bytes) {
            failure = Status::IoError("无法读取：" + PathToUtf8(file));
            return {};
        }
        out.push_back({rel, bytes->size(), Sha256::Hex(*bytes)});
    }
    // Sorted by path bytes so both manifests list files in one order, whatever order FilesUnder
    // returns.
    std::sort(out.begin(), out.end(),
              [](const ManifestEntry& a, const ManifestEntry& b) { return a.path < b.path; });
    return out;
}

// The first of `stem`.xls and `stem`.xlsx in `folder`.
std::optional<fs::path> WorkbookNamed(FileStore& files, const fs::path& folder,
                                      const std::string& stem) {
    // .xls is tried first, so when both exist the .xls is taken.
    for (const char* ext : {".xls", ".xlsx"}) {
        const fs::path file = folder / PathFromUtf8(stem + ext);
        if (files.IsFile(file)) return file;
    }
    return std::nullopt;
}

Status CopyInto(FileStore& files, const fs::path& from, const fs::path& to) {
    // Clearing first means any error text afterwards belongs to this copy; without one, a generic
    // message naming the target is used.
    files.ClearLastError();
    if (files.MakeDirs(to.parent_path()) && files.Copy(from, to)) return {};
    return Status::IoError(files.LastError().empty() ? "无法复制：" + PathToUtf8(to)
                                                     : files.LastError());
}

// Removes the half-made release unless it was put in place.
class TempFolder {
public:
    TempFolder(FileStore& files, fs::path path) : files_(files), path_(std::move(path)) {}
    // Made right after the temporary folder exists, so every return out of MakeRelease before Keep
    // removes it.
    ~TempFolder() {
        if (!path_.empty()) files_.RemoveTree(path_);
    }
    void Keep() { path_.clear(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

private:
    FileStore& files_;
    fs::path path_;
};

}  // namespace

std::string ReleaseVersionText(const DataVersion& v) {
    return "V" + std::to_string(v.high) + "." + std::to_string(v.middle) + "." +
           std::to_string(v.low) + "." + std::to_string(v.build);
}

std::string ReleaseStationName(const CVelkorDoc& doc) {
    std::string name = ToUtf8(doc.Settings().stationName);
    // An empty station name or "NO" falls back to the station file's stem.
    if (name.empty() || name == "NO") name = PathToUtf8(doc.PathName().stem());
    return name;
}

std::string ReleaseFolderName(const CVelkorDoc& doc) {
    return FolderSafe(ReleaseStationName(doc) + "-" + ReleaseVersionText(doc.Settings().version));
}

Outcome MakeRelease(CVelkorDoc& doc, const ReleaseOptions& options, const ReleaseHooks& hooks,
                    ReleaseRecord* recordOut) {
    // Cancels only when a progress hook is given and returns false; with no hook every step goes
    // ahead.
    const auto step = [&hooks](const std::string& name) {
        return !hooks.progress || hooks.progress(name);
    };
    // The copy, its inputs and the previous-release comparison all need the station's file path
    // and folder.
    if (doc.PathName().empty()) return Outcome::Refused("车站尚未保存，不能发布：请先保存车站。");
    ReleaseRecord record;
    // The name the folder, the report and both manifests give.
    record.stationName = ReleaseStationName(doc);
    record.stationFile = PathToUtf8(doc.PathName().filename());
    record.dataVersion = ReleaseVersionText(doc.Settings().version);
    record.generated = FormatLocalTime(options.time, "%Y-%m-%d %H:%M:%S");
    record.velkorVersion = options.velkorVersion;
    record.operatorName = options.operatorName;
    if (options.force) record.options.push_back("--force");
    if (options.previous) record.options.push_back("--previous " + PathToUtf8(*options.previous));

    if (!step("校验数据")) return Outcome::Cancelled();
    // With faults and no --force the release is refused before anything is written; with it, the
    // faults go into the record and their count into the manifests.
    for (const ValidationFault& f : FindValidationFaults(doc))
        record.faults.push_back(FaultLine(doc, f));
    if (!record.faults.empty() && !options.force) {
        Outcome refused;
        for (const std::string& f : record.faults) refused.Warning(f);
        return std::move(refused.Refuse(
            "校验数据发现 " + std::to_string(record.faults.size()) +
            " 处错误，未发布（改正后再发布，或用 --force 发布并在报告中记录这些错误）。"));
    }

    const std::string name = ReleaseFolderName(doc);
    const fs::path final = options.outDir / PathFromUtf8(name);
    // A release is made on disk, beside the folder it goes into.
    SystemFileStore disk;
    disk.MakeDirs(options.outDir);
    // An existing release folder of the same name is refused, so a release never overwrites one.
    if (disk.What(final) != FileStore::Entry::kNone)
        return Outcome::Refused("发布文件夹已存在：" + PathToUtf8(final));
    RemoveStaleReleases(disk, options.outDir);
    const fs::path temp =
        options.outDir / PathFromUtf8(kTempPrefix + std::to_string(CurrentProcessId()) + "." +
                                      ProcessStartTicks(CurrentProcessId()) + "-" + name);
    // Clears a folder left under this exact name by an earlier release in this same process, which
    // RemoveStaleReleases skips.
    disk.RemoveTree(temp);
    disk.ClearLastError();
    if (!disk.MakeDirs(temp))
        return Outcome::Failed(Status::IoError(
            disk.LastError().empty() ? "无法建立文件夹：" + PathToUtf8(temp) : disk.LastError()));
    TempFolder cleanup(disk, temp);
    record.folder = final;
    const ReleaseClock clock(options.time);

    // The station as it stands, and the hand-written inputs of its steps.
    if (!step("复制车站")) return Outcome::Cancelled();
    const fs::path stationCopy = temp / doc.PathName().filename();
    // The generators run on a reopened copy of this saved file, so their changes never reach
    // `doc`.
    if (const Status s = doc.SaveCopy(stationCopy); !s) return Outcome::Failed(s);
    const fs::path root = doc.Directory().root;
    const fs::path mainTrack = root / "MainTrack" / "MainTrack.txt";
    std::vector<std::pair<fs::path, fs::path>> inputs;
    if (disk.IsFile(mainTrack)) inputs.push_back({mainTrack, temp / "MainTrack" / "MainTrack.txt"});
    const fs::path zc = root / "ZC_CI";
    const fs::path interface = zc / PathFromUtf8(kCiZcWorkbookName);
    std::vector<std::optional<fs::path>> ciZcInputs;
    for (const char* stem : kCiZcInputs) ciZcInputs.push_back(WorkbookNamed(disk, zc, stem));
    // The CI-ZC step runs only when the interface workbook and both inputs exist; then all three
    // are copied into the release's ZC_CI folder.
    const bool ciZc = disk.IsFile(interface) && ciZcInputs[0] && ciZcInputs[1];
    if (ciZc) {
        inputs.push_back({interface, temp / "ZC_CI" / interface.filename()});
        for (const auto& in : ciZcInputs) inputs.push_back({*in, temp / "ZC_CI" / in->filename()});
    }
    for (const auto& [from, to] : inputs) {
        if (const Status s = CopyInto(disk, from, to); !s) return Outcome::Failed(s);
    }

    StepInteraction ui;
    CVelkorDoc copy(ui);
    copy.Drawing().metrics = doc.Drawing().metrics;
    // The copy reports through `ui`, so what opening and each generator say is collected for the
    // record.
    if (const Outcome opened = Said(copy.OnOpenDocument(stationCopy), ui); !opened)
        return Outcome::Failed(opened.GetStatus());

    // The generators in a fixed order; one whose input is missing is
    // recorded as not run.
    struct Generator {
        const char* name;
        std::function<Outcome()> run;
        std::string missing;  // why it cannot run; empty when it can
    };
    std::string ciZcMissing;
    if (!ciZc) {
        ciZcMissing = "车站的 ZC_CI 文件夹中没有";
        std::vector<std::string> lacking;
        if (!disk.IsFile(interface)) lacking.push_back(kCiZcWorkbookName);
        for (size_t i = 0; i < ciZcInputs.size(); ++i) {
            if (!ciZcInputs[i]) lacking.push_back(std::string(kCiZcInputs[i]) + ".xls");
        }
        // The first lacking file follows a space and later ones "、", e.g. " a.xlsx、设备编号.xls".
        for (size_t i = 0; i < lacking.size(); ++i) ciZcMissing += (i ? "、" : " ") + lacking[i];
    }
    const std::vector<Generator> generators = {
        {"ATS数据生成", [&] { return RunAtsGenerationCommand(&copy, ui); }, {}},
        {"生成校验数据表", [&] { return GenerateCheckFiles(copy); }, {}},
        {"生成元素表", [&] { return WriteElementTable(copy); }, {}},
        {"ZedevEzura", [&] { return WriteZedevEzuraFiles(copy); }, {}},
        {"股道文本转换成二进制", [&] { return ConvertMainTrack(copy); },
         disk.IsFile(mainTrack) ? std::string() : std::string("车站没有 MainTrack/MainTrack.txt")},
        {"生成CI-ZC接口表",
         [&] {
             // The generator asks once per prompt; the callback ignores the prompt text and hands
             // back the copied inputs in kCiZcInputs order, then nothing.
             size_t next = 0;
             return GenerateCiZcWorkbook(&copy, [&](const char*) -> std::optional<fs::path> {
                 const size_t i = next++;
                 if (i >= ciZcInputs.size()) return std::nullopt;
                 return temp / "ZC_CI" / ciZcInputs[i]->filename();
             });
         },
         ciZcMissing},
    };
    for (const Generator& g : generators) {
        if (!step(g.name)) return Outcome::Cancelled();
        ReleaseStep done{g.name, true, {}, {}};
        // A step whose input is missing is recorded as not run with its reason, and the release
        // goes on.
        if (!g.missing.empty()) {
            done.run = false;
            done.reason = g.missing;
            record.steps.push_back(std::move(done));
            continue;
        }
        ui.said.clear();
        const Outcome out = g.run();
        done.messages = ui.said;
        for (const Outcome::Message& m : out.Messages()) done.messages.push_back(m.text);
        // A failed or cancelled generator ends the whole release; returning lets TempFolder remove
        // everything made so far.
        if (out.GetKind() == Outcome::Kind::kFailed || out.GetKind() == Outcome::Kind::kCancelled) {
            Outcome failed = Outcome::Refused(std::string("发布在“") + g.name +
                                              "”一步失败，没有留下发布文件夹。");
            for (const std::string& m : done.messages) failed.Warning(m);
            if (out.GetKind() == Outcome::Kind::kFailed) failed.Fail(out.GetStatus());
            return failed;
        }
        // A refused generator does not stop the release: it is recorded as not run, with its last
        // message or "未运行" as the reason.
        if (out.GetKind() == Outcome::Kind::kRefused) {
            done.run = false;
            done.reason = done.messages.empty() ? "未运行" : done.messages.back();
        }
        record.steps.push_back(std::move(done));
    }

    // What the check view flags: devices without a match in the tables.
    for (const CheckMark& m : CheckMarks(copy)) {
        // Each flagged object becomes "#index class name：reason"; the name is left out for
        // non-devices and empty IO names.
        if (!m.flagged) continue;
        const CADGraphic* obj = copy.Objects()[m.object];
        const CADDevice* device = AsDevice(obj);
        std::string name = device ? ToUtf8(device->io.Name()) : std::string();
        record.unmatched.push_back("#" + std::to_string(m.object) + " " +
                                   obj->GetRuntimeClass().name + (name.empty() ? "" : " " + name) +
                                   "：" + m.reason);
    }

    if (options.previous) {
        if (!step("与上次发布比较")) return Outcome::Cancelled();
        std::optional<fs::path> before;
        for (const fs::path& entry : disk.List(*options.previous)) {
            // The previous station is the first .lcp entry in the listing other than LCPData.lcp,
            // so List's order decides among several.
            if (entry.extension() == ".lcp" && entry.filename() != "LCPData.lcp") {
                before = entry;
                break;
            }
        }
        if (!before) {
            return Outcome::Refused("上次发布的文件夹中没有车站文件：" +
                                    PathToUtf8(*options.previous));
        }
        StepInteraction quiet;
        CVelkorDoc old(quiet);
        // The old release's station is opened only to read.
        old.OpenOnlyToRead();
        if (const Outcome opened = Said(old.OnOpenDocument(*before), quiet); !opened)
            return Outcome::Failed(opened.GetStatus());
        StationDiff diff = CompareStations(old, copy);
        CompareOutputs(disk, *options.previous, temp, diff);
        record.previous = PathToUtf8(options.previous->filename());
        const std::string text = DiffText(diff);
        // The diff text is split into lines; empty lines, including one after a final newline, are
        // not kept.
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            if (end > start) record.differences.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    // The files that hold the generation time, where the release wrote them.
    for (const char* file : {"ATS/AtsCmd.txt", "ATS/AtsShow.txt", "ATS/LogicSection.txt"}) {
        // A time field is listed only for a file the generators actually wrote.
        if (disk.IsFile(temp / PathFromUtf8(file)))
            record.timeFields.push_back({file, "第 2 行的生成时间"});
    }
    for (const char* file :
         {"ATS/AtsCmd.bin", "ATS/AtsShow.bin", "ATS/LogicSection.bin", "MainTrack/MainTrack.bin"}) {
        if (disk.IsFile(temp / PathFromUtf8(file)))
            record.timeFields.push_back({file, "文件头的生成时间"});
    }
    Status listed;
    record.files = ListFiles(disk, temp, listed);
    if (!listed) return Outcome::Failed(listed);
    // Listed files, plus the report when a hook writes one, plus the two manifests: 40 listed with
    // a report gives 43.
    record.fileCount = record.files.size() + (hooks.writeReport ? 1 : 0) + 2;

    if (hooks.writeReport) {
        if (!step("报告")) return Outcome::Cancelled();
        record.timeFields.push_back({kReleaseReportName, "标题栏的日期与文件的创建时间"});
        // The report is given the record before its own entry and the manifests' time fields are
        // added, so it shows neither.
        if (const Status s =
                hooks.writeReport(record, copy, temp / PathFromUtf8(kReleaseReportName));
            !s) {
            return Outcome::Failed(s);
        }
        // The report joins the list the report itself shows.
        const auto report = disk.Read(temp / PathFromUtf8(kReleaseReportName));
        if (!report)
            return Outcome::Failed(Status::IoError("无法读取：" + std::string(kReleaseReportName)));
        record.files.push_back({kReleaseReportName, report->size(), Sha256::Hex(*report)});
        // Re-sorted so the report's entry keeps the byte order of the list.
        std::sort(record.files.begin(), record.files.end(),
                  [](const ManifestEntry& a, const ManifestEntry& b) { return a.path < b.path; });
    }
    record.timeFields.push_back({kManifestTextName, "生成时间"});
    record.timeFields.push_back({kManifestJsonName, "generated"});

    if (!step("清单")) return Outcome::Cancelled();
    const std::string text = ManifestText(record);
    // Indented by two spaces and ended with a newline; each manifest is written with WriteAtomic.
    const std::string json = ManifestJson(record).dump(2) + "\n";
    for (const auto& [file, bytes] :
         {std::pair{kManifestTextName, &text}, std::pair{kManifestJsonName, &json}}) {
        if (const Status s = disk.WriteAtomic(
                temp / file,
                std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
            !s) {
            return Outcome::Failed(s);
        }
    }

    // Complete: into place in one rename.
    disk.SyncFolder(temp);
    disk.ClearLastError();
    if (!disk.Rename(temp, final))
        return Outcome::Failed(Status::IoError(
            disk.LastError().empty() ? "无法改名：" + PathToUtf8(final) : disk.LastError()));
    // After a successful rename the folder must no longer be removed; the output folder is then
    // synced too.
    cleanup.Keep();
    disk.SyncFolder(options.outDir);
    // The record is handed back only on success.
    if (recordOut) *recordOut = record;
    Outcome done;
    done.Info("发布完成：" + PathToUtf8(final) + "（" + std::to_string(record.fileCount) +
              " 个文件）");
    return done;
}

// Tab-separated fields, options joined by spaces; the time fields and the file list (SHA-256,
// size, path) follow, each after a blank line.
std::string ManifestText(const ReleaseRecord& r) {
    std::string out = "Velkor 数据发布清单\n";
    out += "车站\t" + r.stationName + "\n";
    out += "车站文件\t" + r.stationFile + "\n";
    out += "数据版本\t" + r.dataVersion + "\n";
    out += "Velkor 版本\t" + r.velkorVersion + "\n";
    out += "生成时间\t" + r.generated + "\n";
    out += "操作员\t" + r.operatorName + "\n";
    std::string options;
    for (const std::string& o : r.options) options += (options.empty() ? "" : " ") + o;
    out += "选项\t" + options + "\n";
    out += "校验错误\t" + std::to_string(r.faults.size()) + "\n";
    out += "\n随生成时间而变的内容：\n";
    for (const auto& [file, field] : r.timeFields) out += file + "\t" + field + "\n";
    out += "\nSHA-256\t字节数\t文件\n";
    for (const ManifestEntry& e : r.files)
        out += e.sha256 + "\t" + std::to_string(e.size) + "\t" + e.path + "\n";
    return out;
}

nlohmann::json ManifestJson(const ReleaseRecord& r) {
    nlohmann::json files = nlohmann::json::array();
    for (const ManifestEntry& e : r.files)
        files.push_back({{"path", e.path}, {"size", e.size}, {"sha256", e.sha256}});
    nlohmann::json timeFields = nlohmann::json::array();
    for (const auto& [file, field] : r.timeFields)
        timeFields.push_back({{"file", file}, {"field", field}});
    nlohmann::json steps = nlohmann::json::array();
    for (const ReleaseStep& s : r.steps) {
        nlohmann::json step = {{"name", s.name}, {"run", s.run}};
        // A step's reason is written only when it did not run.
        if (!s.run) step["reason"] = s.reason;
        steps.push_back(step);
    }
    return {{"station", r.stationName},
            {"stationFile", r.stationFile},
            {"dataVersion", r.dataVersion},
            {"velkorVersion", r.velkorVersion},
            {"generated", r.generated},
            {"operator", r.operatorName},
            {"options", r.options},
            {"faults", r.faults},
            {"steps", steps},
            {"timeFields", timeFields},
            {"files", files}};
}

}  // namespace velkor
