// The record of what a save wrote, and the look at whether the station's
// files are still what this document read or saved.
#include "document/SaveRecord.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "common/Xxh64.h"

namespace velkor {

namespace {
constexpr const char* kHeader = "velkor-saved 1";
// A record names some thirty files; anything much larger is no record.
constexpr size_t kLargestRecord = 1 << 20;

struct RecordedFile {
    std::string name;  // under the station's folder, with '/'
    bool station = false;
    uint64_t size = 0;
    std::string hash;
};

std::optional<std::vector<RecordedFile>> ParseRecord(const std::vector<uint8_t>& bytes) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return std::nullopt;
    std::vector<RecordedFile> files;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        if (fields.size() == 2 && fields[0] == "end") {
            if (std::strtoull(fields[1].c_str(), nullptr, 10) != files.size()) return std::nullopt;
            return files;
        }
        if (fields.size() != 4 || (fields[0] != "file" && fields[0] != "station"))
            return std::nullopt;
        RecordedFile f;
        f.station = fields[0] == "station";
        f.name = UnescapeField(fields[1]);
        f.size = std::strtoull(fields[2].c_str(), nullptr, 10);
        f.hash = fields[3];
        files.push_back(std::move(f));
    }
    return std::nullopt;  // cut short
}

std::string HashOf(FileStore& files, const fs::path& path) {
    // Hashed as it is read, a piece at a time: the files of a large station
    // are megabytes, and a buffer of the whole would be written only once.
    const std::unique_ptr<ByteSource> source = files.OpenRead(path);
    if (!source) return {};
    Xxh64Stream stream;
    std::vector<uint8_t> piece(1 << 16);
    try {
        while (const size_t n = source->Read(piece.data(), piece.size()))
            stream.Update(std::span(piece).first(n));
    } catch (const std::exception&) {
        return {};  // unreadable: unlike any recorded hash
    }
    return stream.Hex();
}

std::string NameUnder(const fs::path& folder, const fs::path& file) {
    const fs::path relative = file.lexically_relative(folder);
    return GenericPathToUtf8(relative.empty() ? file : relative);
}
}  // namespace

void StampingReader::See(const fs::path& path) {
    if (!seen.count(path)) seen[path].stamp = Under().Stamp(path);
}

std::optional<std::vector<uint8_t>> StampingReader::Read(const fs::path& path) {
    See(path);
    return FileStoreWrapper::Read(path);
}

std::optional<std::vector<uint8_t>> StampingReader::ReadPrefix(const fs::path& path, size_t limit) {
    See(path);
    return FileStoreWrapper::ReadPrefix(path, limit);
}

std::optional<uint64_t> StampingReader::Size(const fs::path& path) {
    See(path);
    return FileStoreWrapper::Size(path);
}

std::unique_ptr<ByteSource> StampingReader::OpenRead(const fs::path& path) {
    See(path);
    return FileStoreWrapper::OpenRead(path);
}

std::string FormatSaveRecord(const fs::path& station,
                             const std::vector<FileBatch::Written>& files) {
    const fs::path folder = station.parent_path();
    std::string text = std::string(kHeader) + "\n";
    size_t count = 0;
    for (const FileBatch::Written& w : files) {
        if (w.hash.empty()) continue;
        text += std::string(w.target == station ? "station" : "file") + "\t" +
                EscapeField(NameUnder(folder, w.target)) + "\t" + std::to_string(w.size) + "\t" +
                w.hash + "\n";
        ++count;
    }
    return text + "end\t" + std::to_string(count) + "\n";
}

std::string UnlikeLastSaveMessage(const std::vector<std::string>& files) {
    std::string message = kMsgUnlikeLastSave;
    for (const std::string& file : files) message += "\n" + file;
    return message;
}

std::vector<std::string> FilesUnlikeLastSave(FileStore& files, const fs::path& station,
                                             SeenFiles& seen,
                                             const std::vector<fs::path>& passOver) {
    const fs::path folder = station.parent_path();
    const auto bytes = files.ReadPrefix(folder / kSaveRecordName, kLargestRecord);
    if (!bytes) return {};
    const auto record = ParseRecord(*bytes);
    if (!record) return {std::string(kSaveRecordName) + "（无法读取，无法核对车站的文件）"};
    std::vector<std::string> unlike;
    for (const RecordedFile& r : *record) {
        // The station file is the one opened, whatever its name now (a
        // station renamed or copied under another name is the same).
        const fs::path path = r.station ? station : folder / PathFromUtf8(r.name);
        if (std::find(passOver.begin(), passOver.end(), path) != passOver.end()) continue;
        const std::string name = NameUnder(folder, path);
        const auto size = files.Size(path);
        if (!size) {
            unlike.push_back(name + "（已不存在）");
            continue;
        }
        // Its bytes decide; the record holds no times, so that a save that
        // changes nothing changes no byte of it (a station kept in git).
        const bool same = *size == r.size && HashOf(files, path) == r.hash;
        if (same) {
            seen[path].hash = r.hash;
        } else {
            unlike.push_back(name + "（内容不同）");
        }
    }
    return unlike;
}

std::vector<std::string> ChangedSinceSeen(FileStore& files, const SeenFiles& seen,
                                          const fs::path& folder) {
    std::vector<std::string> changed;
    for (const auto& [path, was] : seen) {
        const std::string now = files.Stamp(path);
        if (now == was.stamp) continue;
        if (!was.hash.empty() && !now.empty() && HashOf(files, path) == was.hash) continue;
        changed.push_back(NameUnder(folder, path));
    }
    return changed;
}

}  // namespace velkor
