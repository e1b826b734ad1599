// The files on disk: reads, staged writes flushed before their rename, and
// the temporaries that interrupted saves left.
#include "common/Files.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>

namespace velkor {

namespace {
// Reads at most `limit` bytes; a shorter file gives what it holds. `error` is 0 on success, else
// the errno of the failed open or read.
std::optional<std::vector<uint8_t>> ReadUpTo(const fs::path& path, size_t limit, int& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = errno;
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    // Room for the whole file at once: grown piece by piece, the vector
    // would hold up to twice the file while it moves to a larger block.
    struct stat st {};
    // The reserve is capped at `limit`, so reading a short prefix of a large file reserves only
    // the prefix.
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        data.reserve(std::min(limit, static_cast<size_t>(st.st_size)));
    uint8_t buf[1 << 16];
    while (data.size() < limit) {
        // Each read asks for no more than the room left, so `data` never grows past `limit`.
        const size_t want = std::min(sizeof buf, limit - data.size());
        const size_t n = std::fread(buf, 1, want, f);
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    const bool failed = std::ferror(f) != 0;
    // A stream error may leave errno at 0; EIO then keeps the reported error nonzero.
    error = failed ? (errno ? errno : EIO) : 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return data;
}

// Loops because write may take only part of the bytes; a failure other than EINTR returns false
// and leaves errno for the caller to read.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> PosixFileStore::ReadPrefix(const fs::path& path, size_t limit) {
    int error = 0;
    auto data = ReadUpTo(path, limit, error);
    if (!data) SetLastError(error, path);
    return data;
}

namespace {
// A file read with the system's read, as the reader asks for its pieces.
class FileSource final : public ByteSource {
public:
    FileSource(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
    ~FileSource() override { ::close(fd_); }
    // Copying is deleted so that the descriptor is closed by one owner only.
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Returns 0 only at end of file; any failure other than an interrupted call is thrown with the
    // system's text and the path.
    size_t Read(uint8_t* dst, size_t n) override {
        while (true) {
            const ssize_t got = ::read(fd_, dst, n);
            if (got >= 0) return static_cast<size_t>(got);
            if (errno == EINTR) continue;
            throw FileReadError(std::string(SystemErrorText(errno)) + "：" + PathToUtf8(path_));
        }
    }

private:
    int fd_;
    fs::path path_;
};

}  // namespace

// Returns nullptr with the failure recorded; O_CLOEXEC keeps the descriptor out of programs
// started through exec.
std::unique_ptr<ByteSource> PosixFileStore::OpenRead(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(errno, path);
        return nullptr;
    }
    return std::make_unique<FileSource>(fd, path);
}

std::optional<uint64_t> PosixFileStore::Size(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        SetLastError(errno, path);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(EISDIR, path);
        return std::nullopt;
    }
    // A pipe, a device or a socket: reading one could wait for ever.
    if (!S_ISREG(st.st_mode)) {
        // stat follows links, so a link to a regular file passes and its target's size is given.
        SetLastError(EINVAL, kNotARegularFile, path);
        return std::nullopt;
    }
    return static_cast<uint64_t>(st.st_size);
}

std::optional<FileStore::Staged> PosixFileStore::Stage(const fs::path& path,
                                                       std::span<const uint8_t> bytes) {
    // A folder where the file should be is told as such, not replaced.
    std::error_code ec;
    // A failed check counts as no folder, so a target that does not exist yet goes on to staging.
    if (fs::is_directory(path, ec)) {
        SetLastError(EISDIR, path);
        return std::nullopt;
    }
    Staged staged{path, path};
    staged.temp += TempSuffix();
    // O_EXCL makes the open fail rather than write into an existing file of the temporary's name;
    // the target itself is untouched until Commit.
    int fd = ::open(staged.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetLastError(errno, path);
        return std::nullopt;
    }
    // fsync puts the bytes on disk before any rename can make them the target.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // errno is taken before close, which may change it.
    int error = ok ? 0 : errno;
    // A close that fails after a good write still fails the stage.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        // The error is told against the target path, and the partial temporary is deleted.
        SetLastError(error, path);
        ::unlink(staged.temp.c_str());
        return std::nullopt;
    }
    return staged;
}

std::optional<FileStore::Staged> PosixFileStore::StageCopy(const fs::path& from,
                                                           const fs::path& to) {
    Staged staged{to, to};
    staged.temp += TempSuffix();
    std::error_code ec;
    // copy_file refuses an existing temporary, and its error is told against the source.
    if (!fs::copy_file(from, staged.temp, ec)) {
        SetLastError(ec.value(), from);
        fs::remove(staged.temp, ec);
        return std::nullopt;
    }
    // The copy is opened again only to flush it to disk.
    int fd = ::open(staged.temp.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) {
        SetLastError(errno, to);
        ::unlink(staged.temp.c_str());
        return std::nullopt;
    }
    return staged;
}

// rename replaces the target in one step; when it fails, the temporary is deleted and the rename's
// status returned.
Status PosixFileStore::Commit(const Staged& staged) {
    Status renamed = Rename(staged.temp, staged.target);
    if (!renamed) ::unlink(staged.temp.c_str());
    return renamed;
}

Status PosixFileStore::Rename(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
    SetLastError(errno, to);
    return LastFailure(to);
}

Status PosixFileStore::Remove(const fs::path& path) {
    if (::unlink(path.c_str()) == 0) return {};
    SetLastError(errno, path);
    return LastFailure(path);
}

// Flushing the folder puts the rename itself on disk; an unopenable folder is passed over without
// a report.
void PosixFileStore::SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Device, inode, size and both change times to the nanosecond; a file renamed into place has a new
// inode, so its stamp differs even with equal size and times. Empty when stat fails.
std::string PosixFileStore::Stamp(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    std::ostringstream out;
    out << st.st_dev << ':' << st.st_ino << ':' << st.st_size << ':' << st.st_mtim.tv_sec << '.'
        << st.st_mtim.tv_nsec << ':' << st.st_ctim.tv_sec << '.' << st.st_ctim.tv_nsec;
    return out.str();
}

std::optional<int64_t> PosixFileStore::ModifiedTime(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
    return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}

// The temporary's removal is not checked.
void PosixFileStore::Discard(const Staged& staged) { ::unlink(staged.temp.c_str()); }

}  // namespace velkor
