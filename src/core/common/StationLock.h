#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <utility>
#include "common/Status.h"

namespace velkor {

// One writer at a time on a station: a command that changes a station holds
// its folder's lock from before it reads the station until its save is
// done, so that two writers take turns instead of the later save dropping
// the earlier one's edit. The lock is the system's lock on the folder
// itself (no file is added to the station), released when the holder ends,
// however it ends.
//
// Within one program the lock is shared: a save that takes it while the
// command around it already holds the folder goes on at once, and the
// folder is given back when its last holder ends.
class StationLock {
public:
    // Takes the lock of `folder`, waiting up to `wait` for another holder
    // to finish. When it stays taken or cannot be taken, an IoError says
    // why, naming the folder and, where the system tells, the program that
    // holds it.
    static StatusOr<StationLock> Take(const std::filesystem::path& folder,
                                      std::chrono::milliseconds wait);

    // A lock that holds nothing: for a store with no other writer (a store
    // in memory) and a folder that is not there yet.
    static StationLock Unheld() { return StationLock(); }

    StationLock(StationLock&& other) noexcept : key_(other.key_) { other.key_.reset(); }
    StationLock& operator=(StationLock&& other) noexcept;
    StationLock(const StationLock&) = delete;
    StationLock& operator=(const StationLock&) = delete;
    ~StationLock();

    // The folder as the system names it (device and inode, or volume and
    // file index), whichever path reached it.
    using Key = std::pair<unsigned long long, unsigned long long>;

private:
    StationLock() = default;
    explicit StationLock(Key key) : key_(key) {}
    void Release();
    std::optional<Key> key_;
};

// How long a writer waits for another to finish before it refuses: five
// seconds, or the environment's VELKOR_LOCK_WAIT in milliseconds (up to ten
// minutes), for batch scripts that would rather fail at once or wait
// longer, and for tests.
inline constexpr std::chrono::milliseconds kDefaultStationLockWait{5000};
std::chrono::milliseconds StationLockWait();

}  // namespace velkor
