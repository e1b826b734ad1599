#pragma once
// A data release: the station and every output generated from it, in one
// folder with a manifest of every file and a report a checker signs.

#include <ctime>
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/Outcome.h"
#include "common/Status.h"

namespace velkor {

class CVelkorDoc;
namespace fs = std::filesystem;

inline constexpr const char* kReleaseReportName = "报告.pdf";
inline constexpr const char* kManifestTextName = "MANIFEST.txt";
inline constexpr const char* kManifestJsonName = "manifest.json";

struct ReleaseOptions {
    // The folder the release folder is made in.
    fs::path outDir;
    // Releases a station with validation faults, recording them.
    bool force = false;
    // An earlier release folder to list the differences from.
    std::optional<fs::path> previous;
    // The generation time, written into every file that holds one.
    std::time_t time = 0;
    std::string operatorName;
    std::string velkorVersion;
};

struct ReleaseStep {
    std::string name;  // as the command is named: "ATS数据生成"
    bool run = true;
    std::string reason;                 // why it was not run
    std::vector<std::string> messages;  // what it said
};

struct ManifestEntry {
    std::string path;  // relative to the release folder, with '/'
    uint64_t size = 0;
    std::string sha256;
};

// Everything the manifest and the report tell of one release.
struct ReleaseRecord {
    std::string stationName;
    std::string stationFile;
    std::string dataVersion;
    std::string generated;  // local time, "2026-12-13 16:40:05"
    std::string velkorVersion;
    std::string operatorName;
    std::vector<std::string> options;
    // Validation faults (a forced release has some), one line each.
    std::vector<std::string> faults;
    std::vector<ReleaseStep> steps;
    // Devices the check view flags (no match in the input tables).
    std::vector<std::string> unmatched;
    // With a previous release: its folder's name and the differences.
    std::optional<std::string> previous;
    std::vector<std::string> differences;
    // Every file of the release but the two manifests, by path.
    std::vector<ManifestEntry> files;
    // How many files the release folder holds, the report and the two
    // manifests included: one count for the report and the message.
    size_t fileCount = 0;
    // The files and fields that hold the generation time: the only ones in
    // which two releases of the same station differ.
    std::vector<std::pair<std::string, std::string>> timeFields;
    fs::path folder;
};

struct ReleaseHooks {
    // Told before each step with its name; false cancels the release, and
    // nothing of it is left.
    std::function<bool(const std::string& step)> progress;
    // Writes the report of `record` to `file`; the station as released is
    // `copy`. Without it no report is written.
    std::function<Status(const ReleaseRecord& record, CVelkorDoc& copy, const fs::path& file)>
        writeReport;
};

struct DataVersion;
// The data version as a release names it: "V1.2.3.4".
std::string ReleaseVersionText(const DataVersion& version);
// The station's name as releases and title blocks show it: its 车站名称,
// or its file's name where it has none ("NO" is a new station's).
std::string ReleaseStationName(const CVelkorDoc& doc);
// "<station name>-<data version>", the release folder's name: "东站-V1.2.3.4".
std::string ReleaseFolderName(const CVelkorDoc& doc);

// Validates the station (every fault refuses the release, unless forced),
// then builds the release beside its place in `options.outDir` and renames
// it into place when complete: a copy of the station, every output
// generated from it in a fixed order, the report and the manifests. The
// station is not changed. A step whose input is missing is recorded as not
// run; a step that fails, a cancel or a failure to write stops the release
// and leaves nothing. `record` receives what was released.
Outcome MakeRelease(CVelkorDoc& doc, const ReleaseOptions& options, const ReleaseHooks& hooks,
                    ReleaseRecord* record = nullptr);

// The manifests' contents.
std::string ManifestText(const ReleaseRecord& record);
nlohmann::json ManifestJson(const ReleaseRecord& record);

}  // namespace velkor
