#pragma once
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "common/Platform.h"
#include "common/StationLock.h"
#include "common/Status.h"

namespace velkor {

namespace fs = std::filesystem;

// Thrown by a file's ByteSource when the system fails to read it; what()
// says what the system said, with the file.
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a store says of a path that names a pipe, a device or a socket
// where a file should be.
inline constexpr const char* kNotARegularFile = "不是普通文件（是管道、设备或套接字）";

// Where the core reads and writes whole files: the port between the
// station model and the file system. A document carries the store it reads
// and writes through (PosixFileStore on disk, MemoryFileStore in tests and
// fuzzing, a FileBatch over either for a save), so that a test can make one
// write fail and see that nothing already on disk is lost.
class FileStore {
public:
    virtual ~FileStore() = default;
    // The file's bytes, or nothing when it cannot be read.
    virtual std::optional<std::vector<uint8_t>> Read(const fs::path& path) = 0;
    // The first `limit` bytes of the file (all of a shorter one), so that a
    // reader can look at a header before it decides how much to read.
    virtual std::optional<std::vector<uint8_t>> ReadPrefix(const fs::path& path, size_t limit) = 0;
    // The size of a regular file, or nothing when there is none.
    virtual std::optional<uint64_t> Size(const fs::path& path) = 0;
    // The file to read piece by piece, or nothing when it cannot be opened.
    // Its Read throws FileReadError when the system fails part way.
    virtual std::unique_ptr<ByteSource> OpenRead(const fs::path& path) = 0;
    // Writes the whole file or nothing: staged beside its target and
    // committed over the old file. On failure the previous file is untouched
    // and no temporary is left; the failure is an IoError with what the
    // system said and the file ("No space left on device：/s/x86/Section.le").
    virtual Status WriteAtomic(const fs::path& path, std::span<const uint8_t> bytes);

    // Two-phase form of WriteAtomic for saves that replace several files
    // together: stage every file first, then commit them all, so a failure
    // while staging leaves every previous file as it was.
    struct Staged {
        fs::path target;
        fs::path temp;
    };
    virtual std::optional<Staged> Stage(const fs::path& path, std::span<const uint8_t> bytes) = 0;
    virtual Status Commit(const Staged& staged) = 0;
    virtual void Discard(const Staged& staged) = 0;
    // Creates the folder and its parents where missing.
    virtual bool MakeDirs(const fs::path& dir) = 0;
    // Removes the temporary files that saves interrupted by a crash or a
    // kill left in the folder (those of processes no longer running);
    // returns how many.
    virtual size_t RemoveStaleTemporaries(const fs::path& folder) = 0;
    // Stages a copy of the file `from` to be committed as `to`.
    virtual std::optional<Staged> StageCopy(const fs::path& from, const fs::path& to) = 0;
    // Renames a file; on failure the file is left where it was, and the
    // IoError says what the system said, with the file.
    virtual Status Rename(const fs::path& from, const fs::path& to) = 0;
    virtual Status Remove(const fs::path& path) = 0;
    // Makes the renames in a folder durable.
    virtual void SyncFolder(const fs::path& folder) = 0;

    // What is at a path: nothing, a file or a folder.
    enum class Entry { kNone, kFile, kFolder };
    virtual Entry What(const fs::path& path) = 0;
    bool IsFile(const fs::path& path) { return What(path) == Entry::kFile; }
    bool IsFolder(const fs::path& path) { return What(path) == Entry::kFolder; }
    // The files and folders in a folder, sorted; none when it is no folder.
    virtual std::vector<fs::path> List(const fs::path& folder) = 0;
    // Every file under a folder at any depth, sorted.
    std::vector<fs::path> FilesUnder(const fs::path& folder);
    // Removes a file or a folder with everything in it; true when nothing
    // is left at the path.
    virtual bool RemoveTree(const fs::path& path) = 0;
    // Copies a file whole over `to` (staged beside it and put in place).
    bool Copy(const fs::path& from, const fs::path& to);

