// What every file store shares, and the helpers around files and paths.
#include "common/Files.h"

#include <cstring>

namespace velkor {

void FileStore::SetLastError(int error, const fs::path& path) {
    lastErrno_ = error;
    lastError_ = std::string(std::strerror(error)) + "：" + PathToUtf8(path);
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

std::optional<StationLock> FileStore::LockStation(const fs::path&, std::string&) {
    return StationLock::Unheld();
}

std::optional<std::vector<uint8_t>> ReadAtMost(FileStore& files, const fs::path& path,
                                               uint64_t limit, std::string& refused) {
    refused.clear();
    const auto size = files.Size(path);
    if (!size) return std::nullopt;
    if (*size > limit) {
        refused = "文件过大：" + PathToUtf8(path) + "（" + std::to_string(*size) +
                  " 个字节，这种文件最多 " + std::to_string(limit) + " 个字节）";
        return std::nullopt;
    }
    return files.ReadPrefix(path, static_cast<size_t>(limit));
}

std::string WithCause(const std::string& message, const std::string& cause) {
    if (cause.empty()) return message;
    // A message that ends a sentence puts the cause on a line of its own.
    const bool sentence = message.ends_with("。") || message.ends_with("！");
    return message + (sentence ? "\n" : "：") + cause;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& path) {
    PosixFileStore disk;
    return disk.Read(path);
}

Status WriteFileAtomic(const fs::path& path, std::span<const uint8_t> bytes) {
    PosixFileStore disk;
    return disk.WriteAtomic(path, bytes);
}

fs::path PathFromUtf8(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathToUtf8(const fs::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace velkor
