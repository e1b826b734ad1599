#include "document/Recovery.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>

#include "common/Files.h"
#include "document/CVelkorDoc.h"

namespace velkor {

namespace {
constexpr const char* kAbout = "recovery.txt";
constexpr const char* kStationName = "Station.lcp";

constexpr const char* kSessionSuffix = ".session";

// The station file's time of last writing, in nanoseconds since 1970, as
// a copy's time of saving counts: the two are compared when the copy was
// made before the station was on disk. None when it does not exist.
std::optional<long long> StationStamp(const fs::path& station) {
    if (station.empty()) return std::nullopt;
    SystemFileStore disk;
    return disk.ModifiedTime(station);
}

// Whether the program that left a copy or a session mark runs: this one,
// or another with that id and, where its start was written, that start. A
// program given a dead one's id (after a restart) is not it, so the dead
// one's copies are still offered.
bool Running(long pid, const std::string& start) {
    if (pid == CurrentProcessId()) return start.empty() || start == ProcessStartMark(pid);
    return OtherProcessRunning(pid, start);
}

// The value of a "key\tvalue" line of a small text file; empty when none.
std::string ValueIn(const fs::path& file, const std::string& key) {
    const auto bytes = ReadWholeFile(file);
    if (!bytes) return {};
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + "\t", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

// The start of the program that wrote a copy, as its description says.
std::string CopyStart(const fs::path& folder) { return ValueIn(folder / kAbout, "start"); }
}  // namespace

RecoveryStore::RecoveryStore(fs::path root) : root_(std::move(root)) {}

fs::path RecoveryStore::SlotFolder(int slot) const {
    return root_ / (std::to_string(CurrentProcessId()) + "-" + std::to_string(slot));
}

Status RecoveryStore::Save(CVelkorDoc& doc, int slot, std::time_t now,
                           const RecoveryCopy* keptFrom) {
    // The new copy is written beside the old one and takes its place only
    // when complete, so a crash while saving still leaves the last copy.
    const fs::path folder = SlotFolder(slot);
    fs::path fresh = folder;
    fresh += ".new";
    disk_.RemoveTree(fresh);
    if (!disk_.MakeDirs(fresh))
        return Status::IoError(WithCause("无法建立恢复文件夹", PathToUtf8(fresh)));
    if (Status s = doc.SaveCopy(fresh / kStationName); !s) {
        disk_.RemoveTree(fresh);
        return s;
    }
    std::string about = "original\t" + PathToUtf8(doc.PathName()) + "\nsaved\t" +
                        std::to_string(static_cast<long long>(now)) + "\nstart\t" +
                        ProcessStartMark(CurrentProcessId()) + "\n";
    const auto stamp = keptFrom ? keptFrom->stationStamp : StationStamp(doc.PathName());
    if (stamp) about += "station\t" + std::to_string(*stamp) + "\n";
    if (!disk_.WriteAtomic(fresh / kAbout, std::span(reinterpret_cast<const uint8_t*>(about.data()),
                                                     about.size()))) {
        disk_.RemoveTree(fresh);
        return Status::IoError(WithCause("无法写入恢复文件", PathToUtf8(fresh / kAbout)));
    }
    fs::path old = folder;
    old += ".old";
    disk_.RemoveTree(old);
    // None the first time; an old copy that cannot move aside makes the
    // rename below fail, which says why.
    if (disk_.IsFolder(folder)) (void)disk_.Rename(folder, old);
    if (const Status placed = disk_.Rename(fresh, folder); !placed)
        return Status::IoError(WithCause("无法写入恢复文件", placed.Message()));
    disk_.RemoveTree(old);
    return {};
}

void RecoveryStore::Remove(int slot) {
    const fs::path folder = SlotFolder(slot);
    disk_.RemoveTree(folder);
    for (const char* suffix : {".new", ".old"}) {
        fs::path other = folder;
        other += suffix;
        disk_.RemoveTree(other);
    }
}

void RecoveryStore::MendInterruptedCopies() {
    // A new copy is complete once it holds its description; the old copy
    // is complete as it stands. The new one is preferred.
    for (const char* suffix : {".new", ".old"}) {
        std::vector<fs::path> halves;
        for (const fs::path& entry : disk_.List(root_)) {
            const std::string name = PathToUtf8(entry.filename());
            if (name.ends_with(suffix) && !Running(std::atol(name.c_str()), CopyStart(entry)))
                halves.push_back(entry);
        }
        for (const fs::path& half : halves) {
            fs::path whole = half;
            whole.replace_extension();
            if (disk_.What(whole) == FileStore::Entry::kNone && disk_.IsFile(half / kAbout)) {
                // One that cannot be put back is tried again at the next start.
                (void)disk_.Rename(half, whole);
            } else {
                disk_.RemoveTree(half);
            }
        }
    }
}

std::vector<RecoveryCopy> RecoveryStore::LeftBehind() {
    MendInterruptedCopies();
    std::vector<RecoveryCopy> out;
    for (const fs::path& entry : disk_.List(root_)) {
        const std::string name = PathToUtf8(entry.filename());
        const long pid = std::atol(name.c_str());
        // A copy of a program still running is its own; ".new" and ".old"
        // folders are the halves of a copy being replaced.
        if (name.find('.') != std::string::npos || Running(pid, CopyStart(entry))) continue;
        const auto about = disk_.Read(entry / kAbout);
        if (!about || !disk_.IsFile(entry / kStationName)) continue;
        RecoveryCopy copy;
        copy.folder = entry;
        copy.station = entry / kStationName;
        std::istringstream in(std::string(about->begin(), about->end()));
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            const std::string key = line.substr(0, tab);
            const std::string value = line.substr(tab + 1);
            if (key == "original") copy.original = value;
            if (key == "saved") copy.savedAt = static_cast<std::time_t>(std::atoll(value.c_str()));
            if (key == "station") copy.stationStamp = std::atoll(value.c_str());
        }
        // Written since the copy: a different stamp now, or a file that
        // appeared. A copy without a stamp compares its own time.
        if (!copy.original.empty()) {
            const auto now = StationStamp(PathFromUtf8(copy.original));
            if (copy.stationStamp) {
                copy.olderThanStation = now && *now != *copy.stationStamp;
            } else if (now) {
                copy.olderThanStation = *now / 1000000000 > static_cast<long long>(copy.savedAt);
            }
        }
        out.push_back(std::move(copy));
    }
    std::sort(out.begin(), out.end(),
              [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.savedAt > b.savedAt; });
    return out;
}

fs::path RecoveryStore::SessionMark() const {
    return root_ / (std::to_string(CurrentProcessId()) + kSessionSuffix);
}

void RecoveryStore::BeginSession() {
    if (ValueIn(SessionMark(), "start") == ProcessStartMark(CurrentProcessId())) return;
    disk_.MakeDirs(root_);
    // The mark holds this program's start: a later program given its id
    // still sees that this one did not end normally.
    const std::string start = "start\t" + ProcessStartMark(CurrentProcessId()) + "\n";
    (void)disk_.WriteAtomic(SessionMark(), std::vector<uint8_t>(start.begin(), start.end()));
}

// A mark that cannot be removed only makes the next start look for copies.
void RecoveryStore::EndSession() { (void)disk_.Remove(SessionMark()); }

bool RecoveryStore::ProgramEndedAbnormally() {
    bool abnormal = false;
    for (const fs::path& entry : disk_.List(root_)) {
        const std::string name = PathToUtf8(entry.filename());
        const long pid = std::atol(name.c_str());
        if (name.ends_with(kSessionSuffix) && !Running(pid, ValueIn(entry, "start"))) {
            abnormal = true;
            (void)disk_.Remove(entry);  // else looked at again, and found dead, next time
        }
    }
    return abnormal;
}

RecoveryQuestion AskAboutCopy(const RecoveryCopy& copy, bool abnormalEnd) {
    char when[32] = "";
    const std::time_t saved = copy.savedAt;
    std::tm local{};
    if (LocalTime(saved, local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    const std::string station = copy.original.empty() ? "未保存的车站" : copy.original;
    RecoveryQuestion q;
    if (abnormalEnd) q.text = "Velkor 上次没有正常退出。\n";
    q.text += "找到“" + station + "”的自动保存副本，保存于 " + when + "。\n";
    if (copy.olderThanStation) {
        q.text +=
            "磁盘上的车站文件在这份副本之后又保存过：副本可能比磁盘上的车站旧，"
            "恢复后再保存会覆盖较新的内容。\n";
        q.discardByDefault = true;
    }
    q.text += "是否恢复这份副本？";
    return q;
}

void RecoveryStore::Discard(const RecoveryCopy& copy) {
    SystemFileStore disk;
    disk.RemoveTree(copy.folder);
}

}  // namespace velkor
