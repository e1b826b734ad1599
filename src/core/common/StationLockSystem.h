#pragma once
// What the station lock asks of the system (StationLockPosix.cpp,
// StationLockWindows.cpp): the shared part in StationLock.cpp waits, counts
// the holders within this program and words the refusal.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/StationLock.h"

namespace velkor::station_lock {

// A folder opened to be locked: the system's handle and the folder's key.
struct OpenFolder {
    std::filesystem::path path;
    intptr_t handle = -1;
    StationLock::Key key{};
};

// Opens the folder; an IoError with what the system said when it cannot.
StatusOr<OpenFolder> Open(const std::filesystem::path& folder);

enum class Attempt { kTaken, kHeldElsewhere };
// Tries once to take the lock of an opened folder; an IoError with what the
// system said when it fails.
StatusOr<Attempt> TryTake(OpenFolder& folder);

// Closes the folder, which gives its lock back.
void Close(intptr_t handle);

// The program that holds the folder, as the system tells it ("velkor-cli，进程
// 1234，用户 li"); empty when it does not.
std::string Holder(const OpenFolder& folder);

}  // namespace velkor::station_lock
