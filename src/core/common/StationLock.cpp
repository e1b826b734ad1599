#include "common/StationLock.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "common/Files.h"
#include "common/StationLockSystem.h"

namespace velkor {

namespace {

// The folders this program holds: the handle whose lock it is and how many
// holders share it. A second handle of the same folder would wait for the
// first one's lock like another program's.
struct HeldFolder {
    intptr_t handle = -1;
    int holders = 0;
};
std::mutex& HeldMutex() {
    static std::mutex m;
    return m;
}
std::map<StationLock::Key, HeldFolder>& HeldHere() {
    static std::map<StationLock::Key, HeldFolder> held;
    return held;
}

// "5" for whole seconds, "0.3" otherwise.
std::string Seconds(std::chrono::milliseconds wait) {
    const auto ms = wait.count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000);
    std::string tenths = std::to_string(ms / 100);
    if (tenths.size() < 2) tenths.insert(0, 2 - tenths.size(), '0');
    return tenths.substr(0, tenths.size() - 1) + "." + tenths.back();
}

}  // namespace

std::chrono::milliseconds StationLockWait() {
    const char* text = std::getenv("VELKOR_LOCK_WAIT");
    if (!text || !*text) return kDefaultStationLockWait;
    long long ms = 0;
    const char* end = text + std::strlen(text);
    const auto [at, ec] = std::from_chars(text, end, ms);
    // A value that is not a number in range is ignored, not taken as zero:
    // a typing error must not make every writer give up at once.
    if (ec != std::errc() || at != end || ms < 0 || ms > 600000) return kDefaultStationLockWait;
    return std::chrono::milliseconds(ms);
}

StatusOr<StationLock> StationLock::Take(const std::filesystem::path& folder,
                                        std::chrono::milliseconds wait) {
    const std::string name = PathToUtf8(folder);
    auto opened = station_lock::Open(folder.empty() ? std::filesystem::path(".") : folder);
    if (!opened) {
        return Status::IoError("无法锁定车站文件夹：" + opened.GetStatus().Message() + "：" + name);
    }
    const Key key = opened->key;
    {
        std::lock_guard<std::mutex> guard(HeldMutex());
        if (auto it = HeldHere().find(key); it != HeldHere().end()) {
            ++it->second.holders;
            station_lock::Close(opened->handle);
            return StationLock(key);
        }
    }
    const auto until = std::chrono::steady_clock::now() + wait;
    while (true) {
        const StatusOr<station_lock::Attempt> attempt = station_lock::TryTake(*opened);
        if (!attempt) {
            station_lock::Close(opened->handle);
            return Status::IoError("无法锁定车站文件夹：" + attempt.GetStatus().Message() + "：" +
                                   name);
        }
        if (*attempt == station_lock::Attempt::kTaken) {
            std::lock_guard<std::mutex> guard(HeldMutex());
            HeldHere()[key] = HeldFolder{opened->handle, 1};
            return StationLock(key);
        }
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string holder = station_lock::Holder(*opened);
    station_lock::Close(opened->handle);
    return Status::IoError("车站正在被另一个程序修改：" + name +
                           (holder.empty() ? "" : "（" + holder + "）") + "；等待 " +
                           Seconds(wait) + " 秒后仍未结束，已取消。");
}

void StationLock::Release() {
    if (!key_) return;
    std::lock_guard<std::mutex> guard(HeldMutex());
    auto it = HeldHere().find(*key_);
    if (it != HeldHere().end() && --it->second.holders == 0) {
        station_lock::Close(it->second.handle);  // closing the folder releases its lock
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
