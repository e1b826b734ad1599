#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace velkor {

// One writer at a time on a station: a command that changes a station holds
// its folder's lock from before it reads the station until its save is
// done, so that two writers take turns instead of the later save dropping
// the earlier one's edit. The lock is the system's lock on the folder
// itself (no file is added to the station), released when the holder ends,
// however it ends.
class StationLock {
public:
    // Takes the lock of `folder`, waiting up to `wait` for another holder
    // to finish. Nothing when it stays taken or cannot be taken; `refusal`
    // then says why, naming the folder and, where the system tells, the
    // program that holds it.
    static std::optional<StationLock> Take(const std::filesystem::path& folder,
                                           std::chrono::milliseconds wait, std::string& refusal);

    StationLock(StationLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    StationLock& operator=(StationLock&& other) noexcept;
    StationLock(const StationLock&) = delete;
    StationLock& operator=(const StationLock&) = delete;
    ~StationLock();

private:
    explicit StationLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// How long a writer waits for another to finish before it refuses.
inline constexpr std::chrono::milliseconds kStationLockWait{5000};

}  // namespace velkor
