// The files on disk on Windows: reads that let others replace the file,
// staged writes flushed before a write-through move over the old file.
// The build defines NOMINMAX and WIN32_LEAN_AND_MEAN for <windows.h>.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "common/Files.h"

namespace velkor {

namespace {

// Every open lets other programs read, write, replace and remove the file
// meanwhile, as a POSIX system does: a save of this or another program
// never fails because a reader holds the file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The errno that callers test for, of a system error code.
int ErrnoOf(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        default:
            return EIO;
    }
}

// A refusal that another program holding the file for a moment (a virus
// scanner, an indexer, a backup) gives; tried again before it counts.
bool Transient(DWORD code) {
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
           code == ERROR_LOCK_VIOLATION;
}
constexpr int kTries = 20;
constexpr std::chrono::milliseconds kPause{50};

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (Valid()) ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }
    // Closes now; false (with the system's error) when the close failed.
    bool Close() {
        const bool ok = ::CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

HANDLE OpenToRead(const fs::path& path) {
    return ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

bool WriteAll(HANDLE h, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD n = 0;
        if (!::WriteFile(h, bytes.data() + done, want, &n, nullptr)) return false;
        done += n;
    }
    return true;
}

// A file read with the system's ReadFile, as the reader asks for its pieces.
class FileSource final : public ByteSource {
public:
    FileSource(HANDLE h, fs::path path) : h_(h), path_(std::move(path)) {}
    size_t Read(uint8_t* dst, size_t n) override {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
        if (!::ReadFile(h_.get(), dst, want, &got, nullptr)) {
            const int code = kSystemErrorBase + static_cast<int>(::GetLastError());
            throw FileReadError(SystemErrorText(code) + "：" + PathToUtf8(path_));
        }
        return got;
    }

private:
    Handle h_;
    fs::path path_;
};

unsigned long long Ticks(const LARGE_INTEGER& t) {
    return static_cast<unsigned long long>(t.QuadPart);
}

}  // namespace

void WindowsFileStore::SetSystemError(const fs::path& path) {
    const DWORD code = ::GetLastError();
    SetLastError(ErrnoOf(code), SystemErrorText(kSystemErrorBase + static_cast<int>(code)), path);
}

