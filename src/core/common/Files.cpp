// What every file store shares, and the helpers around files and paths.
#include "common/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace velkor {

Status FileStore::LastFailure(const fs::path& path) const {
    return Status::IoError(lastError_.empty() ? PathToUtf8(path) : lastError_);
}

void FileStore::SetLastError(int error, const fs::path& path) {
    SetLastError(error, SystemErrorText(error), path);
}

void FileStore::SetLastError(int error, const std::string& text, const fs::path& path) {
    lastErrno_ = error;
    lastReason_ = text;
    lastError_ = text + "：" + PathToUtf8(path);
}

void FileStore::SetLastError(const std::error_code& ec, const fs::path& path) {
    const std::error_condition condition = ec.default_error_condition();
    SetLastError(condition.category() == std::generic_category() ? condition.value() : 0,
                 ec.message(), path);
}

std::string DiskFileStore::TempSuffix() {
    static thread_local std::mt19937 rng{std::random_device{}()};
    static const std::string self =
        std::to_string(CurrentProcessId()) + "." + ProcessStartTicks(CurrentProcessId());
    return ".velkor-tmp-" + self + "-" + std::to_string(rng() % 1000000);
}

bool DiskFileStore::MakeDirs(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;  // the usual case: one look
    fs::create_directories(dir, ec);
    if (fs::is_directory(dir)) return true;
    if (ec)
        SetLastError(ec, dir);
    else
        SetLastError(ENOTDIR, dir);
    return false;
}

size_t DiskFileStore::RemoveStaleTemporaries(const fs::path& folder) {
    static const std::string kTemporary = ".velkor-tmp-";
    // An old file a replacing rename moved aside (WindowsFileStore) while a
    // reader held it: put back where the rename stopped before the new file
    // took its name, removed otherwise.
    static const std::string kAside = ".velkor-old-";
    size_t removed = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = PathToUtf8(it->path().filename());
        size_t at = name.find(kTemporary);
        const bool aside = at == std::string::npos && (at = name.find(kAside)) != std::string::npos;
        if (at == std::string::npos) continue;
        const std::string& kMark = aside ? kAside : kTemporary;
        // The process that made it: a save still running keeps its file.
        // A temporary of this process's id is an earlier run's: no save of
        // this process is going on while it clears the folder. The start
        // after the id ("PID.TICKS-N") tells a later process of that id apart.
        const char* owner = name.c_str() + at + kMark.size();
        char* end = nullptr;
        const long pid = std::strtol(owner, &end, 10);
        std::string ticks;
        if (*end == '.') {
            const std::string rest(end + 1);
            ticks = rest.substr(0, rest.find('-'));
        }
        if (OtherProcessRunning(pid, ticks)) continue;
        std::error_code removeError;
        const fs::path target = folder / PathFromUtf8(name.substr(0, at));
        if (aside && !fs::exists(target, removeError)) {
            // One that cannot be put back stays aside for the next open.
            (void)Rename(it->path(), target);
            continue;
        }
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

StatusOr<StationLock> DiskFileStore::LockStation(const fs::path& folder) {
    // A folder that is not there yet has no other writer: the save makes it.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return StationLock::Unheld();
    return StationLock::Take(folder, StationLockWait());
}

Status FileStore::WriteAtomic(const fs::path& path, std::span<const uint8_t> bytes) {
    ClearLastError();
    if (auto staged = Stage(path, bytes); staged && Commit(*staged)) return {};
    // A store that does not say why still names the file.
    return Status::IoError(LastError().empty() ? "无法写入：" + PathToUtf8(path) : LastError());
}

std::string FileStore::Stamp(const fs::path& path) {
    const auto bytes = Read(path);
    if (!bytes) return {};
    // FNV-1a over the bytes, with their count.
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t b : *bytes) hash = (hash ^ b) * 1099511628211ull;
    return std::to_string(bytes->size()) + ":" + std::to_string(hash);
}

std::vector<fs::path> FileStore::FilesUnder(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const fs::path& entry : List(folder)) {
        if (IsFolder(entry)) {
            const auto inner = FilesUnder(entry);
            out.insert(out.end(), inner.begin(), inner.end());
        } else {
            out.push_back(entry);
        }
    }
    return out;
}

bool FileStore::Copy(const fs::path& from, const fs::path& to) {
    const auto staged = StageCopy(from, to);
    return staged && Commit(*staged);
}

FileStore::Entry DiskFileStore::What(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_regular_file(status)) return Entry::kFile;
    if (fs::is_directory(status)) return Entry::kFolder;
    return Entry::kNone;
}

std::vector<fs::path> DiskFileStore::List(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

bool DiskFileStore::RemoveTree(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (!ec) return true;
    SetLastError(ec, path);
    return What(path) == Entry::kNone;
}

StatusOr<StationLock> FileStore::LockStation(const fs::path&) { return StationLock::Unheld(); }

StatusOr<std::vector<uint8_t>> ReadAtMost(FileStore& files, const fs::path& path, uint64_t limit) {
    files.ClearLastError();
    const auto failed = [&] {
        return Status::IoError(files.LastError().empty() ? "无法读取：" + PathToUtf8(path)
                                                         : files.LastError());
    };
    const auto size = files.Size(path);
    if (!size) return failed();
    if (*size > limit) {
        return Status::Unsupported("文件过大：" + PathToUtf8(path) + "（" + std::to_string(*size) +
                                   " 个字节，这种文件最多 " + std::to_string(limit) + " 个字节）");
    }
    auto bytes = files.ReadPrefix(path, static_cast<size_t>(limit));
    if (!bytes) return failed();
    return std::move(*bytes);
}

Status MakeFolder(FileStore& files, const fs::path& dir) {
    files.ClearLastError();
    if (files.MakeDirs(dir)) return {};
    return Status::IoError(files.LastError().empty() ? "无法建立文件夹：" + PathToUtf8(dir)
                                                     : files.LastError());
}

std::string EscapeField(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '%':
                out += "%25";
                break;
            case '\t':
                out += "%09";
                break;
            case '\n':
                out += "%0A";
                break;
            case '\r':
                out += "%0D";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string UnescapeField(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string WithCause(const std::string& message, const std::string& cause) {
    if (cause.empty()) return message;
    // A message that ends a sentence puts the cause on a line of its own.
    const bool sentence = message.ends_with("。") || message.ends_with("！");
    return message + (sentence ? "\n" : "：") + cause;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& path) {
    SystemFileStore disk;
    return disk.Read(path);
}

Status WriteFileAtomic(const fs::path& path, std::span<const uint8_t> bytes) {
    SystemFileStore disk;
    return disk.WriteAtomic(path, bytes);
}

fs::path PathFromUtf8(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathToUtf8(const fs::path& path) {
    // With the system's own separator: "x86/Section.le" joined to a Windows
    // folder reads "D:\站\x86\Section.le" in a message (a no-op elsewhere).
    const std::u8string s = fs::path(path).make_preferred().u8string();
    return std::string(s.begin(), s.end());
}

std::string GenericPathToUtf8(const fs::path& path) {
    const std::u8string s = path.generic_u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace velkor
