#pragma once
// What changed between two versions of a station: devices, tables and
// settings, each difference one line, for a reviewer before a release.

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velkor {

class FileStore;

class CVelkorDoc;

struct Difference {
    enum class Kind { Device, Table, Setting, Output };
    enum class Action { Added, Removed, Moved, Renamed, Changed, Order };
    Kind kind = Kind::Device;
    Action action = Action::Changed;
    // The table's name (tables), the class (devices) or "settings".
    std::string group;
    // The device or row: "X1", "#12" for a device without a name; empty for
    // a whole table or a setting.
    std::string subject;
    // "io.address: 3 → 5", "by (10, 0)", "X1 → X1A"; for a device matched by
    // a rule other than its IO name, that rule is said here too.
    std::string detail;
    // The object or row on either side, where there is one.
    std::optional<size_t> oldIndex;
    std::optional<size_t> newIndex;
    // A table group's place in the table list, for a stable order.
    int groupRank = 0;
};

struct StationDiff {
    std::vector<Difference> items;
    bool Same() const { return items.empty(); }
};

// Compares two opened stations. Devices are matched by class and IO name,
// then by name label, then by position; table rows by name; settings field
// by field. Neither document is changed.
StationDiff CompareStations(const CVelkorDoc& before, const CVelkorDoc& after);

const char* KindName(Difference::Kind kind);
const char* ActionName(Difference::Action action);

// The generated files of two station folders (data files, ATS, check
// workbooks, the CI-ZC and element workbooks, ZedevEzura, MainTrack): a file
// only in one is added or removed; a changed workbook is compared cell by
// cell, a text file line by line, an x86 table file record by record, another
// binary file by its first differing byte.
// Appended to `diff`, in the same order rules. The folders are read
// through `files`.
void CompareOutputs(FileStore& files, const std::filesystem::path& before,
                    const std::filesystem::path& after, StationDiff& diff);

// One line per difference, grouped by kind and sorted the same way every run.
std::string DiffText(const StationDiff& diff);
// {"same": ..., "differences": [{kind, action, group, subject, detail, old, new}]}
nlohmann::json DiffJson(const StationDiff& diff);

}  // namespace velkor