std::optional<std::vector<uint8_t>> WindowsFileStore::ReadPrefix(const fs::path& path,
                                                                 size_t limit) {
    Handle h(OpenToRead(path));
    if (!h.Valid()) {
        SetSystemError(path);
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    // Room for the whole file at once, as on every system.
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(h.get(), &size) && size.QuadPart > 0)
        data.reserve(std::min<uint64_t>(limit, static_cast<uint64_t>(size.QuadPart)));
    uint8_t buf[1 << 16];
    while (data.size() < limit) {
        const DWORD want = static_cast<DWORD>(std::min(sizeof buf, limit - data.size()));
        DWORD n = 0;
        if (!::ReadFile(h.get(), buf, want, &n, nullptr)) {
            SetSystemError(path);
            return std::nullopt;
        }
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    return data;
}

std::optional<uint64_t> WindowsFileStore::Size(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        SetSystemError(path);
        return std::nullopt;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        SetLastError(EISDIR, path);
        return std::nullopt;
    }
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::unique_ptr<ByteSource> WindowsFileStore::OpenRead(const fs::path& path) {
    HANDLE h = OpenToRead(path);
    if (h == INVALID_HANDLE_VALUE) {
        SetSystemError(path);
        return nullptr;
    }
    return std::make_unique<FileSource>(h, path);
}

std::optional<FileStore::Staged> WindowsFileStore::Stage(const fs::path& path,
                                                         std::span<const uint8_t> bytes) {
    // A folder where the file should be is told as such, not replaced.
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        SetLastError(EISDIR, path);
        return std::nullopt;
    }
    Staged staged{path, path};
    staged.temp += TempSuffix();
    Handle h(::CreateFileW(staged.temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid()) {
        SetSystemError(path);
        return std::nullopt;
    }
    const bool ok = WriteAll(h.get(), bytes) && ::FlushFileBuffers(h.get()) && h.Close();
    if (!ok) {
        SetSystemError(path);
        h.Close();
        ::DeleteFileW(staged.temp.c_str());
        return std::nullopt;
    }
    return staged;
}

std::optional<FileStore::Staged> WindowsFileStore::StageCopy(const fs::path& from,
                                                             const fs::path& to) {
    Staged staged{to, to};
    staged.temp += TempSuffix();
    if (!::CopyFileW(from.c_str(), staged.temp.c_str(), TRUE)) {
        SetSystemError(from);
        ::DeleteFileW(staged.temp.c_str());
        return std::nullopt;
    }
    // The copy keeps the original's attributes; a read-only original must
    // not make the staged file one that cannot replace its target.
    ::SetFileAttributesW(staged.temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    Handle h(::CreateFileW(staged.temp.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid() || !::FlushFileBuffers(h.get())) {
        SetSystemError(to);
        h.Close();
        ::DeleteFileW(staged.temp.c_str());
        return std::nullopt;
    }
    return staged;
}

Status WindowsFileStore::Commit(const Staged& staged) {
    Status renamed = Rename(staged.temp, staged.target);
    if (!renamed) ::DeleteFileW(staged.temp.c_str());
    return renamed;
}

namespace {

// FILE_RENAME_INFO with its flags, as Windows 10 takes it for FileRenameInfoEx.
struct RenameInfoEx {
    DWORD flags;
    HANDLE rootDirectory;
    DWORD fileNameLength;
    WCHAR fileName[1];
};
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kReplaceIfExists = 0x1;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kPosixSemantics = 0x2;   // FILE_RENAME_FLAG_POSIX_SEMANTICS

// Renames `from` over `to` as POSIX systems do: the name changes at once even
// while another program reads the old file (opened to share its removal),
// which goes on reading what it opened. Windows 10 on NTFS does it; false
// with the system's error elsewhere (ERROR_INVALID_PARAMETER where the
// system or the volume cannot).
bool RenameReplacingOpenTarget(const fs::path& from, const fs::path& to) {
    Handle h(::CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid()) return false;
    const std::wstring target = fs::absolute(to).wstring();
    std::vector<uint8_t> buffer(sizeof(RenameInfoEx) + target.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<RenameInfoEx*>(buffer.data());
    info->flags = kReplaceIfExists | kPosixSemantics;
    info->rootDirectory = nullptr;
    info->fileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), info->fileName);
    if (!::SetFileInformationByHandle(h.get(), kFileRenameInfoEx, info,
                                      static_cast<DWORD>(buffer.size())))
        return false;
    // The new name on the disk before the save counts as done.
    ::FlushFileBuffers(h.get());
    return true;
}

// Where the POSIX rename is not to be had, a target that a reader holds
// open is moved aside first (a file opened to share its removal may be
// renamed), the new file takes its name, and the old one is deleted (it
// goes when its reader closes it). A stop between the two moves leaves the
// old file aside as TARGET.velkor-old-PID.TICKS-N: the next open of the
// folder (RemoveStaleTemporaries) puts it back where no new file came.
bool RenameAsideAndReplace(const fs::path& from, const fs::path& to, const std::string& suffix) {
    fs::path aside = to;
    aside += ".velkor-old-" + suffix;
    if (!::MoveFileExW(to.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return false;
    if (!::MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ::GetLastError();
        ::MoveFileExW(aside.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
        ::SetLastError(code);
        return false;
    }
    ::DeleteFileW(aside.c_str());
    return true;
}

}  // namespace

Status WindowsFileStore::Rename(const fs::path& from, const fs::path& to) {
    if (RenameReplacingOpenTarget(from, to)) return {};
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        DWORD code = ::GetLastError();
        if (Transient(code)) {
            const std::string suffix = TempSuffix().substr(std::string(".velkor-tmp-").size());
            if (RenameAsideAndReplace(from, to, suffix)) return {};
            code = ::GetLastError();
        }
        if (!Transient(code) || attempt == kTries) {
            ::SetLastError(code);
            SetSystemError(to);
            return LastFailure(to);
        }
        std::this_thread::sleep_for(kPause);
    }
}

Status WindowsFileStore::Remove(const fs::path& path) {
    for (int attempt = 1;; ++attempt) {
        if (::DeleteFileW(path.c_str())) return {};
        const DWORD code = ::GetLastError();
        if (!Transient(code) || attempt == kTries) {
            ::SetLastError(code);
            SetSystemError(path);
            return LastFailure(path);
        }
        std::this_thread::sleep_for(kPause);
    }
}

std::string WindowsFileStore::Stamp(const fs::path& path) {
    Handle h(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.Valid()) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandle(h.get(), &info)) return {};
    if (!::GetFileInformationByHandleEx(h.get(), FileBasicInfo, &basic, sizeof basic)) return {};
    const unsigned long long index =
        (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    const unsigned long long size =
        (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    std::ostringstream out;
    out << info.dwVolumeSerialNumber << ':' << index << ':' << size << ':'
        << Ticks(basic.LastWriteTime) << ':' << Ticks(basic.ChangeTime);
    return out.str();
}

std::optional<int64_t> WindowsFileStore::ModifiedTime(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    const auto t =
        static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                             data.ftLastWriteTime.dwLowDateTime);
    // 100 ns since 1601 to nanoseconds since 1970.
    constexpr int64_t k1601To1970 = 116444736000000000;
    return (t - k1601To1970) * 100;
}

bool WindowsFileStore::MakeDirs(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;  // the usual case: one look
    const fs::path folder = dir.has_filename() ? dir : dir.parent_path();
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && !fs::exists(parent, ec) && !MakeDirs(parent))
        return false;
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return true;
    const DWORD code = ::GetLastError();
    if (code == ERROR_ALREADY_EXISTS && fs::is_directory(folder, ec)) return true;
    ::SetLastError(code);
    SetSystemError(dir);
    return false;
}

void WindowsFileStore::Discard(const Staged& staged) { ::DeleteFileW(staged.temp.c_str()); }

}  // namespace velkor
