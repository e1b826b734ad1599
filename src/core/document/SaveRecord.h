#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Files.h"

namespace velkor {

namespace fs = std::filesystem;

// The record each save keeps beside the station: every file the save
// wrote, with its size and hash. Other programs pass it by
// (a dot file); the station's own files keep their formats to the byte.
// An open compares the files with it to tell a folder whose files come
// from different saves, or that another program changed since.
inline constexpr const char* kSaveRecordName = ".velkor-saved";

// A file of the station as this document last knew it.
struct SeenFile {
    // FileStore::Stamp when it was first read or last saved; empty when
    // there was no file.
    std::string stamp;
    // Xxh64Hex of the bytes the file is known to hold (written by this
    // document, or found as the last save recorded them); empty when not
    // known.
    std::string hash;
};
using SeenFiles = std::map<fs::path, SeenFile>;

// A store that stamps every file the first time it is looked at through
// it, before it is read: a change made after that is a change this
// document did not read.
class StampingReader final : public FileStoreWrapper {
public:
    using FileStoreWrapper::FileStoreWrapper;
    std::optional<std::vector<uint8_t>> Read(const fs::path& path) override;
    std::optional<std::vector<uint8_t>> ReadPrefix(const fs::path& path, size_t limit) override;
    std::optional<uint64_t> Size(const fs::path& path) override;
    std::unique_ptr<ByteSource> OpenRead(const fs::path& path) override;
    // Stamps a file now unless it was stamped already.
    void See(const fs::path& path);

    SeenFiles seen;
};

// The record of a save of `station` that wrote `files` (those without a
// hash, copies, are left out).
std::string FormatSaveRecord(const fs::path& station, const std::vector<FileBatch::Written>& files);

// The files of the station in `station`'s folder that do not hold what the
// last save recorded, by their names under the folder, each with why: "
// x86/Section.le（内容不同）". Files found as recorded get their hash into
// `seen`; those in `passOver` (told already) are left out. Nothing when the
// folder keeps no record (a station no Velkor saved, or one saved before
// records were kept).
std::vector<std::string> FilesUnlikeLastSave(FileStore& files, const fs::path& station,
                                             SeenFiles& seen,
                                             const std::vector<fs::path>& passOver = {});

inline constexpr const char* kMsgUnlikeLastSave =
    "车站文件夹中以下文件与上次保存时写下的不同（来自另一次保存，或在保存之后被其他程序修改过），"
    "车站可能新旧混杂：";
// What the open says of those files: the message, then a file a line.
std::string UnlikeLastSaveMessage(const std::vector<std::string>& files);

// The files of `seen` that changed since: a new stamp, and bytes other than
// the ones known (where they are known). Their names under `folder`.
std::vector<std::string> ChangedSinceSeen(FileStore& files, const SeenFiles& seen,
                                          const fs::path& folder);

}  // namespace velkor
