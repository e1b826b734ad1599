// A store that hands every call to another, for stores that change one
// thing about it.
#include "common/Files.h"

namespace velkor {

// Copies the last error, errno and reason of the store beneath into this store. Took calls it
// after every forwarded call, so a success copies the cleared values and clears this store's error
// too.
void FileStoreWrapper::TakeUnderError() {
    lastError_ = under_.LastError();
    lastErrno_ = under_.LastErrno();
    lastReason_ = under_.LastReason();
}

std::optional<std::vector<uint8_t>> FileStoreWrapper::Read(const fs::path& path) {
    // Clears the store beneath first, so that an error left from an earlier call is not taken as
    // this call's.
    under_.ClearLastError();
    // The call beneath runs before Took, so Took copies the error state that this Read left.
    return Took(under_.Read(path));
}
std::optional<std::vector<uint8_t>> FileStoreWrapper::ReadPrefix(const fs::path& path,
                                                                 size_t limit) {
    under_.ClearLastError();
    return Took(under_.ReadPrefix(path, limit));
}
std::optional<uint64_t> FileStoreWrapper::Size(const fs::path& path) {
    under_.ClearLastError();
    return Took(under_.Size(path));
}
std::unique_ptr<ByteSource> FileStoreWrapper::OpenRead(const fs::path& path) {
    under_.ClearLastError();
    return Took(under_.OpenRead(path));
}
std::optional<FileStore::Staged> FileStoreWrapper::Stage(const fs::path& path,
                                                         std::span<const uint8_t> bytes) {
    under_.ClearLastError();
    return Took(under_.Stage(path, bytes));
}
Status FileStoreWrapper::Commit(const Staged& staged) {
    under_.ClearLastError();
    return Took(under_.Commit(staged));
}
// Discard, SyncFolder, Stamp, ModifiedTime and LockStation neither clear nor take the error
// beneath, so this store's last error stays as it was.
void FileStoreWrapper::Discard(const Staged& staged) { under_.Discard(staged); }
bool FileStoreWrapper::MakeDirs(const fs::path& dir) {
    under_.ClearLastError();
    return Took(under_.MakeDirs(dir));
}
size_t FileStoreWrapper::RemoveStaleTemporaries(const fs::path& folder) {
    under_.ClearLastError();
    return Took(under_.RemoveStaleTemporaries(folder));
}
std::optional<FileStore::Staged> FileStoreWrapper::StageCopy(const fs::path& from,
                                                             const fs::path& to) {
    under_.ClearLastError();
    return Took(under_.StageCopy(from, to));
}
Status FileStoreWrapper::Rename(const fs::path& from, const fs::path& to) {
    under_.ClearLastError();
    return Took(under_.Rename(from, to));
}
Status FileStoreWrapper::Remove(const fs::path& path) {
    under_.ClearLastError();
    return Took(under_.Remove(path));
}
void FileStoreWrapper::SyncFolder(const fs::path& folder) { under_.SyncFolder(folder); }
FileStore::Entry FileStoreWrapper::What(const fs::path& path) {
    under_.ClearLastError();
    return Took(under_.What(path));
}
std::vector<fs::path> FileStoreWrapper::List(const fs::path& folder) {
    under_.ClearLastError();
    return Took(under_.List(folder));
}
bool FileStoreWrapper::RemoveTree(const fs::path& path) {
    under_.ClearLastError();
    return Took(under_.RemoveTree(path));
}
// Stamp goes to the store beneath, so its own Stamp answers, not FileStore's hash over this
// store's Read. A derived Read therefore does not change the stamp.
std::string FileStoreWrapper::Stamp(const fs::path& path) { return under_.Stamp(path); }
std::optional<int64_t> FileStoreWrapper::ModifiedTime(const fs::path& path) {
    return under_.ModifiedTime(path);
}
// The store beneath decides whether a lock is held: an in-memory store holds nothing, and a disk
// store locks only an existing folder.
StatusOr<StationLock> FileStoreWrapper::LockStation(const fs::path& folder) {
    return under_.LockStation(folder);
}

}  // namespace velkor