    // What is at `path` now, as a token that changes whenever the file is
    // written or replaced: a document compares it at its save with what it
    // saw when it read the station, to tell another program's save. Empty
    // when there is no file. This one reads the file; a store that can tell
    // without reading says so.
    virtual std::string Stamp(const fs::path& path);
    // When the file was last written, in nanoseconds since 1970 (UTC), as
    // precisely as the system keeps it; nothing when there is no file or
    // the store keeps no times.
    virtual std::optional<int64_t> ModifiedTime(const fs::path&) { return std::nullopt; }
    // Holds the station folder `folder` for one writer at a time while a
    // station in it is read and saved (StationLock), or nothing when
    // another writer keeps it past the wait; `refusal` then says who. A
    // store no other program writes holds nothing.
    virtual StatusOr<StationLock> LockStation(const fs::path& folder);

    // What the system said about the last failed operation, with the file:
    // "No space left on device：/stations/A/x86/Section.le".
    const std::string& LastError() const { return lastError_; }
    // Its errno (ENOENT for a missing file, on every system), 0 when none
    // was given.
    int LastErrno() const { return lastErrno_; }
    // What the system said, without the file ("No space left on device").
    const std::string& LastReason() const { return lastReason_; }
    void ClearLastError() {
        lastError_.clear();
        lastReason_.clear();
        lastErrno_ = 0;
    }

protected:
    // The last failure as the status of the operation that failed: what the
    // system said, with the file, or the file alone where it said nothing.
    Status LastFailure(const fs::path& path) const;
    // An errno value, told in the system's words.
    void SetLastError(int error, const fs::path& path);
    // An errno value (0 when none fits) with the system's own words for it.
    void SetLastError(int error, const std::string& text, const fs::path& path);
    // What a std::filesystem call said, with its errno where it has one.
    void SetLastError(const std::error_code& ec, const fs::path& path);
    std::string lastError_;
    std::string lastReason_;
    int lastErrno_ = 0;
};

// What the stores of files on disk share, on every system: folders, the
// temporaries that interrupted saves left, and the station lock.
class DiskFileStore : public FileStore {
public:
    std::optional<std::vector<uint8_t>> Read(const fs::path& path) override {
        return ReadPrefix(path, SIZE_MAX);
    }
    bool MakeDirs(const fs::path& dir) override;
    size_t RemoveStaleTemporaries(const fs::path& folder) override;
    StatusOr<StationLock> LockStation(const fs::path& folder) override;
    Entry What(const fs::path& path) override;
    std::vector<fs::path> List(const fs::path& folder) override;
    bool RemoveTree(const fs::path& path) override;

protected:
    // ".velkor-tmp-PID.TICKS-N": the process that stages it, with its
    // start, so that a later process given the same id does not keep it
    // for ever.
    static std::string TempSuffix();
};

#ifndef _WIN32
// The files on disk: a write goes to a temporary file in the same folder,
// is flushed to disk and then renamed over the old file.
class PosixFileStore : public DiskFileStore {
public:
    std::optional<std::vector<uint8_t>> ReadPrefix(const fs::path& path, size_t limit) override;
    std::optional<uint64_t> Size(const fs::path& path) override;
    std::unique_ptr<ByteSource> OpenRead(const fs::path& path) override;
    std::optional<Staged> Stage(const fs::path& path, std::span<const uint8_t> bytes) override;
    Status Commit(const Staged& staged) override;
    void Discard(const Staged& staged) override;
    std::optional<Staged> StageCopy(const fs::path& from, const fs::path& to) override;
    Status Rename(const fs::path& from, const fs::path& to) override;
    Status Remove(const fs::path& path) override;
    void SyncFolder(const fs::path& folder) override;
    // The file's device, inode, size and times: a save by rename gives a
    // new inode, a write in place a new time.
    std::string Stamp(const fs::path& path) override;
    std::optional<int64_t> ModifiedTime(const fs::path& path) override;
};
using SystemFileStore = PosixFileStore;
#else
// The files on disk on Windows: a write goes to a temporary file in the
// same folder, is flushed and replaces the old file with a write-through
// move. Files are opened so that another program (or this one) may replace
// or remove them while they are read, as on POSIX systems; a move refused
// for a moment (a virus scanner or an indexer holding the file) is tried
// again for a short while.
class WindowsFileStore : public DiskFileStore {
public:
    std::optional<std::vector<uint8_t>> ReadPrefix(const fs::path& path, size_t limit) override;
    std::optional<uint64_t> Size(const fs::path& path) override;
    std::unique_ptr<ByteSource> OpenRead(const fs::path& path) override;
    std::optional<Staged> Stage(const fs::path& path, std::span<const uint8_t> bytes) override;
    Status Commit(const Staged& staged) override;
    void Discard(const Staged& staged) override;
    std::optional<Staged> StageCopy(const fs::path& from, const fs::path& to) override;
    Status Rename(const fs::path& from, const fs::path& to) override;
    Status Remove(const fs::path& path) override;
    // The moves are write-through: nothing is left to make durable.
    void SyncFolder(const fs::path&) override {}
    // With the system's own words when a folder cannot be made.
    bool MakeDirs(const fs::path& dir) override;
    // The volume's serial number, the file's index, its size and its
    // write and change times (100 ns).
    std::string Stamp(const fs::path& path) override;
    std::optional<int64_t> ModifiedTime(const fs::path& path) override;

private:
    // Takes the system's last error (GetLastError) as the store's.
    void SetSystemError(const fs::path& path);
};
using SystemFileStore = WindowsFileStore;
#endif

// Files kept in memory: for fuzzing and for tests that must not touch the disk.
// A staged file is a file of its own (TARGET.staged) until it is committed.
class MemoryFileStore : public FileStore {
public:
    std::unique_ptr<ByteSource> OpenRead(const fs::path& path) override;
    std::optional<std::vector<uint8_t>> Read(const fs::path& path) override;
    std::optional<std::vector<uint8_t>> ReadPrefix(const fs::path& path, size_t limit) override;
    std::optional<uint64_t> Size(const fs::path& path) override;
    std::optional<Staged> Stage(const fs::path& path, std::span<const uint8_t> bytes) override;
    Status Commit(const Staged& staged) override;
    void Discard(const Staged& staged) override;
    bool MakeDirs(const fs::path&) override { return true; }
    size_t RemoveStaleTemporaries(const fs::path&) override { return 0; }
    std::optional<Staged> StageCopy(const fs::path& from, const fs::path& to) override;
    Status Rename(const fs::path& from, const fs::path& to) override;
    Status Remove(const fs::path& path) override;
    void SyncFolder(const fs::path&) override {}
    // A folder is there while a file lies under it.
    Entry What(const fs::path& path) override;
    std::vector<fs::path> List(const fs::path& folder) override;
    bool RemoveTree(const fs::path& path) override;

