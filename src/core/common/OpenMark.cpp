#include "common/OpenMark.h"

#include <ctime>
#include <sstream>

#include "common/Files.h"

namespace velkor {

namespace {

constexpr const char* kMarkTag = "velkor-open";
// A mark is one short line; anything longer is no mark of ours.
constexpr size_t kLongestMark = 4096;

std::string ThisHost() { return HostName(); }

std::string Now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    LocalTime(t, local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// "velkor-open\tUSER\tHOST\tPID\tSTART\tSINCE"; nothing for any other text.
std::optional<StationOpener> Parse(const std::vector<uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    if (const size_t end = text.find('\n'); end != std::string::npos) text.resize(end);
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    if (fields.size() != 6 || fields[0] != kMarkTag) return std::nullopt;
    StationOpener opener;
    opener.user = fields[1];
    opener.host = fields[2];
    try {
        opener.pid = std::stol(fields[3]);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    opener.startMark = fields[4];
    opener.since = fields[5];
    return opener;
}

bool IsThisProgram(const StationOpener& opener) {
    return opener.host == ThisHost() && opener.pid == CurrentProcessId() &&
           opener.startMark == ProcessStartMark(CurrentProcessId());
}

}  // namespace

std::string DescribeOpener(const StationOpener& opener) {
    std::string text = "用户 " + opener.user;
    if (!opener.host.empty()) text += "，主机 " + opener.host;
    if (!opener.since.empty()) text += "，自 " + opener.since + " 起";
    return text;
}

std::filesystem::path OpenMark::FileFor(const std::filesystem::path& station) {
    return station.parent_path() / ("." + PathToUtf8(station.filename()) + "." + kMarkTag);
}

std::optional<StationOpener> OpenMark::OtherOpener(const std::filesystem::path& station) {
    SystemFileStore disk;
    const auto bytes = disk.ReadPrefix(FileFor(station), kLongestMark);
    if (!bytes) return std::nullopt;
    auto opener = Parse(*bytes);
    if (!opener || IsThisProgram(*opener)) return std::nullopt;
    // On this machine the mark's program is looked up; another machine's
    // cannot be, and its mark stands.
    if (opener->host == ThisHost() && !OtherProcessRunning(opener->pid, opener->startMark))
        return std::nullopt;
    return opener;
}

std::optional<OpenMark> OpenMark::Claim(const std::filesystem::path& station) {
    const std::string line = std::string(kMarkTag) + "\t" + CurrentUserName() + "\t" + ThisHost() +
                             "\t" + std::to_string(CurrentProcessId()) + "\t" +
                             ProcessStartMark(CurrentProcessId()) + "\t" + Now() + "\n";
    const std::filesystem::path file = FileFor(station);
    if (!WriteFileAtomic(file, std::vector<uint8_t>(line.begin(), line.end()))) return std::nullopt;
    // A dot hides it by name on POSIX systems; Windows keeps a mark.
    HideFile(file);
    return OpenMark(file);
}

OpenMark& OpenMark::operator=(OpenMark&& other) noexcept {
    if (this != &other) {
        Remove();
        file_ = std::move(other.file_);
        other.file_.clear();
    }
    return *this;
}

OpenMark::~OpenMark() { Remove(); }

void OpenMark::Remove() {
    if (file_.empty()) return;
    // Another program that took the station over since (its user chose to
    // open it anyway) keeps its own mark.
    SystemFileStore disk;
    if (const auto bytes = disk.ReadPrefix(file_, kLongestMark)) {
        // A mark left behind is taken for a dead program's at the next open.
        if (const auto opener = Parse(*bytes); opener && IsThisProgram(*opener))
            (void)disk.Remove(file_);
    }
    file_.clear();
}

}  // namespace velkor
