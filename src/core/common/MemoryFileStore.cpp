// Files kept in memory, for tests and fuzzing.
#include "common/Files.h"

#include <algorithm>
#include <cstring>

namespace velkor {

namespace {
// Bytes already in memory, handed out as a file's pieces.
class MemorySource final : public ByteSource {
public:
    // Takes its own copy of the file's bytes, so changes to the store after opening do not reach a
    // reader already handed out.
    explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    size_t Read(uint8_t* dst, size_t n) override {
        // at_ never passes the size, since each read advances it by at most what remains: ten
        // bytes read four at a time give 4, 4, 2, then 0 for every later call.
        const size_t k = std::min(n, bytes_.size() - at_);
        if (k) std::memcpy(dst, bytes_.data() + at_, k);
        at_ += k;
        return k;
    }

private:
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};
}  // namespace

// A file that is not there is told as the disk tells it (ENOENT), so that
// readers of a station treat a missing file alike on every store.
std::optional<std::vector<uint8_t>> MemoryFileStore::Read(const fs::path& path) {
    auto it = files.find(path);
    if (it == files.end()) return Missing<std::vector<uint8_t>>(path);
    return it->second;
}

std::optional<std::vector<uint8_t>> MemoryFileStore::ReadPrefix(const fs::path& path,
                                                                size_t limit) {
    auto it = files.find(path);
    if (it == files.end()) return Missing<std::vector<uint8_t>>(path);
    // A limit past the end gives the whole file and a limit of 0 an empty vector.
    const size_t n = std::min(limit, it->second.size());
    return std::vector<uint8_t>(it->second.begin(),
                                it->second.begin() + static_cast<std::ptrdiff_t>(n));
}

std::unique_ptr<ByteSource> MemoryFileStore::OpenRead(const fs::path& path) {
    // Read hands back a copy of the stored bytes, which the source then owns; an unknown path
    // gives a null source.
    auto bytes = Read(path);
    if (!bytes) return nullptr;
    return std::make_unique<MemorySource>(std::move(*bytes));
}

std::optional<uint64_t> MemoryFileStore::Size(const fs::path& path) {
    auto it = files.find(path);
    if (it == files.end()) return Missing<uint64_t>(path);
    return it->second.size();
}

std::optional<FileStore::Staged> MemoryFileStore::Stage(const fs::path& path,
                                                        std::span<const uint8_t> bytes) {
    fs::path temp = path;
    temp += ".staged";
    // The staged bytes sit beside the target under its name plus ".staged", leaving any target
    // file as it was until Commit; staging the same path twice replaces the earlier staged bytes.
    files[temp] = std::vector<uint8_t>(bytes.begin(), bytes.end());
    return Staged{path, temp};
}

std::optional<FileStore::Staged> MemoryFileStore::StageCopy(const fs::path& from,
                                                            const fs::path& to) {
    auto it = files.find(from);
    // An unknown source gives nothing and records no error.
    if (it == files.end()) return std::nullopt;
    fs::path temp = to;
    temp += ".staged";
    files[temp] = it->second;
    return Staged{to, temp};
}

// The staged bytes replace any file already at the target, and the staged name is gone afterwards.
Status MemoryFileStore::Commit(const Staged& staged) { return Rename(staged.temp, staged.target); }

Status MemoryFileStore::Rename(const fs::path& from, const fs::path& to) {
    auto it = files.find(from);
    if (it == files.end()) {
        SetLastError(ENOENT, from);
        return LastFailure(from);
    }
    // The bytes leave the entry before it is erased; when from and to are the same path they are
    // put back under it unchanged.
    std::vector<uint8_t> bytes = std::move(it->second);
    files.erase(it);
    files[to] = std::move(bytes);
    return {};
}

Status MemoryFileStore::Remove(const fs::path& path) {
    if (files.erase(path) > 0) return {};
    SetLastError(ENOENT, path);
    return LastFailure(path);
}

// Discarding after Commit erases nothing, since the staged name is already gone.
void MemoryFileStore::Discard(const Staged& staged) { files.erase(staged.temp); }

namespace {
// Whether `path` lies inside `folder`, at any depth.
bool Inside(const fs::path& path, const fs::path& folder) {
    // "/st/" is the folder "/st".
    const fs::path dir = folder.has_filename() ? folder : folder.parent_path();
    auto p = path.begin();
    // The folder's components are walked in step with the path's: "/st/a.dat" inside "/st/"
    // matches "/" and "st", then still has "a.dat" left, so it is inside.
    for (auto f = dir.begin(); f != dir.end(); ++f, ++p) {
        if (p == path.end() || *p != *f) return false;
    }
    // A path equal to the folder is not inside it.
    return p != path.end();
}
}  // namespace

FileStore::Entry MemoryFileStore::What(const fs::path& path) {
    if (files.count(path)) return Entry::kFile;
    for (const auto& [file, bytes] : files) {
        // A folder exists only while some file lies under it, so no folder is ever empty.
        if (Inside(file, path)) return Entry::kFolder;
    }
    return Entry::kNone;
}

std::vector<fs::path> MemoryFileStore::List(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& [file, bytes] : files) {
        if (!Inside(file, folder)) continue;
        // The file itself or the folder it lies in, one level down.
        fs::path entry = file;
        // Climbs to the ancestor one level below the folder: under "/st", the file "/st/a/b.dat"
        // is listed as "/st/a".
        while (entry.parent_path() != folder && entry.has_parent_path() &&
               entry.parent_path() != entry && Inside(entry.parent_path(), folder))
            entry = entry.parent_path();
        if (out.empty() || out.back() != entry) out.push_back(entry);
    }
    // The files need not come grouped by entry, so sorting and unique remove the duplicates the
    // adjacent check above lets through.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool MemoryFileStore::RemoveTree(const fs::path& path) {
    files.erase(path);
    // The path itself and everything under it go; the result is true even when nothing matched.
    std::erase_if(files, [&](const auto& entry) { return Inside(entry.first, path); });
    return true;
}

}  // namespace velkor