    std::map<fs::path, std::vector<uint8_t>> files;

private:
    template <typename T>
    std::optional<T> Missing(const fs::path& path) {
        SetLastError(ENOENT, path);
        return std::nullopt;
    }
};

// A store that hands every call to another: derive from it and override
// what differs (a test's refusing store, a log of what is read). The last
// error of the store beneath is taken as this one's after every call.
class FileStoreWrapper : public FileStore {
public:
    explicit FileStoreWrapper(FileStore& under) : under_(under) {}

    std::optional<std::vector<uint8_t>> Read(const fs::path& path) override;
    std::optional<std::vector<uint8_t>> ReadPrefix(const fs::path& path, size_t limit) override;
    std::optional<uint64_t> Size(const fs::path& path) override;
    std::unique_ptr<ByteSource> OpenRead(const fs::path& path) override;
    // WriteAtomic is FileStore's own: this store's Stage and Commit.
    std::optional<Staged> Stage(const fs::path& path, std::span<const uint8_t> bytes) override;
    Status Commit(const Staged& staged) override;
    void Discard(const Staged& staged) override;
    bool MakeDirs(const fs::path& dir) override;
    size_t RemoveStaleTemporaries(const fs::path& folder) override;
    std::optional<Staged> StageCopy(const fs::path& from, const fs::path& to) override;
    Status Rename(const fs::path& from, const fs::path& to) override;
    Status Remove(const fs::path& path) override;
    void SyncFolder(const fs::path& folder) override;
    Entry What(const fs::path& path) override;
    std::vector<fs::path> List(const fs::path& folder) override;
    bool RemoveTree(const fs::path& path) override;
    std::string Stamp(const fs::path& path) override;
    std::optional<int64_t> ModifiedTime(const fs::path& path) override;
    StatusOr<StationLock> LockStation(const fs::path& folder) override;

protected:
    FileStore& Under() { return under_; }
    // The store beneath's last error as this one's.
    void TakeUnderError();

private:
    template <typename R>
    R Took(R result) {
        TakeUnderError();
        return result;
    }
    FileStore& under_;
};

// The name of the journal a batch keeps in its folder while it renames.
inline constexpr const char* kJournalName = "velkor-save.journal";

// The files of one save, or of one command that writes several files, put
// in place together. Every write is staged first (written and flushed beside
// its target) and reads see the staged bytes. CommitAll then writes a
// journal naming every staged file into the batch's folder, renames the
// staged files over their targets and removes the journal. A run stopped
// before the journal is in place leaves only temporaries, and the previous
// files stand; one stopped after it leaves a complete journal, and the next
// open finishes the renames (RecoverInterruptedSave). A batch dropped
// without CommitAll removes what it staged.
class FileBatch final : public FileStore {
public:
    FileBatch(FileStore& under, fs::path journalFolder);
    ~FileBatch() override;
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    std::optional<std::vector<uint8_t>> Read(const fs::path& path) override;
    std::optional<std::vector<uint8_t>> ReadPrefix(const fs::path& path, size_t limit) override;
    std::optional<uint64_t> Size(const fs::path& path) override;
    std::unique_ptr<ByteSource> OpenRead(const fs::path& path) override;
    std::optional<Staged> Stage(const fs::path& path, std::span<const uint8_t> bytes) override;
    // A staged file is put in place by CommitAll, with the rest.
    Status Commit(const Staged& staged) override;
    void Discard(const Staged& staged) override;
    bool MakeDirs(const fs::path& dir) override;
    size_t RemoveStaleTemporaries(const fs::path& folder) override;
    std::optional<Staged> StageCopy(const fs::path& from, const fs::path& to) override;
    Status Rename(const fs::path& from, const fs::path& to) override;
    Status Remove(const fs::path& path) override;
    void SyncFolder(const fs::path& folder) override;
    // The store under the batch's, with the staged files where they go.
    Entry What(const fs::path& path) override;
    std::vector<fs::path> List(const fs::path& folder) override;
    bool RemoveTree(const fs::path& path) override;

