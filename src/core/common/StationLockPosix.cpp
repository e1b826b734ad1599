// The station lock on POSIX systems: flock on the folder itself.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "common/Platform.h"
#include "common/StationLockSystem.h"

namespace velkor::station_lock {

namespace {
std::string FirstLineOf(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}
}  // namespace

// Key is the device and inode, so two paths reaching the same folder find the same entry in
// StationLock.cpp's map of held folders.
StatusOr<OpenFolder> Open(const std::filesystem::path& folder) {
    // O_CLOEXEC keeps the descriptor, and so the flock on it, from passing to a program this one
    // starts, where it would outlive this program's Close.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Status::IoError(SystemErrorText(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // errno is kept before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        return Status::IoError(SystemErrorText(error));
    }
    return OpenFolder{folder, fd, {st.st_dev, st.st_ino}};
}

StatusOr<Attempt> TryTake(OpenFolder& folder) {
    // LOCK_NB returns at once instead of blocking; the waiting and retrying are done by
    // StationLock::Take.
    if (::flock(static_cast<int>(folder.handle), LOCK_EX | LOCK_NB) == 0) return Attempt::kTaken;
    // An interrupted call counts as held elsewhere, so the caller tries again instead of failing.
    if (errno == EWOULDBLOCK || errno == EINTR) return Attempt::kHeldElsewhere;
    return Status::IoError(SystemErrorText(errno));
}

void Close(intptr_t handle) { ::close(static_cast<int>(handle)); }

// The program that holds the flock of the folder's inode, as /proc/locks
// and /proc/PID tell it.
std::string Holder(const OpenFolder& folder) {
    std::ifstream locks("/proc/locks");
    std::string line;
    // Each /proc/locks line names the locked file as device:inode, e.g. "08:01:5678" for inode
    // 5678, which ends with ":5678".
    const std::string suffix = ":" + std::to_string(folder.key.second);
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, pid, device;
        if (!(fields >> number >> kind >> advisory >> mode >> pid >> device)) continue;
        if (kind != "FLOCK" || !device.ends_with(suffix)) continue;
        // Empty when the process has ended since /proc/locks was read; then only its number is
        // named.
        std::string who = FirstLineOf("/proc/" + pid + "/comm");
        who += (who.empty() ? "" : "，") + std::string("进程 ") + pid;
        std::ifstream status("/proc/" + pid + "/status");
        while (std::getline(status, line)) {
            if (line.rfind("Uid:", 0) != 0) continue;
            // strtoul skips the tab after "Uid:" and reads the first (real) uid; when getpwuid
            // knows no such user, no user is named.
            const uid_t uid = static_cast<uid_t>(std::strtoul(line.c_str() + 4, nullptr, 10));
            if (const passwd* pw = ::getpwuid(uid)) who += std::string("，用户 ") + pw->pw_name;
            break;
        }
        // Only the first matching lock line is reported.
        return who;
    }
    return {};
}

}  // namespace velkor::station_lock
