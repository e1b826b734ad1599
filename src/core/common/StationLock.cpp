#include "common/StationLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "common/Files.h"

namespace velkor {

namespace {

std::string FirstLineOf(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The program that holds the flock of the inode `inode`, as /proc/locks and
// /proc/PID tell it: "velkor-cli，进程 1234，用户 li"; empty when they do not.
std::string Holder(ino_t inode) {
    std::ifstream locks("/proc/locks");
    std::string line;
    const std::string suffix = ":" + std::to_string(inode);
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, pid, device;
        if (!(fields >> number >> kind >> advisory >> mode >> pid >> device)) continue;
        if (kind != "FLOCK" || !device.ends_with(suffix)) continue;
        std::string who = FirstLineOf("/proc/" + pid + "/comm");
        who += (who.empty() ? "" : "，") + std::string("进程 ") + pid;
        std::ifstream status("/proc/" + pid + "/status");
        while (std::getline(status, line)) {
            if (line.rfind("Uid:", 0) != 0) continue;
            const uid_t uid = static_cast<uid_t>(std::strtoul(line.c_str() + 4, nullptr, 10));
            if (const passwd* pw = ::getpwuid(uid)) who += std::string("，用户 ") + pw->pw_name;
            break;
        }
        return who;
    }
    return {};
}

// The folders this program holds: the descriptor whose lock it is and how
// many holders share it. A second descriptor of the same folder would wait
// for the first one's lock like another program's.
struct HeldFolder {
    int fd = -1;
    int holders = 0;
};
std::mutex& HeldMutex() {
    static std::mutex m;
    return m;
}
std::map<std::pair<unsigned long long, unsigned long long>, HeldFolder>& HeldHere() {
    static std::map<std::pair<unsigned long long, unsigned long long>, HeldFolder> held;
    return held;
}

}  // namespace

std::optional<StationLock> StationLock::Take(const std::filesystem::path& folder,
                                             std::chrono::milliseconds wait, std::string& refusal) {
    const std::string name = PathToUtf8(folder);
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        refusal = "无法锁定车站文件夹：" + std::string(std::strerror(errno)) + "：" + name;
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        refusal = "无法锁定车站文件夹：" + std::string(std::strerror(errno)) + "：" + name;
        ::close(fd);
        return std::nullopt;
    }
    const Key key{st.st_dev, st.st_ino};
    {
        std::lock_guard<std::mutex> guard(HeldMutex());
        if (auto it = HeldHere().find(key); it != HeldHere().end()) {
            ++it->second.holders;
            ::close(fd);
            return StationLock(key);
        }
    }
    const auto until = std::chrono::steady_clock::now() + wait;
    while (true) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::lock_guard<std::mutex> guard(HeldMutex());
            HeldHere()[key] = HeldFolder{fd, 1};
            return StationLock(key);
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            refusal = "无法锁定车站文件夹：" + std::string(std::strerror(errno)) + "：" + name;
            ::close(fd);
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string holder = Holder(st.st_ino);
    ::close(fd);
    refusal = "车站正在被另一个程序修改：" + name + (holder.empty() ? "" : "（" + holder + "）") +
              "；等待 " + std::to_string(wait.count() / 1000) + " 秒后仍未结束，已取消。";
    return std::nullopt;
}

void StationLock::Release() {
    if (!key_) return;
    std::lock_guard<std::mutex> guard(HeldMutex());
    auto it = HeldHere().find(*key_);
    if (it != HeldHere().end() && --it->second.holders == 0) {
        ::close(it->second.fd);  // closing the folder releases its lock
        HeldHere().erase(it);
    }
    key_.reset();
}

StationLock& StationLock::operator=(StationLock&& other) noexcept {
    if (this != &other) {
        Release();
        key_ = other.key_;
        other.key_.reset();
    }
    return *this;
}

StationLock::~StationLock() { Release(); }

}  // namespace velkor