    // What the batch knows of a file it wrote: its bytes' size and hash
    // (Xxh64Hex). A copy (StageCopy) has no hash.
    struct Written {
        fs::path target;
        uint64_t size = 0;
        std::string hash;
        uint64_t sequence = 0;  // in the order staged
    };
    // The count of files staged so far: a mark for WrittenSince.
    uint64_t Sequence() const { return sequence_; }
    // The files staged after the mark and still part of the batch (kept
    // after CommitAll), in target order.
    std::vector<Written> WrittenSince(uint64_t mark) const;

    // Whether the file at `path` is known to hold bytes of hash `hash`
    // (Xxh64Hex) now.
    using HoldsAlready = std::function<bool(const fs::path& path, const std::string& hash)>;
    // From now on a file staged with the bytes it is known to hold already
    // is kept as it is: it counts as written (WrittenSince lists it), but is
    // neither written nor synced nor renamed again. The batch stays all or
    // nothing: a kept file holds the same bytes before and after it.
    void KeepFilesThatHoldAlready(HoldsAlready holds) { holds_ = std::move(holds); }
    // The first failure of a file of the batch that could not be staged;
    // ok while there is none.
    const Status& Failure() const { return failure_; }
    bool Empty() const { return staged_.empty(); }
    // Puts every staged file in place. Before the commit point (the journal
    // durable) a failure, an earlier failed write included, leaves the old
    // files standing and nothing staged: an IoError with what the system
    // said. After it the save has happened: a rename the system still
    // refuses after a few tries leaves the journal and the staged file for
    // the next open, and the outcome is Recorded, naming each file refused.
    Status CommitAll();
    void DiscardAll();

private:
    // What the store under the batch said of its last failure, as the batch's own.
    void TakeUnderError();
    bool Fail(const std::string& error);
    const Staged* Find(const fs::path& target) const;

    FileStore& under_;
    fs::path folder_;
    std::vector<Staged> staged_;
    std::map<fs::path, Written> written_;
    uint64_t sequence_ = 0;
    Status failure_;
    HoldsAlready holds_;
    // The files staged with the bytes they hold already: left as they are.
    std::set<fs::path> kept_;
};

// A station folder as the next writing open will leave it, seen without
// writing anything: the staged files of a complete journal stand in for
// their targets, an incomplete journal's staged files and leftover
// temporaries are ignored. Every write is refused. Commands that only read
// open stations through it, so that they change nothing on disk.
class RecoveredView final : public FileStore {
public:
    RecoveredView(FileStore& under, const fs::path& journalFolder);

