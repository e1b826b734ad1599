// The station lock on Windows: the folder opened for writing while no
// other opener may write it. A second writer's open of the same folder is
// refused by the system (a sharing violation), here or on a shared folder
// of another machine, and the lock goes with the handle however its
// program ends. Listing, reading and writing the files inside stay free.
// The build defines NOMINMAX and WIN32_LEAN_AND_MEAN for <windows.h>.
#include <windows.h>

#include "common/Platform.h"
#include "common/StationLockSystem.h"

namespace velkor::station_lock {

namespace {
std::string LastErrorText() {
    return SystemErrorText(kSystemErrorBase + static_cast<int>(::GetLastError()));
}
}  // namespace

StatusOr<OpenFolder> Open(const std::filesystem::path& folder) {
    // A look at the folder only, which no holder's lock refuses: its key
    // tells whether this program holds it already.
    HANDLE h = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Status::IoError(LastErrorText());
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) {
        Status failed = Status::IoError(LastErrorText());
        ::CloseHandle(h);
        return failed;
    }
    const unsigned long long index =
        (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return OpenFolder{folder, reinterpret_cast<intptr_t>(h), {info.dwVolumeSerialNumber, index}};
}

StatusOr<Attempt> TryTake(OpenFolder& folder) {
    const auto look = reinterpret_cast<HANDLE>(folder.handle);
    // The lock: the folder opened for writing (adding files), shared with
    // readers and with renames, not with another writer.
    HANDLE h = ::CreateFileW(folder.path.c_str(), FILE_LIST_DIRECTORY | FILE_ADD_FILE,
                             FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        ::CloseHandle(look);
        folder.handle = reinterpret_cast<intptr_t>(h);
        return Attempt::kTaken;
    }
    const DWORD code = ::GetLastError();
    if (code == ERROR_SHARING_VIOLATION) return Attempt::kHeldElsewhere;
    // A folder this user may not write: no save of this program can change
    // it, so there is nothing to take turns on; its commands go on and say
    // what the system refuses when they write.
    if (code == ERROR_ACCESS_DENIED) return Attempt::kTaken;
    return Status::IoError(SystemErrorText(kSystemErrorBase + static_cast<int>(code)));
}

void Close(intptr_t handle) { ::CloseHandle(reinterpret_cast<HANDLE>(handle)); }

// Windows does not tell who holds a folder's handle.
std::string Holder(const OpenFolder&) { return {}; }

}  // namespace velkor::station_lock