    std::optional<std::vector<uint8_t>> Read(const fs::path& path) override;
    std::optional<std::vector<uint8_t>> ReadPrefix(const fs::path& path, size_t limit) override;
    std::optional<uint64_t> Size(const fs::path& path) override;
    std::unique_ptr<ByteSource> OpenRead(const fs::path& path) override;
    Status WriteAtomic(const fs::path& path, std::span<const uint8_t> bytes) override;
    std::optional<Staged> Stage(const fs::path& path, std::span<const uint8_t> bytes) override;
    Status Commit(const Staged& staged) override;
    void Discard(const Staged&) override {}
    bool MakeDirs(const fs::path& dir) override;
    size_t RemoveStaleTemporaries(const fs::path&) override { return 0; }
    std::optional<Staged> StageCopy(const fs::path& from, const fs::path& to) override;
    Status Rename(const fs::path& from, const fs::path& to) override;
    Status Remove(const fs::path& path) override;
    void SyncFolder(const fs::path&) override {}
    Entry What(const fs::path& path) override;
    std::vector<fs::path> List(const fs::path& folder) override;
    bool RemoveTree(const fs::path& path) override;
    // Those of the file that holds what `path` will hold.
    std::string Stamp(const fs::path& path) override { return under_.Stamp(Source(path)); }
    std::optional<int64_t> ModifiedTime(const fs::path& path) override {
        return under_.ModifiedTime(Source(path));
    }

private:
    // The file that holds what `path` will hold.
    const fs::path& Source(const fs::path& path) const;
    bool Refuse(const fs::path& path);
    void TakeUnderError();

    FileStore& under_;
    std::map<fs::path, fs::path> staged_;  // target -> staged file
};

// What the open of a station did about a save that was interrupted.
struct SaveRecovery {
    // kIncomplete: a file of the save could not be put in place (or a
    // staged file of an undone save removed); the journal and every file it
    // names were left for the next try, and `problems` says what the system
    // refused, one file a line.
    enum class Kind { kNone, kFinished, kUndone, kIncomplete };
    Kind kind = Kind::kNone;
    size_t files = 0;  // files renamed into place, or temporaries removed
    std::vector<std::string> problems;
};

// Finishes the renames of a complete journal in `journalFolder`, or removes
// the staged files of an incomplete one; then removes what interrupted
// saves left in `folders`. A journal of a save still running is left alone.
// The journal goes only once every file it names is where it belongs: a
// recovery that the system refuses in part leaves the journal and the
// staged files (the only copy of the new ones) for the next try.
SaveRecovery RecoverInterruptedSave(FileStore& files, const fs::path& journalFolder,
                                    const std::vector<fs::path>& folders);

// The file's bytes when it is no larger than `limit`, the most a file of its
// kind can hold. A larger file is refused without being read, Unsupported
// with the file's name and both sizes; one that cannot be read is an
// IoError with what the system said.
StatusOr<std::vector<uint8_t>> ReadAtMost(FileStore& files, const fs::path& path, uint64_t limit);

// Makes a folder (and its parents) for files to go into; when the system
// refuses, an IoError naming the folder, so that no file inside it is
// blamed for it.
Status MakeFolder(FileStore& files, const fs::path& dir);

// A name in a line of tab-separated fields (a journal, a save record)
// keeps its tabs, line breaks and percent signs as %09, %0A, %0D and %25.
std::string EscapeField(const std::string& s);
std::string UnescapeField(const std::string& s);

// "MESSAGE：CAUSE", or the message alone when there is no cause to tell.
std::string WithCause(const std::string& message, const std::string& cause);

// One file read or written on disk, for callers that hold no store of
// their own (pictures, the recovery notes).
std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& path);
Status WriteFileAtomic(const fs::path& path, std::span<const uint8_t> bytes);

// A path from UTF-8 text and back, so Chinese file names survive on every platform.
fs::path PathFromUtf8(const std::string& utf8);
std::string PathToUtf8(const fs::path& path);
// A path with '/' between its folders whatever the system: for names that
// files and reports keep (a manifest, a journal, a comparison), which read
// the same wherever they were written.
std::string GenericPathToUtf8(const fs::path& path);

}  // namespace velkor
